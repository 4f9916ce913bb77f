#include "app/Impression.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryDir>

#include "app/PrintSpooler.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/Captions.h"
#include "app/sheet/ChartPainter.h"
#include "app/sheet/NameFit.h"
#include "assessment/ResultTable.h"
#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "platform/Version.h"

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void InitPrintResources()
{
    // The strip picture lives in a static library; naming it here makes the
    // linker keep it.
    Q_INIT_RESOURCE(print);
}

namespace {

// DeviceFor also uses this as the band's offset from the paper's corner: about 472 device pixels
// at 1200 dpi.
constexpr double kMarginMm = 10;
// At 96 per inch, 718 pixels are 190 mm, the 210 mm of A4 less both margins. The height, about 286
// mm, exceeds the 277 mm between the margins and so holds the strip of 1079 pixels.
constexpr int kBandWidth = 718;
constexpr int kBandHeight = 1082;

// The items of the detail band in child order: they print in this order.
// Places in layout pixels from the band's corner; fonts in points.
enum TQRItemKind { qkLabel, qkShape, qkImage, qkChart, qkRemarks };

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): rows of kReportItems, which give every field
struct TQRItemRow {
    TQRItemKind Kind;
    // Build finds the value labels by this name, so it must be unique: of two equal names the
    // later item would win.
    const char* Name;
    int Left, Top, Width, Height;
    double FontSize = 0;  // labels, and what follows
    TQRLabel::TAlignment Alignment = TQRLabel::taLeftJustify;
    bool Bold = false;
    const char* Caption = "";  // UTF-8
    bool AutoSize = false;
    TColor FontColor = clBlack;
    TColor Color = clWhite;
};

constexpr auto L = TQRLabel::taLeftJustify;
constexpr auto R = TQRLabel::taRightJustify;
constexpr auto C = TQRLabel::taCenter;

constexpr TQRItemRow Label(const char* name, int left, int top, int width, int height, const char* caption,
                           double size = 12, TQRLabel::TAlignment align = L, bool bold = false)
{
    return {qkLabel, name, left, top, width, height, size, align, bold, caption};
}

// A row's caption at x 184 and its value, bold and right-aligned (the
// template's placeholder "Nom" until the first print).
constexpr TQRItemRow Caption(const char* name, int top, const char* caption, int width = 201)
{
    return Label(name, 184, top, width, 19, caption);
}
constexpr TQRItemRow Value(const char* name, int left, int top, int width)
{
    return Label(name, left, top, width, 20, "Nom", 12, R, true);
}
constexpr TQRItemRow Unit(const char* name, int top)
{
    return Label(name, 656, top, 25, 20, "", 12, R);
}
constexpr TQRItemRow Rule(const char* name, int top)
{
    return {qkShape, name, 176, top, 513, 2};
}

constexpr TQRItemRow kReportItems[] = {
    {qkImage, "QRImage1", 0, 0, 142, 1079},
    Rule("QRShape3", 32),
    {qkLabel, "QRLabel1", 247, 40, 369, 37, 24, C, false, caption::kHeadingTrimmed, true},
    Rule("QRShape1", 82),
    // Identity: captions, then values right-aligned up to x 681.
    Caption("QRLabel14", 119, caption::kSurname),
    Caption("QRLabel15", 143, caption::kFirstName),
    Caption("QRLabel16", 167, caption::kBirthDate),
    Caption("QRLabel17", 191, caption::kExamDate),
    Caption("QRLabel20", 215, caption::kSex),
    Value("QRLabel2", 448, 119, 233),
    Value("QRLabel3", 448, 143, 233),
    Value("QRLabel4", 480, 167, 201),
    Value("QRLabel5", 480, 191, 201),
    Value("QRLabel25", 480, 215, 201),
    {qkChart, "QRChart1", 208, 240, 457, 337},
    // Lipid values: captions, values right-aligned up to x 651 (wide enough
    // for "non calculable"), units, in the order of the value rows
    // (kReportValueLabels).
    Caption("QRLabel26", 591, ""),
    Caption("QRLabel21", 615, ""),
    Caption("QRLabel27", 639, ""),
    Caption("QRLabel32", 663, ""),
    Caption("QRLabel22", 687, ""),
    Caption("QRLabel23", 711, "", 209),
    Caption("QRLabel9", 735, ""),
    Value("QRLabel6", 480, 591, 171),
    Value("QRLabel7", 480, 615, 171),
    Value("QRLabel8", 480, 639, 171),
    Value("QRLabel33", 480, 663, 171),
    Value("QRLabel10", 480, 687, 171),
    Value("QRLabel12", 480, 711, 171),
    Value("QRLabel18", 480, 735, 171),
    Unit("QRLabel24", 591),
    Unit("QRLabel28", 615),
    Unit("QRLabel29", 639),
    Unit("QRLabel34", 663),
    Unit("QRLabel30", 687),
    Unit("QRLabel31", 711),
    Unit("QRLabel35", 735),
    {qkLabel, "QRLabel19", 176, 783, 513, 34, 20, C, false, caption::kRemarks, false, clWhite,
     caption::kRemarksBand},
    // The alerts' remarks under the band, above the credit lines.
    {qkRemarks, "QRLabel36", 184, 824, 497, 170, 10},
    Label("QRLabel11", 176, 998, 513, 19, caption::kCredit, 12, C),
    Label("QRLabel13", 176, 1020, 513, 19, "Version 3.0 - Tous droits réservés", 12, C),
};

// The value rows' labels, in the order of ValueRows(): caption, value, unit.
struct TReportValueLabels {
    const char* Caption;
    const char* Value;
    const char* Unit;
};
constexpr TReportValueLabels kReportValueLabels[] = {
    {"QRLabel26", "QRLabel6", "QRLabel24"},  {"QRLabel21", "QRLabel7", "QRLabel28"},
    {"QRLabel27", "QRLabel8", "QRLabel29"},  {"QRLabel32", "QRLabel33", "QRLabel34"},
    {"QRLabel22", "QRLabel10", "QRLabel30"}, {"QRLabel23", "QRLabel12", "QRLabel31"},
    {"QRLabel9", "QRLabel18", "QRLabel35"},
};
static_assert(std::size(kReportValueLabels) == kValueRowCount);

// The resolution the page goes to the printer at.
constexpr int kPrintDotsPerInch = 1200;

// The remarks: printed only when there are some, so that the page of a
// panel without alert is the page it always was.
class TQRRemarks : public TQRLabel {
public:
    using TQRLabel::TQRLabel;
    void Print(const TQRDevice& device) const override
    {
        // Skips the background fill as well as the text.
        if (!Caption().isEmpty())
            TQRLabel::Print(device);
    }

    // Takes the largest of the sizes at which the whole caption fits in the
    // item, as the printer's resolution lays it out; a caption that fits at
    // none throws Exception rather than lose a line.
    void Fit()
    {
        static constexpr double kSizes[] = {10, 9, 8.5, 8, 7.5, 7};
        QImage device(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kPrintDotsPerInch / 0.0254);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        const double scale = double(kPrintDotsPerInch) / kReportPixelsPerInch;
        const QRectF box(0, 0, Bounds().width() * scale, Bounds().height() * scale);
        for (const double size : kSizes) {
            QFont font(QStringLiteral("Arial"));
            font.setPointSizeF(size);
            const QRectF needed = QFontMetricsF(font, &device)
                                      .boundingRect(QRectF(box.topLeft(), QSizeF(box.width(), 1e9)),
                                                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap |
                                                        Qt::TextIncludeTrailingSpaces,
                                                    Caption());
            if (needed.height() <= box.height()) {
                SetFontSize(size);
                return;
            }
        }
        throw Exception(ToAnsi(QStringLiteral("Les remarques ne tiennent pas sur la page imprimée.")));
    }
};

[[noreturn]] void Fail(const QString& message)
{
    // The exception carries its text in Windows-1252; ExceptionMessage converts it back for
    // display.
    throw Exception(ToAnsi(message));
}

// The decoded pixels of a JPEG picture, for painting.
QImage ToQImage(const TJPEGImage& picture)
{
    if (picture.Empty())
        return {};
    const TBitmap bitmap = picture.ToBitmap();  // 24 bits: blue, green, red
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
    // Copied row by row because QImage pads its lines to a multiple of four bytes: a width of 142
    // has 426 bytes of pixels in a line of 428.
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()) * 3);
    return image;
}

// InitPrintResources must have run first, so that the resource path can be found.
TJPEGImage StripPicture()
{
    QFile file(QStringLiteral(":/print-strip.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Image du bandeau d'impression introuvable"));
    const QByteArray bytes = file.readAll();
    TJPEGImage picture;
    picture.LoadFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()));
    return picture;
}

// Brings a paint device's resolution to layout pixels.
TQRDevice DeviceFor(QPainter& painter)
{
    // The corner stays unrounded. On a 1200 dpi device the scale is 1200 / 96 = 12.5; on a picture
    // at 96 dpi it is 1.
    const QPaintDevice* device = painter.device();
    const double dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    const QPointF origin(kMarginMm / 25.4 * dpiX, kMarginMm / 25.4 * dpiY);
    return TQRDevice{painter, origin, dpiX / kReportPixelsPerInch, dpiY / kReportPixelsPerInch};
}

}  // namespace

QString PrintQuestion()
{
    return QStringLiteral("Imprimer le contenu de la fiche en cours ?") + QString(9, u' ');
}

// The origin shifts the corner only; width and height are just scaled. At 1200 dpi the layout
// point (184, 119) lands near (2772, 1960).
QRectF TQRDevice::Map(const QRectF& layout) const
{
    return QRectF(Origin.x() + layout.x() * ScaleX, Origin.y() + layout.y() * ScaleY, layout.width() * ScaleX,
                  layout.height() * ScaleY);
}

// Labels

TQRLabel::TQRLabel(QString name, const QRect& bounds, QString caption, double fontSize, TAlignment alignment,
                   bool bold)
    : TQRPrintable(std::move(name), bounds),
      caption_(std::move(caption)),
      fontSize_(fontSize),
      alignment_(alignment),
      bold_(bold)
{
}

bool TQRLabel::PrintFitted(const TQRDevice& device) const
{
    QPainter& p = device.Painter;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(fontSize_);
    font.setBold(bold_);
    const QFontMetricsF whole(font, p.device());
    const QRectF box = device.Map(QRectF(Bounds()));
    if (whole.horizontalAdvance(caption_) <= box.width())
        return false;
    const TNameLayout fit = FitName(caption_, box.width(), fontSize_,
                                    [&whole](const QString& text) { return whole.horizontalAdvance(text); });
    // The baseline where the label's own size puts it, or the two lines
    // half a row above and below it.
    const double baseline = box.top() + whole.ascent();
    const double pixels = fontSize_ * p.device()->logicalDpiY() / 72.0;
    const double half = fit.Lines.size() > 1 ? kTwoLinePitch * pixels / 2 : 0;
    font.setPointSizeF(fit.Size);
    p.save();
    p.setFont(font);
    p.setPen(fontColor_);
    const QFontMetricsF metrics(p.font(), p.device());
    double at = baseline - half;
    for (const QString& line : fit.Lines) {
        const double width = metrics.horizontalAdvance(line);
        const QRectF shown(box.right() - width, at - metrics.ascent(), width, metrics.height());
        p.fillRect(shown, color_);
        p.drawText(QPointF(shown.left(), at), line);
        at += 2 * half;
    }
    p.restore();
    return true;
}

void TQRLabel::Print(const TQRDevice& device) const
{
    if (fitsName_ && PrintFitted(device))
        return;
    QPainter& p = device.Painter;
    p.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(fontSize_);
    font.setBold(bold_);
    p.setFont(font);  // resolved for the device: points become its pixels

    QRectF box = device.Map(QRectF(Bounds()));
    if (autoSize_) {
        const QFontMetricsF metrics(p.font(), p.device());
        const double width = metrics.horizontalAdvance(caption_);
        const double left = alignment_ == taCenter         ? box.center().x() - width / 2
                            : alignment_ == taRightJustify ? box.right() - width
                                                           : box.left();
        box = QRectF(left, box.top(), width, metrics.height());
    }
    p.fillRect(box, color_);
    p.setClipRect(box, Qt::IntersectClip);
    p.setPen(fontColor_);
    const int horizontal = alignment_ == taCenter         ? Qt::AlignHCenter
                           : alignment_ == taRightJustify ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    // Blanks count as they are typed, also at the end of a right-aligned
    // value (an incomplete date keeps its place).
    p.drawText(box, horizontal | Qt::AlignTop | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces, caption_);
    p.restore();
}

void TQRShape::Print(const TQRDevice& device) const
{
    device.Painter.fillRect(device.Map(QRectF(Bounds())), brush_);
}

// Pictures

void TQRImage::SetPicture(const TJPEGImage& picture)
{
    picture_ = picture;
    // Drops the decoded copy; otherwise the next Print would go on drawing the old picture.
    pixels_ = QImage();
}

// Stretching wins over centring, and an empty picture, having no size, gives the frame. In a frame
// of 142 by 1079 a centred picture of 100 by 1000 starts at (21, 39.5); one larger than the frame
// starts at negative offsets from the frame's corner.
QRectF TQRImage::PictureBounds() const
{
    const QRectF frame(Bounds());
    if (stretch_ || picture_.Empty())
        return frame;
    const QSizeF size(picture_.Width(), picture_.Height());
    if (!center_)
        return QRectF(frame.topLeft(), size);
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void TQRImage::Print(const TQRDevice& device) const
{
    if (picture_.Empty())
        return;
    // A null image means not decoded yet; empty pictures have already returned above.
    if (pixels_.isNull())
        pixels_ = ToQImage(picture_);
    QPainter& p = device.Painter;
    p.save();
    // A picture drawn at its own size can reach past the frame, so the frame has to cut it.
    p.setClipRect(device.Map(QRectF(Bounds())), Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(device.Map(PictureBounds()), pixels_);
    p.restore();
}

void TQRChart::Print(const TQRDevice& device) const
{
    // The chart painter works in pixels with fonts in pixels: scaling the
    // painter scales the whole chart.
    QPainter& p = device.Painter;
    const QRectF box = device.Map(QRectF(Bounds()));
    p.save();
    // The shift comes before the scale: the box is already in device pixels and must not be
    // multiplied again. The chart is then laid out in its 457 by 337 units, which cover 5712.5 by
    // 4212.5 pixels at 1200 dpi.
    p.translate(box.topLeft());
    p.scale(device.ScaleX, device.ScaleY);
    PaintChart(p, QRectF(0, 0, Bounds().width(), Bounds().height()), chart_, fs_);
    p.restore();
}

// The band

void TQRBand::Print(const TQRDevice& device) const
{
    // The white area comes first, since it would cover whatever was painted before it.
    device.Painter.fillRect(device.Map(QRectF(QPointF(), QSizeF(size_))), Qt::white);
    for (const auto& item : items_)
        item->Print(device);
}

// The report

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): Build sets every component from kReportItems
TQuickReportImage::TQuickReportImage(const ResultChart& mainChart, const FormatSettings& fs)
    : mainChart_(mainChart),
      fs_(fs),
      band_(QSize(kBandWidth, kBandHeight)),
      spooler_(std::make_unique<TPrintSpooler>())
{
    // Has to come before Build, which reads the strip picture from these resources.
    InitPrintResources();
    Build();
}

// Defined here because deleting the spooler needs its complete class, which the header only
// declares.
TQuickReportImage::~TQuickReportImage() = default;

QString TQuickReportImage::ReportTitle()
{
    return QStringLiteral(" Aperçu avant impression");
}

// Full page mode matters to DeviceFor, which adds the 10 mm itself: were the painter to start at
// the margins, the band would sit 20 mm from the paper's edge.
QPageLayout TQuickReportImage::PageLayout()
{
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    // The band is placed at the margins by the report itself; the picture
    // strip runs past the bottom margin.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void TQuickReportImage::Build()
{
    for (const TQRItemRow& row : kReportItems) {
        const QString name = QLatin1String(row.Name);
        const QRect bounds(row.Left, row.Top, row.Width, row.Height);
        switch (row.Kind) {
        case qkLabel: {
            auto* label = band_.Add(std::make_unique<TQRLabel>(name, bounds, QString::fromUtf8(row.Caption),
                                                               row.FontSize, row.Alignment, row.Bold));
            label->SetAutoSize(row.AutoSize);
            label->SetFontColor(ToQColor(row.FontColor));
            label->SetColor(ToQColor(row.Color));
            break;
        }
        case qkShape:
            band_.Add(std::make_unique<TQRShape>(name, bounds));
            break;
        case qkImage:
            QRImage1 = band_.Add(std::make_unique<TQRImage>(name, bounds));
            QRImage1->SetCenter(true);
            QRImage1->SetPicture(StripPicture());
            break;
        case qkChart:
            QRChart1 = band_.Add(std::make_unique<TQRChart>(name, bounds, fs_));
            break;
        case qkRemarks:
            QRLabel36 = band_.Add(std::make_unique<TQRRemarks>(name, bounds, QString(), row.FontSize));
            break;
        }
    }
    const auto label = [this](const char* name) {
        for (const auto& item : band_.Items())
            if (item->Name() == QLatin1String(name))
                return static_cast<TQRLabel*>(item.get());
        return static_cast<TQRLabel*>(nullptr);
    };
    // The value labels that every print fills.
    QRLabel2 = label("QRLabel2");
    QRLabel3 = label("QRLabel3");
    QRLabel4 = label("QRLabel4");
    QRLabel5 = label("QRLabel5");
    QRLabel25 = label("QRLabel25");
    for (std::size_t i = 0; i < kValueRowCount; ++i) {
        label(kReportValueLabels[i].Caption)->SetCaption(QString::fromUtf8(ValueRows()[i].Row().Label));
        ValueLabels[i] = label(kReportValueLabels[i].Value);
        UnitLabels[i] = label(kReportValueLabels[i].Unit);
    }
    // The names: whole, however long.
    QRLabel2->SetFitsName(true);
    QRLabel3->SetFitsName(true);
}

void TQuickReportImage::SetFieldTexts(const PatientIdentity& identity, const LipidFieldTexts& texts)
{
    QRLabel2->SetCaption(QString::fromStdString(identity.Surname));
    QRLabel3->SetCaption(QString::fromStdString(identity.FirstName));
    QRLabel4->SetCaption(QString::fromStdString(identity.BirthDate));
    QRLabel5->SetCaption(QString::fromStdString(identity.ExamDate));
    QRLabel25->SetCaption(QString::fromStdString(identity.Sex));
    // An empty value says why, without a unit.
    for (std::size_t i = 0; i < kValueRowCount; ++i) {
        const TValueRowTexts shown = ValueRowTexts(ValueRows()[i], texts);
        ValueLabels[i]->SetCaption(FromAnsi(shown.Value));
        UnitLabels[i]->SetCaption(FromAnsi(shown.Unit));
    }
    // The remarks of the measured values shown, when an alert applies.
    QStringList remarks;
    if (const std::optional<TLipidValues> values = LipidValuesOf(texts, fs_))
        for (const std::string& line : RemarkLines(EvaluatePanel(*values, identity.Risk), fs_))
            remarks << FromAnsi(line);
    QRLabel36->SetCaption(remarks.join(u'\n'));
    static_cast<TQRRemarks*>(QRLabel36)->Fit();
}

void TQuickReportImage::QuickRepNeedData(bool& moreData)
{
    (void)moreData;  // as the engine set it
    CopyChartToReport(mainChart_, *QRChart1);
}

void TQuickReportImage::PaintPage(QPainter& painter)
{
    const TQRDevice device = DeviceFor(painter);
    bool moreData = true;
    QuickRepNeedData(moreData);  // leaves the flag as it is
    band_.Print(device);
    // This second request copies the chart again after the band is painted, so it no longer
    // affects this page.
    moreData = false;
    QuickRepNeedData(moreData);
}

void TQuickReportImage::PrintTo(QPagedPaintDevice& device)
{
    // The layout must be set before the painter begins, as it decides the size of the first page.
    device.setPageLayout(PageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        Fail(QStringLiteral("L'impression a échoué : la page n'a pas pu être préparée."));
    PaintPage(painter);
    // Ended by hand because the painter's destructor could not report a failure.
    if (!painter.end())
        Fail(QStringLiteral("L'impression a échoué : la page n'a pas pu être écrite."));
}

QImage TQuickReportImage::RenderPage(int dotsPerInch)
{
    const QSize size = PageLayout().fullRectPixels(dotsPerInch).size();
    QImage image(size, QImage::Format_RGB32);
    // DeviceFor reads the resolution back from the image, so it must be set before painting. 96
    // dpi becomes 3780 dots per metre, which reads back as 96 and gives a scale of 1.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter);
    // Ends the painting before the image is handed back, so that no painter is still active on it.
    painter.end();
    return image;
}

QString TQuickReportImage::Print()
{
    if (printing_)
        Fail(QStringLiteral("Une impression est déjà en cours."));
    QString printer = spooler_->DefaultPrinter();
    if (printer.isEmpty())
        Fail(NoPrinterMessage(spooler_->ServiceAnswers()));

    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(printing_);

    // The page goes to the queue as a PDF file, the form CUPS takes.
    QTemporaryDir folder;
    if (!folder.isValid())
        Fail(QStringLiteral("L'impression a échoué : %1").arg(folder.errorString()));
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    {
        // Copies, sides and paper go to the queue with the job.
        QPdfWriter page(file);
        page.setResolution(kPrintDotsPerInch);
        page.setTitle(ReportTitle());
        page.setCreator(QString::fromLatin1(kProgramTitle));
        PrintTo(page);
    }
    spooler_->Submit(printer, file, ReportTitle(), Copies());
    return printer;
}

void TQuickReportImage::SetSpooler(std::unique_ptr<TPrintSpooler> spooler)
{
    // A null argument brings back the standard spooler, so Print can use the pointer unchecked.
    spooler_ = spooler ? std::move(spooler) : std::make_unique<TPrintSpooler>();
}

// Only the chart inside the item is replaced; its place, size and format settings stay those of
// the template.
void CopyChartToReport(const ResultChart& source, TQRChart& report)
{
    // Title, look and every series with its points; the old series go.
    ResultChart::CopyChart(source, report.Chart());
}
