#include "app/widgets/Image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {

bool IsActivationKey(const QKeyEvent* event)
{
    return event->modifiers() == Qt::NoModifier &&
           (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space);
}

}  // namespace

TImage::TImage(const QString& resource, QWidget* parent) : QWidget(parent)
{
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        resource_ = resource;
    else
        bitmap_.load(resource);
}

TImage::~TImage() = default;

void TImage::SetCommand(bool command)
{
    command_ = command;
    setFocusPolicy(command ? Qt::StrongFocus : Qt::NoFocus);
    if (command)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TImage::Press()
{
    if (command_)
        emit clicked();
}

void TImage::SetFocusMargin(int margin)
{
    margin_ = margin;
    update();
}

void TImage::SetShownBelow(bool below)
{
    shownBelow_ = below;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!shownBelow_) {
        if (!svg_ && !resource_.isEmpty())
            svg_ = std::make_unique<QSvgRenderer>(resource_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF picture = QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_);
        if (svg_ && svg_->isValid())
            svg_->render(&p, picture);
        else if (!bitmap_.isNull())
            p.drawPixmap(picture.toRect(), bitmap_);
    }
    if (command_ && hasFocus()) {
        // Two pixels, dark against the orange around it.
        p.setPen(QPen(kCommandFocusRing, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    if (!command_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (!command_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Qt keeps sending mouse events here after the press, even outside the widget, so dragging off
    // cancels the click.
    const bool inside = rect().contains(event->position().toPoint());
    const bool click = pressed_ && inside;
    pressed_ = false;
    if (click)
        emit clicked();
}

void TImage::keyPressEvent(QKeyEvent* event)
{
    if (command_ && IsActivationKey(event)) {
        if (!event->isAutoRepeat())
            keyDown_ = true;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TImage::keyReleaseEvent(QKeyEvent* event)
{
    if (command_ && IsActivationKey(event)) {
        event->accept();
        if (event->isAutoRepeat() || !keyDown_)
            return;
        keyDown_ = false;
        emit clicked();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TImage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TImage::focusOutEvent(QFocusEvent* event)
{
    keyDown_ = false;
    QWidget::focusOutEvent(event);
    update();
}
