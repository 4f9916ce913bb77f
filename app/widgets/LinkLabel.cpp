#include "app/widgets/LinkLabel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

TLinkLabel::TLinkLabel(const QString& text, const QUrl& url, const QColor& color, QWidget* parent)
    : QLabel(text, parent), url_(url), color_(color)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
    SetHot(false);
}

void TLinkLabel::SetHot(bool hot)
{
    hot_ = hot;
    QFont f = font();
    f.setUnderline(hot);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, hot ? kLinkHover : color_);
    setPalette(pal);
}

void TLinkLabel::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    SetHot(true);
}

void TLinkLabel::leaveEvent(QEvent*)
{
    hovered_ = false;
    SetHot(hasFocus());
}

void TLinkLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    SetHot(true);
}

void TLinkLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    SetHot(hovered_);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    const bool activation =
        event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
    if (!activation) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        Activate();
}

void TLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Around the text, in the link's colour.
    QPainter p(this);
    const int width = QFontMetrics(font()).horizontalAdvance(text()) + 8;
    const QRect ring = QStyle::alignedRect(layoutDirection(), alignment(),
                                           QSize(std::min(width, this->width()), height()), rect());
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(ring.adjusted(0, 0, -1, -1));
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so that a click on the link never starts moving the window.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A release after dragging off the label still arrives here, so its position decides.
    if (rect().contains(event->position().toPoint()))
        emit activated(url_);
}
