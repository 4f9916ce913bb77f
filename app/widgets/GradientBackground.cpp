#include "app/widgets/GradientBackground.h"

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
    update();
}

bool TGradientBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TGradientBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (const GradientStripe& s : GradientStripes(width(), from_, to_))
        p.fillRect(s.Left, 0, s.Right - s.Left, height(), s.Color);
    if (frameWidth_ <= 0)
        return;
    // The pen lies inside the area so that all of its width shows.
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = frameWidth_ / 2.0;
    const QRectF area = frameArea_.isEmpty() ? QRectF(rect()) : QRectF(frameArea_);
    p.setPen(QPen(Qt::white, frameWidth_));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerW_ / 2.0 - inset,
                      cornerH_ / 2.0 - inset);
}
