#include "app/Impression.h"

#include <cstring>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "app/sheet/AnsiText.h"
#include "app/PrintSpooler.h"
#include "app/sheet/ChartPainter.h"
#include "platform/Bitmap.h"
#include "platform/Exception.h"

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void InitPrintResources()
{
    // The strip picture lives in a static library; naming it here makes the
    // linker keep it.
    Q_INIT_RESOURCE(print);
}

namespace {

constexpr double kMarginMm = 10;
constexpr int kBandWidth = 718;
constexpr int kBandHeight = 1082;
const QColor kOrange(255, 128, 0);

[[noreturn]] void Fail(const QString& message)
{
    throw Exception(ToAnsi(message));
}

// The decoded pixels of a JPEG picture, for painting.
QImage ToQImage(const TJPEGImage& picture)
{
    if (picture.Empty())
        return {};
    const TBitmap bitmap = picture.ToBitmap();   // 24 bits: blue, green, red
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()) * 3);
    return image;
}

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

QRectF TQRDevice::Map(const QRectF& layout) const
{
    return QRectF(Origin.x() + layout.x() * ScaleX, Origin.y() + layout.y() * ScaleY,
                  layout.width() * ScaleX, layout.height() * ScaleY);
}

// Labels

TQRLabel::TQRLabel(QString name, const QRect& bounds, QString caption, double fontSize,
                   TAlignment alignment, bool bold)
    : TQRPrintable(std::move(name), bounds),
      caption_(std::move(caption)),
      fontSize_(fontSize),
      alignment_(alignment),
      bold_(bold)
{
}

void TQRLabel::Print(const TQRDevice& device) const
{
    QPainter& p = device.Painter;
    p.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(fontSize_);
    font.setBold(bold_);
    p.setFont(font);   // resolved for the device: points become its pixels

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
    p.drawText(box, horizontal | Qt::AlignTop | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces,
               caption_);
    p.restore();
}

void TQRShape::Print(const TQRDevice& device) const
{
    device.Painter.fillRect(device.Map(QRectF(Bounds())), brush_);
}

// Pictures

void TQRImage::SetPicture(const TJPEGImage& picture)
{
    QImage pixels = ToQImage(picture);
    picture_ = picture;
    pixels_ = std::move(pixels);
}

QRectF TQRImage::PictureBounds() const
{
    const QRectF frame(Bounds());
    if (stretch_ || pixels_.isNull())
        return frame;
    const QSizeF size(pixels_.width(), pixels_.height());
    if (!center_)
        return QRectF(frame.topLeft(), size);
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void TQRImage::Print(const TQRDevice& device) const
{
    if (pixels_.isNull())
        return;
    QPainter& p = device.Painter;
    p.save();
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
    p.translate(box.topLeft());
    p.scale(device.ScaleX, device.ScaleY);
    PaintChart(p, QRectF(0, 0, Bounds().width(), Bounds().height()), chart_, fs_);
    p.restore();
}

// The band

const TQRPrintable* TQRBand::FindItem(const QString& name) const
{
    for (const auto& item : items_)
        if (item->Name() == name)
            return item.get();
    return nullptr;
}

void TQRBand::Print(const TQRDevice& device) const
{
    device.Painter.fillRect(device.Map(QRectF(QPointF(), QSizeF(size_))), Qt::white);
    for (const auto& item : items_)
        item->Print(device);
}

// The report

TQuickReportImage::TQuickReportImage(const ResultChart& mainChart, const FormatSettings& fs)
    : mainChart_(mainChart),
      fs_(fs),
      band_(QSize(kBandWidth, kBandHeight)),
      spooler_(std::make_unique<TPrintSpooler>())
{
    InitPrintResources();
    Build();
}

TQuickReportImage::~TQuickReportImage() = default;

QString TQuickReportImage::ReportTitle()
{
    return QStringLiteral(" Aperçu avant impression");
}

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
    using L = TQRLabel;
    auto label = [this](const char* name, QRect bounds, const QString& caption, double size,
                        L::TAlignment align = L::taLeftJustify, bool bold = false) {
        return band_.Add(std::make_unique<L>(QString::fromLatin1(name), bounds, caption, size, align, bold));
    };
    auto shape = [this](const char* name, QRect bounds) {
        return band_.Add(std::make_unique<TQRShape>(QString::fromLatin1(name), bounds));
    };

    QRImage1 = band_.Add(std::make_unique<TQRImage>(QStringLiteral("QRImage1"), QRect(0, 0, 142, 1079)));
    QRImage1->SetCenter(true);
    QRImage1->SetPicture(StripPicture());
    QRShape3 = shape("QRShape3", QRect(176, 32, 513, 2));
    QRLabel1 = label("QRLabel1", QRect(247, 40, 369, 37), QStringLiteral("Evaluer le LDL cholestérol"),
                     24, L::taCenter);
    QRLabel1->SetAutoSize(true);
    QRShape1 = shape("QRShape1", QRect(176, 82, 513, 2));

    // Identity rows: caption at x 184, value right-aligned up to x 681.
    struct Row {
        TQRLabel** caption;
        const char* captionName;
        const char* text;
        TQRLabel** value;
        const char* valueName;
        int valueLeft, valueWidth;
    };
    const Row identity[] = {
        {&QRLabel14, "QRLabel14", "Nom", &QRLabel2, "QRLabel2", 448, 233},
        {&QRLabel15, "QRLabel15", "Prénom", &QRLabel3, "QRLabel3", 448, 233},
        {&QRLabel16, "QRLabel16", "Date de naissance", &QRLabel4, "QRLabel4", 480, 201},
        {&QRLabel17, "QRLabel17", "Date de l' examen", &QRLabel5, "QRLabel5", 480, 201},
        {&QRLabel20, "QRLabel20", "Sexe", &QRLabel25, "QRLabel25", 480, 201},
    };
    int top = 119;
    for (const Row& row : identity) {
        *row.caption = label(row.captionName, QRect(184, top, 201, 19), QString::fromUtf8(row.text), 12);
        top += 24;
    }
    top = 119;
    for (const Row& row : identity) {
        // The template's placeholder; every print overwrites it.
        *row.value = label(row.valueName, QRect(row.valueLeft, top, row.valueWidth, 20),
                           QStringLiteral("Nom"), 12, L::taRightJustify, true);
        top += 24;
    }

    QRChart1 = band_.Add(std::make_unique<TQRChart>(QStringLiteral("QRChart1"), QRect(208, 240, 457, 337), fs_));

    // Value rows: caption at x 184, value right-aligned up to x 651, unit.
    struct ValueRow {
        TQRLabel** caption;
        const char* captionName;
        const char* text;
        TQRLabel** value;
        const char* valueName;
        TQRLabel** unit;
        const char* unitName;
    };
    const ValueRow values[] = {
        {&QRLabel26, "QRLabel26", "Cholestérol total", &QRLabel6, "QRLabel6", &QRLabel24, "QRLabel24"},
        {&QRLabel21, "QRLabel21", "Cholestérol HDL", &QRLabel7, "QRLabel7", &QRLabel28, "QRLabel28"},
        {&QRLabel27, "QRLabel27", "Triglycérides", &QRLabel8, "QRLabel8", &QRLabel29, "QRLabel29"},
        {&QRLabel32, "QRLabel32", "Apolipoprotéines B", &QRLabel33, "QRLabel33", &QRLabel34, "QRLabel34"},
        {&QRLabel22, "QRLabel22", "Cholestérol VLDL", &QRLabel10, "QRLabel10", &QRLabel30, "QRLabel30"},
        {&QRLabel23, "QRLabel23", "Cholestérol LDL Friedewald", &QRLabel12, "QRLabel12", &QRLabel31, "QRLabel31"},
        {&QRLabel9, "QRLabel9", "Cholestérol LDL Planella", &QRLabel18, "QRLabel18", &QRLabel35, "QRLabel35"},
    };
    for (int pass = 0; pass < 3; ++pass) {
        top = 591;
        for (const ValueRow& row : values) {
            if (pass == 0) {
                const int width = row.caption == &QRLabel23 ? 209 : 201;
                *row.caption = label(row.captionName, QRect(184, top, width, 19), QString::fromUtf8(row.text), 12);
            } else if (pass == 1) {
                *row.value = label(row.valueName, QRect(586, top, 65, 20), QStringLiteral("Nom"), 12,
                                   L::taRightJustify, true);
            } else {
                *row.unit = label(row.unitName, QRect(656, top, 25, 20), QStringLiteral("g/l"), 12,
                                  L::taRightJustify);
            }
            top += 24;
        }
    }

    QRLabel19 = label("QRLabel19", QRect(176, 783, 513, 34), QStringLiteral("Remarques"), 20, L::taCenter);
    QRLabel19->SetFontColor(Qt::white);
    QRLabel19->SetColor(kOrange);
    QRLabel11 = label("QRLabel11", QRect(176, 998, 513, 19),
                      QStringLiteral("Conçu et réalisé par le Docteur Camille Exemple"), 12, L::taCenter);
    QRLabel13 = label("QRLabel13", QRect(176, 1020, 513, 19),
                      QStringLiteral("Version 3.0 - Tous droits réservés"), 12, L::taCenter);
}

void TQuickReportImage::SetFieldTexts(const PatientIdentity& identity, const LipidFieldTexts& texts)
{
    QRLabel2->SetCaption(FromAnsi(identity.Surname));
    QRLabel3->SetCaption(FromAnsi(identity.FirstName));
    QRLabel4->SetCaption(FromAnsi(identity.BirthDate));
    QRLabel5->SetCaption(FromAnsi(identity.ExamDate));
    QRLabel25->SetCaption(FromAnsi(identity.Sex));
    QRLabel6->SetCaption(FromAnsi(texts.CT));
    QRLabel7->SetCaption(FromAnsi(texts.HDL));
    QRLabel8->SetCaption(FromAnsi(texts.TG));
    QRLabel10->SetCaption(FromAnsi(texts.VLDL));
    QRLabel12->SetCaption(FromAnsi(texts.LDL));
    QRLabel18->SetCaption(FromAnsi(texts.PLAN));
    QRLabel33->SetCaption(FromAnsi(texts.APOB));
}

void TQuickReportImage::QuickRepNeedData(bool& moreData)
{
    (void)moreData;   // as the engine set it
    CopyChartToReport(mainChart_, *QRChart1);
}

void TQuickReportImage::PaintPage(QPainter& painter)
{
    const TQRDevice device = DeviceFor(painter);
    bool moreData = true;
    QuickRepNeedData(moreData);
    if (!moreData)
        return;
    band_.Print(device);
    moreData = false;
    QuickRepNeedData(moreData);
}

void TQuickReportImage::PrintTo(QPagedPaintDevice& device)
{
    device.setPageLayout(PageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        Fail(QStringLiteral("L'impression a échoué : la page n'a pas pu être préparée."));
    PaintPage(painter);
    if (!painter.end())
        Fail(QStringLiteral("L'impression a échoué : la page n'a pas pu être écrite."));
}

QImage TQuickReportImage::RenderPage(int dotsPerInch)
{
    const QSize size = PageLayout().fullRectPixels(dotsPerInch).size();
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter);
    painter.end();
    return image;
}

void TQuickReportImage::Print()
{
    if (printing_)
        Fail(QStringLiteral("Une impression est déjà en cours."));
    const QString printer = spooler_->DefaultPrinter();
    if (printer.isEmpty())
        Fail(QStringLiteral("Aucune imprimante n'est disponible."));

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
        page.setResolution(1200);
        page.setTitle(ReportTitle());
        page.setCreator(QStringLiteral("VALORIX 3.0"));
        PrintTo(page);
    }
    spooler_->Submit(printer, file, ReportTitle(), Copies());
}

void TQuickReportImage::SetSpooler(std::unique_ptr<TPrintSpooler> spooler)
{
    spooler_ = spooler ? std::move(spooler) : std::make_unique<TPrintSpooler>();
}

void CopyChartToReport(const ResultChart& source, TQRChart& report)
{
    // Title, look and every series with its points; the old series go.
    ResultChart::CopyChart(source, report.Chart());
}
