// Draws the side banner of the PDF result sheet and writes it as a baseline
// colour JPEG: resources/sheet-banner.jpg. Run by scripts/sheet-banner.sh;
// the program copies the committed file into every sheet unchanged.
//
// 140 x 1044 pixels: a vertical gradient from white through orange back to
// white, and "Valorix" written from bottom to top in white bold serif
// letters with a soft dark shadow.
#include <cstdio>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/sheet/ChartPainter.h"
#include "app/sheet/ChartPicture.h"
#include "platform/JpegImage.h"

namespace {

constexpr int kWidth = 140;
constexpr int kHeight = 1044;
constexpr int kQuality = 92;
const QColor kOrange = ToQColor(clOrange);
const QColor kShadow(70, 30, 0);

// A box blur of the alpha channel, run three times (close to a Gaussian).
QImage Blurred(const QImage& mask, int radius)
{
    QImage out = mask.convertToFormat(QImage::Format_ARGB32);
    const int w = out.width(), h = out.height();
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            const int n = dir == 0 ? w : h, count = dir == 0 ? h : w;
            line.assign(static_cast<std::size_t>(n), 0);
            for (int j = 0; j < count; ++j) {
                auto px = [&](int i) -> QRgb* {
                    return dir == 0 ? reinterpret_cast<QRgb*>(out.scanLine(j)) + i
                                    : reinterpret_cast<QRgb*>(out.scanLine(i)) + j;
                };
                for (int i = 0; i < n; ++i)
                    line[static_cast<std::size_t>(i)] = qAlpha(*px(i));
                for (int i = 0; i < n; ++i) {
                    int sum = 0, k = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        const int at = i + d;
                        if (at >= 0 && at < n) {
                            sum += line[static_cast<std::size_t>(at)];
                            ++k;
                        }
                    }
                    *px(i) = qRgba(0, 0, 0, sum / (2 * radius + 1));
                    (void)k;
                }
            }
        }
    }
    return out;
}

QImage DrawBanner()
{
    QImage banner(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter p(&banner);
        QLinearGradient gradient(0, 0, 0, kHeight);
        gradient.setColorAt(0.0, Qt::white);
        gradient.setColorAt(0.5, kOrange);
        gradient.setColorAt(1.0, Qt::white);
        p.fillRect(banner.rect(), gradient);
    }

    QFont font(QStringLiteral("Liberation Serif"));
    font.setBold(true);
    font.setPixelSize(118);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    QPainterPath word;
    word.addText(0, 0, font, QStringLiteral("Valorix"));
    const QRectF box = word.boundingRect();

    // Bottom to top: turned a quarter to the left, centred on the strip.
    QTransform place;
    place.translate(kWidth / 2.0, kHeight / 2.0);
    place.rotate(-90);
    place.translate(-box.center().x(), -box.center().y());
    const QPainterPath text = place.map(word);

    QImage mask(banner.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(text.translated(4, 4), Qt::black);
    }
    const QImage shadow = Blurred(mask, 2);

    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    QImage tinted(banner.size(), QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(shadow.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            to[x] = qRgba(kShadow.red(), kShadow.green(), kShadow.blue(), qAlpha(from[x]) * 3 / 4);
    }
    p.drawImage(0, 0, tinted);
    p.fillPath(text, Qt::white);
    return banner;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: valorix-sheet-banner OUT.jpg\n");
        return 2;
    }
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(kQuality);
    jpeg.Assign(ToBitmap24(DrawBanner()));
    jpeg.SaveToFile(argv[1]);
    std::printf("%s: %d x %d\n", argv[1], jpeg.Width(), jpeg.Height());
    return 0;
}
