#include "app/widgets/GradientBackground.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QSvgRenderer>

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
    : QWidget(parent)
{
    art_.From = from;
    art_.To = to;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    lower();
    parent->installEventFilter(this);
}

void TGradientBackground::SetFrame(int width, int cornerW, int cornerH, const QRect& area)
{
    art_.FrameArea = area;
    art_.FrameWidth = width;
    art_.CornerW = cornerW;
    art_.CornerH = cornerH;
    Changed();
}

void TGradientBackground::AddShade(const QRect& where, double shade, double radius)
{
    art_.Shades.push_back({where, shade, radius});
    Changed();
}

void TGradientBackground::AddPicture(const QString& resource, const QRect& where)
{
    art_.Pictures.push_back({resource, where});
    Changed();
}

void TGradientBackground::Changed()
{
    paintAhead_ = {};  // waits for a painting ahead, now out of date
    picture_ = QImage();
    update();
}

void TGradientBackground::PaintAhead()
{
    Changed();
    paintAhead_ =
        std::async(std::launch::async, &TGradientBackground::Paint, art_, size(), devicePixelRatioF());
}

bool TGradientBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QImage TGradientBackground::Paint(const TArtwork& art, QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int w = size.width(), h = size.height();
    const std::vector<GradientStripe> stripes = GradientStripes(w, art.From, art.To);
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
    if (art.FrameWidth > 0) {
        // The pen lies inside the area so that all of its width shows.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const double inset = art.FrameWidth / 2.0;
        const QRectF area = art.FrameArea.isEmpty() ? QRectF(QRect(QPoint(), size)) : QRectF(art.FrameArea);
        p.setPen(QPen(Qt::white, art.FrameWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), art.CornerW / 2.0 - inset,
                          art.CornerH / 2.0 - inset);
        p.restore();
    }
    for (const TShade& shade : art.Shades) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(shade.Shade * 255))));
        p.drawRoundedRect(QRectF(shade.Where), shade.Radius, shade.Radius);
        p.restore();
    }
    // Each picture as its own widget paints it, from its top-left corner.
    // Not clipped to its rectangle: a clip changes how the painter
    // rasterises strokes (some edge pixels differ by one), and the pictures
    // stay inside their view boxes.
    for (const TPicture& picture : art.Pictures) {
        QSvgRenderer svg(picture.Resource);
        if (!svg.isValid())
            continue;
        p.save();
        p.translate(picture.Where.topLeft());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&p, QRectF(QRect(QPoint(), picture.Where.size())));
        p.restore();
    }
    return image;
}

// The background is painted once into an image, which each paint copies:
// filling the 256 stripes through a window's rounded shape (a clip of some
// hundred rectangles) took 1.4 ms of the main window's first frame, the copy
// takes a few hundredths of that. The pixels are the same.
void TGradientBackground::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (paintAhead_.valid())
        picture_ = paintAhead_.get();
    if (picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio)
        picture_ = Paint(art_, size(), ratio);
    QPainter p(this);
    p.drawImage(QPoint(), picture_);
}
