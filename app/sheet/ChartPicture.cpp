#include "app/sheet/ChartPicture.h"

#include <cstdint>
#include <cstring>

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

QImage RenderChartImage(const ResultChart& chart, QSize size, const FormatSettings& fs)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), chart, fs);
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
            for (int x = 0; x < width; ++x) {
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
        for (int x = 0; x < width; ++x) {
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
