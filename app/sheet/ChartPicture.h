#pragma once
// The chart picture of the PDF result sheet: the result chart copied into
// the working chart, drawn by the chart painter straight into an image on
// white (never through the clipboard, which stays the user's), turned into
// compressed to a colour JPEG from the image's own rows.

#include <QImage>
#include <QSize>

#include "assessment/ResultChart.h"
#include "platform/Bitmap.h"
#include "platform/FormatSettings.h"
#include "platform/JpegImage.h"

// The working chart's size, and so the chart picture's.
inline constexpr QSize kSheetChartSize(457, 337);
inline constexpr int kSheetChartQuality = 80;

// Makes `chart2` a copy of `chart1` (title, look, every series) printed in
// black on white: white background and title box, black category labels
// and title text.
void CopyToWorkingChart(const ResultChart& chart1, ResultChart& chart2);

// The chart drawn into an image of that size on white.
QImage RenderChartImage(const ResultChart& chart, QSize size, const FormatSettings& fs);

// An image's pixels as a 24-bit platform bitmap (any alpha is laid over white).
TBitmap ToBitmap24(const QImage& image);

// The image compressed in colour at the chart picture's quality. The
// painted image (RGB32) goes to the encoder row by row as it is, with no
// copy; another format is laid over white first.
TJPEGImage CompressChartImage(const QImage& image);

// The sheet's chart picture from the result chart: copied into the working
// chart, drawn into `imageCopy`, compressed to a JPEG from that image.
TJPEGImage MakeSheetChartPicture(const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
                                 const FormatSettings& fs);
