/*
 * Switches a label between a plain and a hot look as the pointer enters and leaves, and emits its
 * address when the left button is released over it.
 */
#include "app/widgets/LinkLabel.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, const QUrl& url, const QColor& color, QWidget* parent)
    : QLabel(text, parent), url_(url), color_(color)
{
    setCursor(Qt::PointingHandCursor);
    // Needed although hot_ is already false: this call puts color_ into the palette.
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
    SetHot(true);
}

void TLinkLabel::leaveEvent(QEvent*)
{
    SetHot(false);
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
