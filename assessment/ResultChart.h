#pragma once
// The result chart as data: title lines (the first one is the verdict), one
// bar series of points and the look settings that travel with every copy.
// The app draws it; the printed report and the PDF sheet draw copies of it.

#include <string>
#include <vector>

#include "platform/Color.h"

// The program's colours: the chart's bars and marks, and the window, the
// printed page and the sheet around them.
constexpr TColor clOrange = RGB(255, 128, 0);
constexpr TColor clDarkRed = RGB(185, 0, 0);
constexpr TColor clLightYellow = RGB(255, 255, 183);
constexpr TColor clBrown = RGB(136, 68, 0);

struct ChartPoint {
    std::string Label;  // Windows-1252
    double Value = 0;
    TColor Color = clOrange;
};

struct BarSeries {
    std::vector<ChartPoint> Points;
    TColor SeriesColor = clOrange;
    int BarWidthPercent = 75;
    bool MarksVisible = true;
    int MarksOffset = 20;  // pixels above the bar's top
    std::string MarksFormat = "#,##0.##";
    TColor MarksBackColor = clLightYellow;

    void Clear() { Points.clear(); }
    void Add(double value, const std::string& label, TColor color)
    {
        Points.push_back({label, value, color});
    }
};

// Chart-level settings: everything a copy of the chart takes except its size.
struct ChartLook {
    TColor BackColor = clWhite;
    TColor BackWallColor = clWhite;
    bool SideWalls = false;
    bool View3D = true;
    int Chart3DPercent = 12;
    bool LegendVisible = false;
    bool ValueAxisVisible = false;
    bool CategoryLabelsVisible = true;
    TColor CategoryLabelColor = clBlack;
    std::string TitleFontName = "Arial";
    int TitleFontPixels = 16;
    bool TitleBold = true;
    TColor TitleColor = clBlack;
    TColor TitleBackColor = clWhite;
};

class ResultChart {
public:
    ResultChart() : Title(1) {}

    std::vector<std::string> Title;  // starts with one empty line
    ChartLook Look;
    std::vector<BarSeries> Series{BarSeries{}};

    // The verdict shown: the first title line.
    const std::string& Verdict() const { return Title.front(); }
    void SetFirstTitleLine(const std::string& text) { Title.front() = text; }

    BarSeries& Bars() { return Series.front(); }
    const BarSeries& Bars() const { return Series.front(); }

    // Makes `target` a copy of `source`: title, look and every series with
    // its points. Series are replaced, never accumulated.
    static void CopyChart(const ResultChart& source, ResultChart& target)
    {
        target.Title = source.Title;
        target.Look = source.Look;
        target.Series = source.Series;
    }
};
