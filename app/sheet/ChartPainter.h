#pragma once
// Draws a ResultChart into any painter and rectangle: the screen chart
// (329 x 280), the printed report and the PDF sheet (457 x 337) share it.
// Sizes are in the painter's logical units; fonts are given in pixels, so
// a caller that scales its painter scales the whole chart.

#include <vector>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "assessment/ResultChart.h"
#include "platform/FormatSettings.h"

class QPainter;

struct ChartBarGeometry {
    QRectF Front;      // the bar's front face (zero height for a zero value)
    QRectF Mark;       // the value mark's box
    QRectF Label;      // the category label's box
    QString MarkText;  // the value as "#,##0.##" gives it
    QString LabelText;
    QColor Color;
};

struct ChartGeometry {
    QRectF Title;
    QRectF BackWall;   // the white wall behind the bars
    QRectF Front;      // the front plane the bars stand in
    double Depth = 0;  // the 3D offset, right and up
    double ZeroY = 0;  // the value 0 on the front plane
    std::vector<ChartBarGeometry> Bars;
};

// Where everything goes; PaintChart draws exactly this.
ChartGeometry LayoutChart(const ResultChart& chart, const QRectF& area, const FormatSettings& fs);

void PaintChart(QPainter& painter, const QRectF& area, const ResultChart& chart, const FormatSettings& fs);

// PaintChart in its parts, for a caller that keeps the backdrop, which only
// depends on the geometry, and paints the rest over a copy of it: between
// save() and restore(), BeginChart (the clip and the render hints), then
// PaintChartBackdrop (the background, the back wall, the floor's edges),
// then PaintChartFront (bars, marks, labels, title). No part depends on the
// painter's pen, brush or font as another part leaves them.
void BeginChart(QPainter& painter, const QRectF& area);
void PaintChartBackdrop(QPainter& painter, const QRectF& area, const ChartGeometry& g, const ChartLook& look);
void PaintChartFront(QPainter& painter, const ChartGeometry& g, const ResultChart& chart);

// A colour value of the chart model as Qt sees it.
QColor ToQColor(TColor color);

// What the painter draws with, for a caller that draws the same chart by
// other means (the sheet's chart in PDF vectors): the fonts, the colours of
// the lines, and the colour a bar's front face starts from at its top
// (blending down to the bar's colour at its bottom).
QFont ChartTitleFont(const ChartLook& look);
QFont ChartAxisFont();
inline const QColor kChartWallLine(176, 176, 176);   // the back wall, the floor's side edges
inline const QColor kChartFloorFront(96, 96, 96);    // the floor's front edge
inline const QColor kChartMarkFrame(128, 128, 128);  // the value marks' frames
QColor ChartBarTopColor(const QColor& barColor);
