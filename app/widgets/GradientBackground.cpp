#include "app/widgets/GradientBackground.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>

namespace {

int Channel(int from, int to, int i)
{
    return from + static_cast<int>(std::lround(i * (to - from) / 255.0));
}

}  // namespace

std::vector<GradientStripe> GradientStripes(int width, const QColor& from, const QColor& to)
{
    std::vector<GradientStripe> stripes;
    stripes.reserve(256);
    for (int i = 0; i < 256; ++i) {
        GradientStripe s;
        s.Left = static_cast<int>(std::lround(i * width / 256.0));
        s.Right = static_cast<int>(std::lround((i + 1) * width / 256.0));
        s.Color = QColor(Channel(from.red(), to.red(), i), Channel(from.green(), to.green(), i),
                         Channel(from.blue(), to.blue(), i));
        stripes.push_back(s);
    }
    return stripes;
}

TGradientBackground::TGradientBackground(const QColor& from, const QColor& to, QWidget* parent)
    : QWidget(parent), from_(from), to_(to)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    lower();
    parent->installEventFilter(this);
}

void TGradientBackground::SetFrame(int width, int cornerW, int cornerH, const QRect& area)
{
    frameArea_ = area;
    frameWidth_ = width;
    cornerW_ = cornerW;
    cornerH_ = cornerH;
    picture_ = QImage();
    update();
}

bool TGradientBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QImage TGradientBackground::Paint(QSize size, qreal ratio) const
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int w = size.width(), h = size.height();
    const std::vector<GradientStripe> stripes = GradientStripes(w, from_, to_);
    QPainter p(&image);
    if (ratio == 1 && h > 0) {
        // Every row is the same: the first one is written, then copied (the
        // stripes are opaque, so this is what filling them gives).
        auto* first = reinterpret_cast<QRgb*>(image.scanLine(0));
        for (const GradientStripe& s : stripes)
            std::fill(first + std::max(s.Left, 0), first + std::min(s.Right, w), s.Color.rgb());
        for (int y = 1; y < h; ++y)
            std::copy(first, first + w, reinterpret_cast<QRgb*>(image.scanLine(y)));
    } else {
        for (const GradientStripe& s : stripes)
            p.fillRect(s.Left, 0, s.Right - s.Left, h, s.Color);
    }
    if (frameWidth_ <= 0)
        return image;
    // The pen lies inside the area so that all of its width shows.
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = frameWidth_ / 2.0;
    const QRectF area = frameArea_.isEmpty() ? QRectF(QRect(QPoint(), size)) : QRectF(frameArea_);
    p.setPen(QPen(Qt::white, frameWidth_));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerW_ / 2.0 - inset,
                      cornerH_ / 2.0 - inset);
    return image;
}

// The background is painted once into an image, which each paint copies:
// filling the 256 stripes through a window's rounded shape (a clip of some
// hundred rectangles) took 1.4 ms of the main window's first frame, the copy
// takes a few hundredths of that. The pixels are the same.
void TGradientBackground::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio)
        picture_ = Paint(size(), ratio);
    QPainter p(this);
    p.drawImage(QPoint(), picture_);
}
