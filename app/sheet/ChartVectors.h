#pragma once
// The sheet's chart drawn with the PDF writer's own operators instead of a
// JPEG picture of it: the same chart as the picture (the painter's layout,
// colours, title and value marks, in Helvetica), sharp at any zoom and on
// paper, smaller, and with no raster work.

#include <QImage>
#include <QSize>

#include "app/sheet/ChartPainter.h"
#include "assessment/ResultChart.h"
#include "platform/FormatSettings.h"
#include "platform/Types.h"

#include "app/sheet/SheetChartKind.h"

class TPdfCanvas;
class TPRDrawing;
class TPRJpegImage;

// The chart laid out in an area of `area` units (as the painter lays it
// out for a picture of that size), ready to draw as vectors.
class TChartVectors {
public:
    TChartVectors(const ResultChart& chart, QSize area, const FormatSettings& fs);

    // Draws the chart where a picture of `area` pixels would be placed in
    // an item at `rect` (page units, y downwards; `pageHeight` turns them
    // over): made smaller to fit, keeping its proportions, and centred.
    void Draw(TPdfCanvas& canvas, const TRect& rect, int pageHeight) const;

private:
    // A font as the painter uses it, with the metrics that place its lines.
    struct TTextFont {
        const char* Name;  // the PDF font's registration name
        double Pixels;     // the size in chart units
        double Ascent, Descent, Leading;
    };

    ResultChart chart_;
    QSize area_;
    ChartGeometry geometry_;
    TTextFont axis_{}, title_{};
};

// Puts the chart of `chart1` on the sheet in the way `kind` asks: the JPEG
// picture of the working chart `chart2` (drawn into `imageCopy`) in the
// picture item, the drawing item empty and off the page; or the working
// chart in vectors in the drawing item, put last on the picture item's
// panel, the picture item left empty.
void FillSheetChart(TPRJpegImage& pictureItem, TPRDrawing& drawingItem, TSheetChart kind,
                    const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
                    const FormatSettings& fs);
