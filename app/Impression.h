#pragma once
// The printed report: one A4 page with the identity, a copy of the result
// chart and the seven lipid values, sent straight to the default printer.
//
// The template is a small band renderer of its own. One detail band starts
// at the page's top-left margin corner; its items keep their places and
// sizes in pixels at 96 per inch from the band's corner, their fonts are
// given in points, and everything is scaled to the resolution of the device
// the page is painted on (a printer's PDF, a PDF file, a picture).

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QRect>
#include <QString>

#include "assessment/LipidPanel.h"
#include "assessment/ResultChart.h"
#include "assessment/ResultTable.h"
#include "platform/FormatSettings.h"
#include "platform/JpegImage.h"

class QPagedPaintDevice;
class QPainter;
class TPrintSpooler;

// The print question, with its 9 trailing blanks.
QString PrintQuestion();

// The layout's pixels per inch.
constexpr int kReportPixelsPerInch = 96;

// Where the items of a band are painted: the painter, the band's corner in
// device pixels and the device pixels per layout pixel.
struct TQRDevice {
    QPainter& Painter;
    QPointF Origin;
    double ScaleX = 1;
    double ScaleY = 1;

    // A rectangle of the layout in device pixels.
    QRectF Map(const QRectF& layout) const;
};

// An item of a band, placed in layout pixels relative to the band.
class TQRPrintable {
public:
    TQRPrintable(QString name, const QRect& bounds) : name_(std::move(name)), bounds_(bounds) {}
    virtual ~TQRPrintable() = default;
    TQRPrintable(const TQRPrintable&) = delete;
    TQRPrintable& operator=(const TQRPrintable&) = delete;

    const QString& Name() const { return name_; }
    const QRect& Bounds() const { return bounds_; }
    void SetBounds(const QRect& bounds) { bounds_ = bounds; }

    virtual void Print(const TQRDevice& device) const = 0;

private:
    QString name_;
    QRect bounds_;
};

// A text on a white background: Arial, the size in points, wrapped at
// words and clipped to the item. An auto-sized label takes the size of its
// text, keeping its top and, when centred, its centre.
class TQRLabel : public TQRPrintable {
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };

    TQRLabel(QString name, const QRect& bounds, QString caption, double fontSize,
             TAlignment alignment = taLeftJustify, bool bold = false);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    double FontSize() const { return fontSize_; }
    void SetFontSize(double points) { fontSize_ = points; }
    bool Bold() const { return bold_; }
    TAlignment Alignment() const { return alignment_; }
    const QColor& FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color) { fontColor_ = color; }
    const QColor& Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }
    // A name: a text too wide for the label shrinks, then wraps onto two
    // lines (app/sheet/NameFit.h), right-aligned, instead of being cut.
    bool FitsName() const { return fitsName_; }
    void SetFitsName(bool fits) { fitsName_ = fits; }

    void Print(const TQRDevice& device) const override;

private:
    // Prints a name too wide for the label, fitted; false when it fits as
    // it is (nothing printed then).
    bool PrintFitted(const TQRDevice& device) const;

    QString caption_;
    double fontSize_;
    TAlignment alignment_;
    bool bold_;
    QColor fontColor_ = Qt::black;
    QColor color_ = Qt::white;
    bool autoSize_ = false;
    bool fitsName_ = false;
};

// A filled rectangle (the rules of the page).
class TQRShape : public TQRPrintable {
public:
    TQRShape(QString name, const QRect& bounds, const QColor& brush = Qt::black)
        : TQRPrintable(std::move(name), bounds), brush_(brush)
    {
    }
    const QColor& BrushColor() const { return brush_; }
    void Print(const TQRDevice& device) const override;

private:
    QColor brush_;
};

// A JPEG picture in a frame: at its own size (one picture pixel is one
// layout pixel), centred or from the frame's corner, or stretched over the
// frame; never drawn outside the frame.
class TQRImage : public TQRPrintable {
public:
    TQRImage(QString name, const QRect& bounds) : TQRPrintable(std::move(name), bounds) {}

    const TJPEGImage& Picture() const { return picture_; }
    // Takes a copy of the picture; it is decoded once, when first printed
    // (the program builds this template at start, long before a print).
    void SetPicture(const TJPEGImage& picture);
    bool Center() const { return center_; }
    void SetCenter(bool center) { center_ = center; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch) { stretch_ = stretch; }
    // Where the picture lands, in layout pixels relative to the band.
    QRectF PictureBounds() const;

    void Print(const TQRDevice& device) const override;

private:
    TJPEGImage picture_;
    mutable QImage pixels_;  // the decoded picture, made by the first Print
    bool center_ = false;
    bool stretch_ = false;
};

// A result chart drawn by the chart painter at the item's size.
class TQRChart : public TQRPrintable {
public:
    // `fs` is not owned and must outlive the item.
    TQRChart(QString name, const QRect& bounds, const FormatSettings& fs)
        : TQRPrintable(std::move(name), bounds), fs_(fs)
    {
    }

    ResultChart& Chart() { return chart_; }
    const ResultChart& Chart() const { return chart_; }

    void Print(const TQRDevice& device) const override;

private:
    const FormatSettings& fs_;
    ResultChart chart_;
};

// The detail band: a white area holding its items in child order.
class TQRBand {
public:
    explicit TQRBand(const QSize& size) : size_(size) {}

    const QSize& Size() const { return size_; }
    // Takes the item; the returned pointer stays owned by the band.
    template <class Item>
    Item* Add(std::unique_ptr<Item> item)
    {
        Item* raw = item.get();
        items_.push_back(std::move(item));
        return raw;
    }
    const std::vector<std::unique_ptr<TQRPrintable>>& Items() const { return items_; }

    void Print(const TQRDevice& device) const;

private:
    QSize size_;
    std::vector<std::unique_ptr<TQRPrintable>> items_;
};

class TQuickReportImage {
public:
    // The report chart copies `mainChart` (the main window's Chart1) on
    // every data request. `mainChart` and `fs` are not owned and must
    // outlive the template.
    TQuickReportImage(const ResultChart& mainChart, const FormatSettings& fs);
    ~TQuickReportImage();
    TQuickReportImage(const TQuickReportImage&) = delete;
    TQuickReportImage& operator=(const TQuickReportImage&) = delete;

    // The report title; it names the print job.
    static QString ReportTitle();
    // A4 portrait with 10 mm margins; painting starts at the paper's corner.
    static QPageLayout PageLayout();
    static constexpr int Copies() { return 1; }

    // Fills the identity's five value items and the seven value rows
    // (ValueRowTexts, assessment/ResultTable.h: an empty field prints
    // "non dosée" or "non calculable" without a unit) from the main window's
    // field texts (Windows-1252); and the remarks when an alert applies to
    // the measured values.
    void SetFieldTexts(const PatientIdentity& identity, const LipidFieldTexts& texts);

    // The data request, raised by the engine before the detail band (with
    // moreData true) and after it (false): copies the main window's chart
    // into QRChart1 and leaves the flag as it is, so the band prints once.
    void QuickRepNeedData(bool& moreData);

    // Paints the page with the painter's origin at the paper's top-left
    // corner, at the resolution of the painter's device: the data request,
    // the detail band, the data request again.
    void PaintPage(QPainter& painter);
    // Gives a paged device (a QPrinter in PDF mode, a QPdfWriter) the page
    // layout and paints the page on it. Throws Exception when the device
    // cannot be painted on.
    void PrintTo(QPagedPaintDevice& device);
    // The page as a picture, white paper at `dotsPerInch`.
    QImage RenderPage(int dotsPerInch);

    // Prints the page on the default printer. Nothing is printed, and
    // Exception with a French message is thrown, when there is no default
    // printer, while an earlier print of this report is still running, and
    // when the page cannot be made or the printer's queue refuses it.
    // Returns the name of the printer the page went to.
    QString Print();
    bool Printing() const { return printing_; }

    // The printer's side; the real one unless a test sets its own.
    void SetSpooler(std::unique_ptr<TPrintSpooler> spooler);

    // The components that the report fills; owned by the detail band.
    TQRImage* QRImage1;  // the picture strip
    TQRChart* QRChart1;
    // The identity values: surname, first name, birth date, exam date, sex.
    TQRLabel* QRLabel2;
    TQRLabel* QRLabel3;
    TQRLabel* QRLabel4;
    TQRLabel* QRLabel5;
    TQRLabel* QRLabel25;
    // The value rows' values and units, in the order of the value rows.
    std::array<TQRLabel*, kValueRowCount> ValueLabels{};
    std::array<TQRLabel*, kValueRowCount> UnitLabels{};
    // The remarks under "Remarques": the alerts' lines, empty without one.
    TQRLabel* QRLabel36;

private:
    void Build();

    const ResultChart& mainChart_;
    const FormatSettings& fs_;
    TQRBand band_;
    std::unique_ptr<TPrintSpooler> spooler_;
    bool printing_ = false;
};

// Makes the report chart a copy of the source chart: its series are freed,
// the chart-level settings and title copied, and every series of the source
// copied with all its points. Copying again never adds series.
void CopyChartToReport(const ResultChart& source, TQRChart& report);
