/*
 * Turns left-button drags on a window into moves that snap to the taskbar and the screen edges. A
 * press records the cursor, the window position, the screen and the taskbar band; each later move
 * computes its target from those recorded values, and the release ends the drag. The two free
 * functions are pure geometry and depend only on their arguments.
 */
#include "app/widgets/DraggableWindow.h"

#include <cstdlib>

#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

// The first edge that differs decides, in the order top, bottom, left, right. On a 1920x1080
// screen at the origin with 1040 rows available from the top, ab = 1040 < sb = 1080 gives the band
// (0, 1040, 1920, 40).
QRect TaskbarRect(const QRect& screen, const QRect& available)
{
    const int sl = screen.x(), st = screen.y();
    const int sr = sl + screen.width(), sb = st + screen.height();
    const int al = available.x(), at = available.y();
    const int ar = al + available.width(), ab = at + available.height();
    if (at > st)
        return QRect(sl, st, screen.width(), at - st);
    if (ab < sb)
        return QRect(sl, ab, screen.width(), sb - ab);
    if (al > sl)
        return QRect(sl, st, al - sl, screen.height());
    if (ar < sr)
        return QRect(ar, st, sr - ar, screen.height());
    return {};
}

QPoint SnapWindowPosition(const QRect& window, const QRect& taskbar, const QRect& screen, int snap)
{
    int x = window.x(), y = window.y();
    const int w = window.width(), h = window.height();
    if (!taskbar.isEmpty()) {
        // Edges are origin plus size, because QRect::bottom() and right() lie one pixel short of
        // that.
        const int top = taskbar.y(), bottom = taskbar.y() + taskbar.height();
        const int left = taskbar.x(), right = taskbar.x() + taskbar.width();
        if (std::abs(y - bottom) < snap)
            y = bottom;
        else if (std::abs(y + h - top) < snap)
            y = top - h;
        if (std::abs(x - right) < snap)
            x = right;
        else if (std::abs(x + w - left) < snap)
            x = left - w;
    }
    const int sl = screen.x(), st = screen.y();
    const int sr = sl + screen.width(), sb = st + screen.height();
    // This runs after the taskbar snap because that can put the window outside the screen: beside
    // a bottom taskbar, x near the screen's right edge becomes that edge, and is pulled back to sr
    // - w here.
    if (x < sl + snap)
        x = sl;
    else if (x + w > sr - snap)
        x = sr - w;
    if (y < st + snap)
        y = st;
    else if (y + h > sb - snap)
        y = sb - h;
    return {x, y};
}

TWindowDrag::TWindowDrag(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool TWindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        dragging_ = true;
        pressGlobal_ = me->globalPosition().toPoint();
        startPos_ = window_->pos();
        // The taskbar as it is when the button goes down.
        const QScreen* screen = window_->screen();
        screen_ = screen->geometry();
        taskbar_ = TaskbarRect(screen_, screen->availableGeometry());
        me->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (!dragging_ || !(me->buttons() & Qt::LeftButton))
            return false;
        // Measured from the press and not from the last position, so that a snap does not add up
        // and the window comes free once the cursor has gone far enough.
        const QPoint target = startPos_ + (me->globalPosition().toPoint() - pressGlobal_);
        window_->move(SnapWindowPosition(QRect(target, window_->size()), taskbar_, screen_));
        me->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dragging_) {
            dragging_ = false;
            event->accept();
            return true;
        }
        return false;
    default:
        return false;
    }
}
