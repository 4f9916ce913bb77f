#include "app/sheet/ChartVectors.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QFontMetricsF>
#include <QRectF>

#include "app/sheet/AnsiText.h"
#include "app/sheet/ChartPicture.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfShading.h"
#include "platform/Color.h"
#include "platform/JpegImage.h"
#include "report/PRDrawing.h"
#include "report/PRJpegImage.h"

namespace {

TColor FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// Chart units (y downwards, as the painter draws) to PDF units (y upwards).
struct TChartMap {
    double Left, Top, ScaleX, ScaleY;
    int PageHeight;

    float X(double x) const { return static_cast<float>(Left + x * ScaleX); }
    float Y(double y) const { return static_cast<float>(PageHeight - (Top + y * ScaleY)); }
    float W(double w) const { return static_cast<float>(w * ScaleX); }
    float H(double h) const { return static_cast<float>(h * ScaleY); }
};

void AddRect(TPdfCanvas& canvas, const TChartMap& m, const QRectF& r)
{
    canvas.Rectangle(m.X(r.left()), m.Y(r.bottom()), m.W(r.width()), m.H(r.height()));
}

void FillRect(TPdfCanvas& canvas, const TChartMap& m, const QRectF& r, TColor color)
{
    canvas.SetRGBFillColor(color);
    AddRect(canvas, m, r);
    canvas.Fill();
}

// A rectangle filled and outlined by a pen of one chart unit, centred on
// its edge as the painter's pen is.
void FrameRect(TPdfCanvas& canvas, const TChartMap& m, const QRectF& r, TColor fill, TColor line)
{
    canvas.SetRGBFillColor(fill);
    canvas.SetRGBStrokeColor(line);
    AddRect(canvas, m, r);
    canvas.ClosePathFillStroke();
}

void Line(TPdfCanvas& canvas, const TChartMap& m, QPointF a, QPointF b)
{
    canvas.MoveTo(m.X(a.x()), m.Y(a.y()));
    canvas.LineTo(m.X(b.x()), m.Y(b.y()));
    canvas.Stroke();
}

void FillPolygon(TPdfCanvas& canvas, const TChartMap& m, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            canvas.MoveTo(m.X(p.x()), m.Y(p.y()));
        else
            canvas.LineTo(m.X(p.x()), m.Y(p.y()));
        first = false;
    }
    canvas.ClosePath();
    canvas.Fill();
}

}  // namespace

TChartVectors::TChartVectors(const ResultChart& chart, QSize area, const FormatSettings& fs)
    : chart_(chart), area_(area), geometry_(LayoutChart(chart, QRectF(QPointF(0, 0), QSizeF(area)), fs))
{
    const auto font = [](const QFont& f, const char* name) {
        const QFontMetricsF metrics(f);
        return TTextFont{name, static_cast<double>(f.pixelSize()), metrics.ascent(), metrics.descent(),
                         metrics.leading()};
    };
    // The painter's fonts are Arial, which Helvetica's metrics match; the
    // PDF's standard Helvetica needs nothing embedded.
    axis_ = font(ChartAxisFont(), "Arial");
    title_ = font(ChartTitleFont(chart.Look), chart.Look.TitleBold ? "Arial-Bold" : "Arial");
}

void TChartVectors::Draw(TPdfCanvas& canvas, const TRect& rect, int pageHeight) const
{
    const int areaWidth = area_.width(), areaHeight = area_.height();
    const TRect fit = FitPictureRect(areaWidth, areaHeight, rect.Right - rect.Left, rect.Bottom - rect.Top);
    const TChartMap m{static_cast<double>(rect.Left + fit.Left), static_cast<double>(rect.Top + fit.Top),
                      static_cast<double>(fit.Right - fit.Left) / areaWidth,
                      static_cast<double>(fit.Bottom - fit.Top) / areaHeight, pageHeight};
    const ChartGeometry& g = geometry_;
    const ChartLook& look = chart_.Look;
    const BarSeries& series = chart_.Bars();
    const QRectF area(0, 0, areaWidth, areaHeight);

    // The picture's bounds clip the drawing, as they clip the picture.
    AddRect(canvas, m, area);
    canvas.Clip();
    canvas.NewPath();
    canvas.SetLineWidth(static_cast<float>((m.ScaleX + m.ScaleY) / 2));
    canvas.SetDash({}, 0);

    // The backdrop: background, back wall, the floor's edges.
    FillRect(canvas, m, area, look.BackColor);
    FrameRect(canvas, m, g.BackWall, look.BackWallColor, FromQColor(kChartWallLine));
    const QPointF frontLeft(g.Front.left(), g.Front.bottom());
    const QPointF frontRight(g.Front.right(), g.Front.bottom());
    const QPointF back(g.Depth, -g.Depth);
    canvas.SetRGBStrokeColor(FromQColor(kChartFloorFront));
    Line(canvas, m, frontLeft, frontRight);
    canvas.SetRGBStrokeColor(FromQColor(kChartWallLine));
    Line(canvas, m, frontRight, frontRight + back);
    Line(canvas, m, frontLeft, frontLeft + back);

    // Bars from left to right, each one's front hiding the side of the one
    // before it; the faces in the bar's colour, the front a blend from the
    // lighter top down to it.
    for (std::size_t i = 0; i < g.Bars.size(); ++i) {
        const ChartBarGeometry& bar = g.Bars[i];
        const TColor color = FromQColor(bar.Color);
        const QRectF& f = bar.Front;
        if (g.Depth > 0) {
            canvas.SetRGBFillColor(color);
            FillPolygon(canvas, m,
                        {f.topRight(), f.bottomRight(), f.bottomRight() + back, f.topRight() + back});
            FillPolygon(canvas, m, {f.topLeft(), f.topRight(), f.topRight() + back, f.topLeft() + back});
        }
        if (f.height() > 0) {
            const TPdfAxialBlend blend{m.X(f.left()),
                                       m.Y(f.top()),
                                       m.X(f.left()),
                                       m.Y(f.bottom()),
                                       FromQColor(ChartBarTopColor(bar.Color)),
                                       color};
            FillRectWithBlend(canvas, m.X(f.left()), m.Y(f.bottom()), m.W(f.width()), m.H(f.height()), blend);
        }
    }

    // One line of text in a box, placed as the painter's drawText does:
    // centred across, and either centred down or at the top.
    const auto text = [&](const TTextFont& font, const QRectF& box, const std::string& line,
                          bool centreDown) {
        const double lineHeight = font.Ascent + font.Descent;
        const double top = centreDown ? box.top() + (box.height() - lineHeight) / 2 : box.top();
        canvas.SetFont(font.Name, static_cast<float>(font.Pixels * m.ScaleY));
        const double width = canvas.TextWidth(line) / m.ScaleX;
        canvas.BeginText();
        canvas.MoveTextPosition(m.X(box.left() + (box.width() - width) / 2), m.Y(top + font.Ascent));
        canvas.ShowText(line);
        canvas.EndText();
    };

    if (series.MarksVisible)
        for (const ChartBarGeometry& bar : g.Bars) {
            FrameRect(canvas, m, bar.Mark, series.MarksBackColor, FromQColor(kChartMarkFrame));
            canvas.SetRGBFillColor(clBlack);
            text(axis_, bar.Mark, ToAnsi(bar.MarkText), true);
        }
    if (look.CategoryLabelsVisible)
        for (std::size_t i = 0; i < g.Bars.size(); ++i) {
            canvas.SetRGBFillColor(look.CategoryLabelColor);
            text(axis_, g.Bars[i].Label, series.Points[i].Label, false);
        }

    // The title's lines as one block centred in its box, each line on a
    // whole unit below the one before it.
    FillRect(canvas, m, g.Title, look.TitleBackColor);
    std::vector<const std::string*> lines;
    lines.reserve(chart_.Title.size());
    for (const std::string& line : chart_.Title)
        lines.push_back(&line);
    const double lineHeight = title_.Ascent + title_.Descent;
    std::vector<double> tops;
    double height = -title_.Leading;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        height = std::ceil(height + title_.Leading);
        tops.push_back(height);
        height += lineHeight;
    }
    const double blockTop = g.Title.top() + (g.Title.height() - height) / 2;
    canvas.SetRGBFillColor(look.TitleColor);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i]->empty())
            text(title_, QRectF(g.Title.left(), blockTop + tops[i], g.Title.width(), lineHeight), *lines[i],
                 false);
}

void FillSheetChart(TPRJpegImage& pictureItem, TPRDrawing& drawingItem, TSheetChart kind,
                    const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
                    const FormatSettings& fs)
{
    if (kind == TSheetChart::Picture) {
        // The picture moves into the item's own holder; until then it is a
        // temporary, freed on leaving also on failure.
        TJPEGImage picture = MakeSheetChartPicture(chart1, chart2, imageCopy, fs);
        drawingItem.SetDrawer({});
        drawingItem.SetParent(nullptr);
        pictureItem.Picture().SetGraphic(std::make_unique<TJPEGImage>(std::move(picture)));
        return;
    }
    CopyToWorkingChart(chart1, chart2);
    auto vectors = std::make_shared<const TChartVectors>(chart2, kSheetChartSize, fs);
    drawingItem.SetDrawer([vectors](TPdfCanvas& canvas, const TRect& rect, int pageHeight) {
        vectors->Draw(canvas, rect, pageHeight);
    });
    // Last on the picture's panel: nothing else prints over its place.
    drawingItem.SetParent(pictureItem.Parent());
    pictureItem.Picture().SetGraphic(nullptr);
}
