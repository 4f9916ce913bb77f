/*
 * Leads both a click and the release of an activation key to ShowToolTip, while the matching press
 * is consumed so that the base class does not act on it. Painting keeps the base class's picture
 * and adds a ring on top while the sign has the focus.
 */
#include "app/widgets/WarningSign.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace {

bool IsActivationKey(const QKeyEvent* event)
{
    return event->modifiers() == Qt::NoModifier &&
           (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
}

}  // namespace

TWarningSign::TWarningSign(QWidget* parent) : TImage(QStringLiteral(":/images/warning.svg"), parent)
{
    SetCommand(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &TImage::clicked, this, &TWarningSign::ShowToolTip);
}

void TWarningSign::ShowToolTip()
{
    if (toolTip().isEmpty())
        return;
    // The point is in the sign's own coordinates, 2 pixels below its bottom edge, and showText
    // expects screen coordinates.
    QToolTip::showText(mapToGlobal(QPoint(0, height() + 2)), toolTip(), this);
}

void TWarningSign::paintEvent(QPaintEvent* event)
{
    TImage::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5, Qt::DotLine));
    // The inset of 0.75 is half the pen's width of 1.5, so the whole stroke stays inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

void TWarningSign::keyPressEvent(QKeyEvent* event)
{
    // Taken on the press, acted on at the release: a tooltip goes away at
    // the next key event, which would otherwise be this key's own release.
    if (IsActivationKey(event)) {
        event->accept();
        return;
    }
    TImage::keyPressEvent(event);
}

void TWarningSign::keyReleaseEvent(QKeyEvent* event)
{
    // A held key sends repeated releases marked as auto-repeat; only the real one shows the text.
    if (IsActivationKey(event) && !event->isAutoRepeat()) {
        event->accept();
        ShowToolTip();
        return;
    }
    TImage::keyReleaseEvent(event);
}
