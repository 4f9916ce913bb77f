/*
 * Shows one picture stretched over the widget's whole rectangle, through an SVG renderer or a
 * pixmap according to the resource's suffix. A bitmap is loaded on construction, an SVG at the
 * first paint that needs it. For a command picture, an accepted left press arms the click that the
 * release reports.
 */
#include "app/widgets/Image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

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
    if (command)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TImage::SetShownBelow(bool below)
{
    shownBelow_ = below;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    // Leaving before the parse below spares reading the SVG for a picture drawn elsewhere.
    if (shownBelow_)
        return;
    if (!svg_ && !resource_.isEmpty())
        svg_ = std::make_unique<QSvgRenderer>(resource_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (svg_ && svg_->isValid())
        svg_->render(&p, QRectF(rect()));
    else if (!bitmap_.isNull())
        p.drawPixmap(rect(), bitmap_);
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
