#include "app/sheet/ChartPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include "app/sheet/AnsiText.h"

namespace {

constexpr double kMargin = 6;    // between the area's edge and the drawing
constexpr double kTitleGap = 6;  // between the title and the back wall
constexpr double kLabelGap = 3;  // between the front bottom and the labels
constexpr double kMarkPadX = 3, kMarkPadY = 1;
constexpr double kMarkClearance = 10;  // between the tallest mark and the wall's top edge
constexpr int kAxisFontPixels = 11;    // category labels and value marks

QString TitleText(const ResultChart& chart)
{
    QStringList lines;
    for (const std::string& line : chart.Title)
        lines << FromAnsi(line);
    return lines.join(u'\n');
}

QColor Lighter(const QColor& c, double towardsWhite)
{
    auto mix = [towardsWhite](int v) { return static_cast<int>(std::lround(v + (255 - v) * towardsWhite)); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

}  // namespace

QColor ToQColor(TColor color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QFont ChartTitleFont(const ChartLook& look)
{
    QFont f(FromAnsi(look.TitleFontName));
    f.setPixelSize(look.TitleFontPixels);
    f.setBold(look.TitleBold);
    return f;
}

QFont ChartAxisFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(kAxisFontPixels);
    return f;
}

QColor ChartBarTopColor(const QColor& barColor)
{
    return Lighter(barColor, 0.45);
}

namespace {

// The width of a value mark in the axis font. The same marks come again and
// again (a batch lays out thousands of charts) and each measure shapes the
// text: each one is measured once per thread.
double MarkWidth(const QFontMetricsF& axisMetrics, const QString& text)
{
    thread_local QHash<QString, double> widths;
    if (const auto found = widths.constFind(text); found != widths.cend())
        return *found;
    if (widths.size() >= 4096)
        widths.clear();
    const double width = axisMetrics.horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

}  // namespace

ChartGeometry LayoutChart(const ResultChart& chart, const QRectF& area, const FormatSettings& fs)
{
    ChartGeometry g;
    const ChartLook& look = chart.Look;
    const BarSeries& series = chart.Bars();
    const QFontMetricsF titleMetrics(ChartTitleFont(look));
    const QFontMetricsF axisMetrics(ChartAxisFont());

    // The title keeps its place even when the verdict is empty, so that the
    // bars do not jump between a calculation and a reset.
    const double titleLines = std::max<double>(1, static_cast<double>(chart.Title.size()));
    g.Title = QRectF(area.left() + kMargin, area.top() + kMargin / 2, area.width() - 2 * kMargin,
                     titleMetrics.height() * titleLines);

    const double labelHeight = look.CategoryLabelsVisible ? axisMetrics.height() : 0;
    const double frontBottom = area.bottom() - kMargin / 2 - labelHeight - kLabelGap;
    const double wallTop = g.Title.bottom() + kTitleGap;
    const double width = area.width() - 2 * kMargin;
    const double height = frontBottom - wallTop;
    g.Depth = look.View3D ? std::round(look.Chart3DPercent / 100.0 * std::min(width, height)) : 0;

    g.Front = QRectF(area.left() + kMargin, wallTop + g.Depth, width - g.Depth, height - g.Depth);
    g.BackWall = g.Front.translated(g.Depth, -g.Depth);

    // The value axis is hidden and scaled to the values; 0 is always on it
    // because the bars stand on it.
    double low = 0, high = 0;
    for (const ChartPoint& pt : series.Points) {
        low = std::min(low, pt.Value);
        high = std::max(high, pt.Value);
    }
    if (high == low)
        high = low + 1;

    // Room for the marks beyond the longest bars; they sit half-way into
    // the depth, over the middle of the bar's top, and clear of the wall's
    // edge so that the tallest one does not sit on it.
    const double markHeight = axisMetrics.height() + 2 * kMarkPadY;
    const double markReach = series.MarksVisible ? series.MarksOffset + markHeight + kMarkClearance : 0;
    const double topReserve = std::max(0.0, markReach - g.Depth / 2);
    const double bottomReserve = low < 0 ? markReach + g.Depth / 2 : 0;
    const double scaleTop = g.Front.top() + topReserve;
    const double scaleBottom = g.Front.bottom() - bottomReserve;
    auto y = [&](double v) { return scaleBottom - (v - low) / (high - low) * (scaleBottom - scaleTop); };
    g.ZeroY = y(0);

    const auto n = static_cast<double>(series.Points.size());
    const double category = n > 0 ? g.Front.width() / n : 0;
    const double barWidth = category * series.BarWidthPercent / 100.0;
    for (std::size_t i = 0; i < series.Points.size(); ++i) {
        const ChartPoint& pt = series.Points[i];
        ChartBarGeometry bar;
        const double x = g.Front.left() + static_cast<double>(i) * category + (category - barWidth) / 2;
        const double end = y(pt.Value);
        bar.Front = QRectF(x, std::min(end, g.ZeroY), barWidth, std::abs(end - g.ZeroY));
        bar.Color = ToQColor(pt.Color);
        bar.LabelText = FromAnsi(pt.Label);
        bar.Label =
            QRectF(x + barWidth / 2 - category / 2, g.Front.bottom() + kLabelGap, category, labelHeight);
        bar.MarkText = FromAnsi(FormatFloat(series.MarksFormat, pt.Value, fs));
        const double markWidth = MarkWidth(axisMetrics, bar.MarkText) + 2 * kMarkPadX;
        const double centre = x + barWidth / 2 + g.Depth / 2;
        const double tip = end - g.Depth / 2;  // the bar's end, half-way in
        const double markTop =
            pt.Value >= 0 ? tip - series.MarksOffset - markHeight : tip + series.MarksOffset;
        bar.Mark = QRectF(centre - markWidth / 2, markTop, markWidth, markHeight);
        g.Bars.push_back(bar);
    }
    return g;
}

void BeginChart(QPainter& p, const QRectF& area)
{
    p.setClipRect(area, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

void PaintChartBackdrop(QPainter& p, const QRectF& area, const ChartGeometry& g, const ChartLook& look)
{
    p.fillRect(area, ToQColor(look.BackColor));

    // Back wall, and the floor's edges drawn as the category axis.
    p.setPen(QPen(kChartWallLine, 1));
    p.setBrush(ToQColor(look.BackWallColor));
    p.drawRect(g.BackWall);
    p.setPen(QPen(kChartFloorFront, 1));
    const QPointF frontLeft(g.Front.left(), g.Front.bottom());
    const QPointF frontRight(g.Front.right(), g.Front.bottom());
    p.drawLine(frontLeft, frontRight);
    p.setPen(QPen(kChartWallLine, 1));
    p.drawLine(frontRight, frontRight + QPointF(g.Depth, -g.Depth));
    p.drawLine(frontLeft, frontLeft + QPointF(g.Depth, -g.Depth));
}

void PaintChartFront(QPainter& p, const ChartGeometry& g, const ResultChart& chart)
{
    const ChartLook& look = chart.Look;
    const BarSeries& series = chart.Bars();

    // Bars from left to right, so that each one's front hides the side of
    // the one before it. The 3D faces keep the point colour as it is.
    p.setPen(Qt::NoPen);
    const QPointF back(g.Depth, -g.Depth);
    for (const ChartBarGeometry& bar : g.Bars) {
        const QRectF& f = bar.Front;
        if (g.Depth > 0) {
            p.setBrush(bar.Color);
            p.drawPolygon(
                QPolygonF({f.topRight(), f.bottomRight(), f.bottomRight() + back, f.topRight() + back}));
            p.drawPolygon(QPolygonF({f.topLeft(), f.topRight(), f.topRight() + back, f.topLeft() + back}));
        }
        if (f.height() > 0) {
            QLinearGradient fill(f.topLeft(), f.bottomLeft());
            fill.setColorAt(0.0, ChartBarTopColor(bar.Color));
            fill.setColorAt(1.0, bar.Color);
            p.fillRect(f, fill);
        }
    }

    const QFont axisFont = ChartAxisFont();
    p.setFont(axisFont);
    if (series.MarksVisible) {
        for (const ChartBarGeometry& bar : g.Bars) {
            p.setPen(QPen(kChartMarkFrame, 1));
            p.setBrush(ToQColor(series.MarksBackColor));
            p.drawRect(bar.Mark);
            p.setPen(Qt::black);
            p.drawText(bar.Mark, Qt::AlignCenter, bar.MarkText);
        }
    }
    if (look.CategoryLabelsVisible) {
        p.setPen(ToQColor(look.CategoryLabelColor));
        for (const ChartBarGeometry& bar : g.Bars)
            p.drawText(bar.Label, Qt::AlignHCenter | Qt::AlignTop, bar.LabelText);
    }

    p.fillRect(g.Title, ToQColor(look.TitleBackColor));
    p.setFont(ChartTitleFont(look));
    p.setPen(ToQColor(look.TitleColor));
    p.drawText(g.Title, Qt::AlignCenter, TitleText(chart));
}

void PaintChart(QPainter& p, const QRectF& area, const ResultChart& chart, const FormatSettings& fs)
{
    const ChartGeometry g = LayoutChart(chart, area, fs);
    p.save();
    BeginChart(p, area);
    PaintChartBackdrop(p, area, g, chart.Look);
    PaintChartFront(p, g, chart);
    p.restore();
}
