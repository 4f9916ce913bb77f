#include "app/sheet/ChartPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QPainter>
#include <QSysInfo>

#include "app/sheet/ChartPainter.h"

void CopyToWorkingChart(const ResultChart& chart1, ResultChart& chart2)
{
    ResultChart::CopyChart(chart1, chart2);
    chart2.Look.BackColor = clWhite;
    chart2.Look.CategoryLabelColor = clBlack;
    chart2.Look.TitleBackColor = clWhite;
    chart2.Look.TitleColor = clBlack;
}

namespace {

// The backdrops painted so far in this thread (a few: the geometry only
// changes with the number of title lines), newest first.
struct TBackdrop {
    QSize Size;
    QRectF BackWall, Front;
    double Depth;
    TColor BackColor, BackWallColor;
    QImage Image;
};

// The image on white with the chart's backdrop painted, as PaintChart
// paints it; painted once per geometry and look, then copied.
QImage Backdrop(QSize size, const QRectF& area, const ChartGeometry& g, const ChartLook& look)
{
    constexpr std::size_t kKept = 4;
    thread_local std::vector<TBackdrop> kept;
    for (const TBackdrop& b : kept)
        if (b.Size == size && b.BackWall == g.BackWall && b.Front == g.Front && b.Depth == g.Depth &&
            b.BackColor == look.BackColor && b.BackWallColor == look.BackWallColor)
            return b.Image.copy();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.save();
        BeginChart(p, area);
        PaintChartBackdrop(p, area, g, look);
        p.restore();
    }
    if (kept.size() == kKept)
        kept.pop_back();
    kept.insert(kept.begin(),
                {size, g.BackWall, g.Front, g.Depth, look.BackColor, look.BackWallColor, image});
    return image.copy();
}

}  // namespace

QImage RenderChartImage(const ResultChart& chart, QSize size, const FormatSettings& fs)
{
    // PaintChart's drawing, over a copy of the backdrop: the same pixels.
    const QRectF area(QPointF(0, 0), QSizeF(size));
    const ChartGeometry g = LayoutChart(chart, area, fs);
    QImage image = Backdrop(size, area, g, chart.Look);
    QPainter p(&image);
    p.save();
    BeginChart(p, area);
    PaintChartFront(p, g, chart);
    p.restore();
    p.end();
    return image;
}

TBitmap ToBitmap24(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32) {
        // Opaque pixels, as the chart is drawn: laid over white they stay
        // as they are, so they are copied straight.
        const int width = image.width();
        const int height = image.height();
        TBitmap bitmap(width, height, pf24bit);
        for (int y = 0; y < height; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            std::uint8_t* to = bitmap.ScanLine(y);
            for (std::ptrdiff_t x = 0; x < width; ++x) {
                to[3 * x] = static_cast<std::uint8_t>(qBlue(from[x]));
                to[3 * x + 1] = static_cast<std::uint8_t>(qGreen(from[x]));
                to[3 * x + 2] = static_cast<std::uint8_t>(qRed(from[x]));
            }
        }
        return bitmap;
    }
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    }
    // The sizes read once: QImage's accessors are calls into Qt, too dear
    // for every pixel.
    const int width = rgb.width();
    const int height = rgb.height();
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y) {
        const uchar* from = rgb.constScanLine(y);
        std::uint8_t* to = bitmap.ScanLine(y);
        // Qt's rows are red, green, blue; the bitmap's blue, green, red.
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return bitmap;
}

TJPEGImage CompressChartImage(const QImage& image)
{
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(kSheetChartQuality);
    if (image.format() != QImage::Format_RGB32) {
        // Another format (with alpha, say) is laid over white first.
        jpeg.Assign(ToBitmap24(image));
        jpeg.Compress();
        return jpeg;
    }
    // The painted rows go to the encoder as they are: 32-bit 0xFFRRGGBB words.
    const TJpegPixels layout = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? jpBgrx32 : jpXrgb32;
    jpeg.CompressPixels(image.constBits(), image.width(), image.height(), image.bytesPerLine(), layout);
    return jpeg;
}

TJPEGImage MakeSheetChartPicture(const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
                                 const FormatSettings& fs)
{
    CopyToWorkingChart(chart1, chart2);
    imageCopy = RenderChartImage(chart2, kSheetChartSize, fs);
    return CompressChartImage(imageCopy);
}
