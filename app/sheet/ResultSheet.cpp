#include "app/sheet/ResultSheet.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include <QFile>

#include "app/sheet/Captions.h"
#include "app/sheet/ChartPicture.h"
#include "app/sheet/ChartVectors.h"
#include "app/sheet/NameFit.h"
#include "app/sheet/SheetFonts.h"
#include "app/sheet/SheetText.h"
#include "assessment/ResultTable.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfEmbeddedFont.h"
#include "pdf/PdfStreams.h"
#include "platform/Color.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "report/PRDrawing.h"
#include "report/PRSafeFile.h"

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void InitSheetResources()
{
    // The banner lives in a static library; naming it makes the linker keep it.
    Q_INIT_RESOURCE(sheet);
}

namespace {

enum TSheetItemKind { skLabel, skJpegImage, skRect };

// One item of the template, as it is stored. Label texts are UTF-8 here and
// Windows-1252 in the items.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): rows of kSheetItems, which give every field
struct TSheetItem {
    // Decides which fields the constructor reads: a label uses the font fields, Alignment, Color
    // and Text, a picture only Stretch, a rectangle only Color, besides the name and bounds.
    TSheetItemKind Kind;
    const char* Name;
    // Value rows lie 24 units apart, from 592 to 736. A right-aligned value box ends at 584 + 65 =
    // 649, three units before its unit's box at 652, so the two columns move together.
    int Left, Top, Width, Height;  // relative to the layout panel
    int FontSize = 0;              // labels
    bool Bold = false;
    TAlignment Alignment = taLeftJustify;
    TColor Color = clBlack;  // a label's text, a rectangle's fill
    const char* Text = "";   // a label's stored caption
    bool Stretch = true;     // pictures
};

TSheetItem Label(const char* name, int left, int top, int width, int height, int size, bool bold,
                 TAlignment alignment, const char* text, TColor color = clBlack)
{
    return {skLabel, name, left, top, width, height, size, bold, alignment, color, text, true};
}

TSheetItem Picture(const char* name, int left, int top, int width, int height, bool stretch)
{
    return {skJpegImage, name, left, top, width, height, 0, false, taLeftJustify, clBlack, "", stretch};
}

TSheetItem Bar(const char* name, int left, int top, int width, int height, TColor fill)
{
    return {skRect, name, left, top, width, height, 0, false, taLeftJustify, fill, "", true};
}

constexpr TAlignment L = taLeftJustify;
constexpr TAlignment R = taRightJustify;
constexpr TAlignment C = taCenter;

// The items of PRLayoutPanel1 in child order: they print in this order. The
// value rows' captions and units are set from their rows (kSheetValueLabels).
const TSheetItem kSheetItems[] = {
    Label("PRLabel1", 176, 998, 513, 19, 16, false, C, caption::kCredit),
    Label("PRLabel2", 176, 1020, 513, 19, 16, false, C,
          "Version 3.0 - © Camille Exemple, tous droits réservés"),
    Label("PRLabel3", 184, 119, 201, 19, 16, false, L, caption::kSurname),
    Label("PRLabel9", 476, 119, 201, 19, 16, true, R, "Nom"),
    Label("PRLabel11", 476, 143, 201, 19, 16, true, R, "Prénom"),
    Label("PRLabel12", 476, 167, 201, 19, 16, true, R, "Date de naissance"),
    Label("PRLabel13", 476, 191, 201, 19, 16, true, R, "Date de l' examen"),
    Label("PRLabel59", 584, 616, 65, 19, 16, true, R, "Norm "),
    Label("PRLabel61", 584, 640, 65, 19, 16, true, R, "Norm "),
    Label("PRLabel65", 584, 712, 65, 19, 16, true, R, "Norm "),
    Label("PRLabel69", 584, 664, 65, 19, 16, true, R, "Norm "),
    Label("PRLabel72", 584, 688, 65, 19, 16, true, R, "Norm "),
    Label("PRLabel4", 184, 143, 201, 19, 16, false, L, caption::kFirstName),
    Label("PRLabel5", 184, 167, 201, 19, 16, false, L, caption::kBirthDate),
    Label("PRLabel6", 184, 191, 201, 19, 16, false, L, caption::kExamDate),
    Picture("PRJpegImage1", 170, 248, 526, 329, true),
    Label("PRLabel41", 176, 44, 513, 37, 26, false, C, caption::kHeading),
    Picture("PRJpegImage3", 0, 0, 142, 1074, false),
    Bar("PRRect1", 176, 32, 513, 3, clBlack),
    Bar("PRRect3", 176, 82, 513, 3, clBlack),
    Label("PRLabel16", 184, 215, 201, 19, 16, false, L, caption::kSex),
    Label("PRLabel17", 476, 215, 201, 19, 16, true, R, "Sexe"),
    Label("PRLabel10", 184, 592, 201, 19, 16, false, L, ""),
    Label("PRLabel8", 184, 616, 201, 19, 16, false, L, ""),
    Label("PRLabel14", 184, 640, 201, 19, 16, false, L, ""),
    Label("PRLabel15", 184, 664, 201, 19, 16, false, L, ""),
    Label("PRLabel18", 184, 688, 201, 19, 16, false, L, ""),
    Label("PRLabel19", 184, 712, 201, 19, 16, false, L, ""),
    Label("PRLabel20", 652, 592, 25, 19, 16, false, R, ""),
    Label("PRLabel21", 652, 616, 25, 19, 16, false, R, ""),
    Label("PRLabel22", 652, 640, 25, 19, 16, false, R, ""),
    Label("PRLabel23", 652, 664, 25, 19, 16, false, R, ""),
    Label("PRLabel24", 652, 688, 25, 19, 16, false, R, ""),
    Label("PRLabel25", 652, 712, 25, 19, 16, false, R, ""),
    Bar("PRRect4", 176, 784, 513, 35, caption::kRemarksBand),
    Label("PRLabel26", 192, 786, 481, 32, 26, false, C, caption::kRemarks, clWhite),
    Label("PRLabel27", 184, 736, 201, 19, 16, false, L, ""),
    Label("PRLabel28", 652, 736, 25, 19, 16, false, R, ""),
    Label("PRLabel29", 584, 736, 65, 19, 16, true, R, "Norm "),
    Label("PRLabel7", 584, 592, 65, 19, 16, true, R, "Norm "),
};

// The labels of the identity's texts: surname, first name, birth date, exam
// date, sex.
constexpr const char* kIdentityLabels[] = {"PRLabel9", "PRLabel11", "PRLabel12", "PRLabel13", "PRLabel17"};

// The value rows' labels, in the order of ValueRows(): caption, value, unit.
struct TSheetValueLabels {
    const char* Caption;
    const char* Value;
    const char* Unit;
};
constexpr TSheetValueLabels kSheetValueLabels[] = {
    {"PRLabel10", "PRLabel7", "PRLabel20"},  {"PRLabel8", "PRLabel59", "PRLabel21"},
    {"PRLabel14", "PRLabel61", "PRLabel22"}, {"PRLabel15", "PRLabel69", "PRLabel23"},
    {"PRLabel18", "PRLabel72", "PRLabel24"}, {"PRLabel19", "PRLabel65", "PRLabel25"},
    {"PRLabel27", "PRLabel29", "PRLabel28"},
};
static_assert(std::size(kSheetValueLabels) == kValueRowCount);

}  // namespace

std::vector<std::uint8_t> SheetBannerBytes()
{
    // Has to run before QFile looks the path up, or the resource may not be registered yet.
    InitSheetResources();
    QFile file(QStringLiteral(":/sheet/sheet-banner.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(cp1252::FromUtf8("Le bandeau de la fiche de résultats est introuvable"));
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

TResultSheet::TResultSheet()
{
    // Names outside Windows-1252 and the archival form print in embedded fonts.
    RegisterEmbeddedFontClasses();
    PRPage1 = owner_.MakeComponent<TPRPage>("PRPage1");
    // The page lies outside the main window's visible area.
    PRPage1->SetBounds(800, 232, kSheetWidth, kSheetHeight);
    PRPage1->SetMarginTop(32);
    PRPage1->SetMarginLeft(32);
    PRPage1->SetMarginRight(32);
    PRPage1->SetMarginBottom(20);

    PRLayoutPanel1 = owner_.MakeComponent<TPRLayoutPanel>("PRLayoutPanel1");
    PRLayoutPanel1->SetParent(PRPage1);
    PRLayoutPanel1->SetAlign(alClient);

    for (const TSheetItem& row : kSheetItems) {
        TPRItem* item = nullptr;
        switch (row.Kind) {
        case skLabel: {
            auto* label = owner_.MakeComponent<TPRLabel>(row.Name);
            label->SetFontName(fnArial);
            label->SetFontSize(static_cast<float>(row.FontSize));
            label->SetFontBold(row.Bold);
            label->SetFontColor(row.Color);
            label->SetAlignment(row.Alignment);
            label->SetCaption(cp1252::FromUtf8(row.Text));
            item = label;
            break;
        }
        case skJpegImage: {
            auto* image = owner_.MakeComponent<TPRJpegImage>(row.Name);
            image->SetSharedImage(true);
            image->SetStretch(row.Stretch);
            item = image;
            break;
        }
        case skRect: {
            auto* rect = owner_.MakeComponent<TPRRect>(row.Name);
            rect->SetLineStyle(psClear);
            rect->SetFillColor(row.Color);
            item = rect;
            break;
        }
        }
        item->SetParent(PRLayoutPanel1);
        item->SetBounds(row.Left, row.Top, row.Width, row.Height);
    }
    for (std::size_t i = 0; i < kValueRowCount; ++i) {
        const TResultRow& row = ValueRows()[i].Row();
        Label(kSheetValueLabels[i].Caption).SetCaption(cp1252::FromUtf8(row.Label));
        Label(kSheetValueLabels[i].Unit).SetCaption(cp1252::FromUtf8(row.Unit));
    }
    PRJpegImage1 = static_cast<TPRJpegImage*>(owner_.FindComponent("PRJpegImage1"));
    PRJpegImage3 = static_cast<TPRJpegImage*>(owner_.FindComponent("PRJpegImage3"));
    // Joins the panel only while it holds a chart in vectors.
    PRChartDrawing = owner_.MakeComponent<TPRDrawing>("PRChartDrawing");
    PRChartDrawing->SetBounds(PRJpegImage1->Left(), PRJpegImage1->Top(), PRJpegImage1->Width(),
                              PRJpegImage1->Height());

    TJPEGImage banner;
    banner.LoadFromBytes(SheetBannerBytes());
    PRJpegImage3->SetPicture(TPicture(banner));

    // Information texts empty, no outlines, no viewer preferences.
    PReport1 = owner_.MakeComponent<TPReport>("PReport1");
    AssignRoles();
}

void TResultSheet::AssignRoles()
{
    TPRStructNode& document = PRPage1->Structure();
    const auto item = [this](const char* name) { return static_cast<TPRItem*>(owner_.FindComponent(name)); };
    item("PRLabel41")->SetStructNode(&document.Add("H1"));

    // One row for each label that receives a field text: the label on its
    // left is its header, the one on its right its unit. Gives the TD of
    // each row.
    const auto table = [&](const auto& names) {
        std::vector<TPRStructNode*> cells;
        TPRStructNode& rows = document.Add("Table");
        for (const char* name : names) {
            TPRItem* value = item(name);
            TPRItem* header = nullptr;
            TPRItem* unit = nullptr;
            for (TPRControl* control : PRLayoutPanel1->Controls())
                if (auto* label = dynamic_cast<TPRLabel*>(control);
                    label && label != value && label->Top() == value->Top())
                    (label->Left() < value->Left() ? header : unit) = label;
            TPRStructNode& row = rows.Add("TR");
            TPRStructNode& cell = row.Add("TH");
            cell.AddAttribute("Table", "Scope", "Row");
            if (header)
                header->SetStructNode(&cell);
            TPRStructNode& data = row.Add("TD");
            cells.push_back(&data);
            if (!unit) {
                value->SetStructNode(&data);
                continue;
            }
            // The unit prints before some values: each has an element of
            // its own, so that the value still reads first.
            value->SetStructNode(&data.Add("Span"));
            unit->SetStructNode(&data.Add("Span"));
        }
        return cells;
    };
    table(kIdentityLabels);
    figure_ = &document.Add("Figure");
    PRJpegImage1->SetStructNode(figure_);
    PRChartDrawing->SetStructNode(figure_);
    std::vector<const char*> values;
    for (const TSheetValueLabels& labels : kSheetValueLabels)
        values.push_back(labels.Value);
    valueCells_ = table(values);
    Label("PRLabel26").SetStructNode(&document.Add("H2"));

    for (const char* name : {"PRLabel1", "PRLabel2"})
        item(name)->SetArtifact(arFooter);
    for (const char* name : {"PRJpegImage3", "PRRect1", "PRRect3", "PRRect4"})
        item(name)->SetArtifact(arLayout);
}

// Finds a label by its template name. The cast gives null for a missing component and also for one
// of another type, such as PRRect1, and both throw instead of returning a bad reference.
TPRLabel& TResultSheet::Label(std::string_view name) const
{
    auto* label = dynamic_cast<TPRLabel*>(owner_.FindComponent(name));
    if (!label)
        throw EInvalidOperation("no label " + std::string(name) + " on the result sheet");
    return *label;
}

namespace {

// The names' labels and the labels of their second lines, made when a name
// first needs two.
struct TNameRow {
    const char* Name;
    const char* SecondLine;
};
constexpr TNameRow kNameRows[] = {{"PRLabel9", "PRLabel95"}, {"PRLabel11", "PRLabel96"}};

const TSheetItem& ItemRow(std::string_view name)
{
    return *std::find_if(std::begin(kSheetItems), std::end(kSheetItems),
                         [name](const TSheetItem& row) { return row.Name == name; });
}

}  // namespace

void TResultSheet::SetNameText(std::string_view name, const std::string& utf8)
{
    // As the template has it, which is what a name that fits prints with.
    const TSheetItem& row = ItemRow(name);
    TPRLabel& label = Label(name);
    label.SetFontSize(static_cast<float>(row.FontSize));
    label.SetBounds(row.Left, row.Top, row.Width, row.Height);
    SetLabelText(label, utf8);
    const char* secondName =
        std::find_if(std::begin(kNameRows), std::end(kNameRows), [name](const TNameRow& r) {
            return r.Name == name;
        })->SecondLine;
    auto* second = dynamic_cast<TPRLabel*>(owner_.FindComponent(secondName));
    if (second)
        second->SetCaption(std::string());
    if (label.GetTextWidth() <= static_cast<float>(row.Width))
        return;

    const auto measure = [&label](const QString& text) {
        SetLabelText(label, text.toStdString());
        return static_cast<double>(label.GetTextWidth());
    };
    const TNameLayout fit = FitName(QString::fromStdString(utf8), row.Width, row.FontSize, measure);
    // The baseline where the template's size puts it, or the two lines
    // half a row above and below it.
    const double baseline = row.Top + 0.85 * row.FontSize;
    const double half = fit.Lines.size() > 1 ? kTwoLinePitch * row.FontSize / 2 : 0;
    const auto place = [&](TPRLabel& line, const QString& text, double at) {
        line.SetFontSize(static_cast<float>(fit.Size));
        SetLabelText(line, text.toStdString());
        const int top = static_cast<int>(std::lround(at - 0.85 * fit.Size));
        line.SetBounds(row.Left, top, row.Width, row.Height);
    };
    place(label, fit.Lines.front(), baseline - half);
    if (fit.Lines.size() < 2)
        return;
    if (!second) {
        second = owner_.MakeComponent<TPRLabel>(secondName);
        second->SetParent(PRLayoutPanel1);
        second->SetFontBold(row.Bold);
        second->SetAlignment(row.Alignment);
        second->SetFontColor(row.Color);
        // The name's second half reads on in the same cell.
        second->SetStructNode(label.StructNode());
    }
    place(*second, fit.Lines.back(), baseline + half);
}

void TResultSheet::SetFieldTexts(const PatientIdentity& identity, const LipidFieldTexts& texts)
{
    // A tagged sheet's title: the heading and whom it is about.
    title_ = caption::kHeadingTrimmed;
    std::string name = identity.Surname;
    if (!name.empty() && !identity.FirstName.empty())
        name += ' ';
    name += identity.FirstName;
    if (!name.empty())
        title_ += " - " + name;
    // The identity's texts choose their font here; a name too long for its
    // column is fitted.
    const std::string* identityTexts[] = {&identity.Surname, &identity.FirstName, &identity.BirthDate,
                                          &identity.ExamDate, &identity.Sex};
    static_assert(std::size(identityTexts) == std::size(kIdentityLabels));
    embedded_ = std::any_of(std::begin(identityTexts), std::end(identityTexts),
                            [](const std::string* text) { return PrintsEmbedded(*text); });
    // Before a name is measured in the embedded font.
    if (embedded_)
        CheckSheetFonts(true);
    for (std::size_t i = 0; i < std::size(kIdentityLabels); ++i) {
        const std::string_view name = kIdentityLabels[i];
        if (std::any_of(std::begin(kNameRows), std::end(kNameRows),
                        [name](const TNameRow& r) { return r.Name == name; }))
            SetNameText(name, *identityTexts[i]);
        else
            SetLabelText(Label(name), *identityTexts[i]);
    }
    // The values are the calculation's Windows-1252 texts and print in
    // Arial as they are; an empty one says why, without a unit.
    for (std::size_t i = 0; i < kValueRowCount; ++i) {
        const TValueRowTexts shown = ValueRowTexts(ValueRows()[i], texts);
        Label(kSheetValueLabels[i].Value).SetFontName(fnArial);
        Label(kSheetValueLabels[i].Value).SetCaption(shown.Value);
        TPRLabel& unit = Label(kSheetValueLabels[i].Unit);
        unit.SetCaption(shown.Unit);
        // A unit that prints nothing has no element of the structure: an
        // empty one would tell a screen reader nothing. It stays the cell's
        // last.
        if (shown.Unit.empty() && unit.StructNode()) {
            valueCells_[i]->Remove(unit.StructNode());
            unit.SetStructNode(nullptr);
        } else if (!shown.Unit.empty() && !unit.StructNode()) {
            unit.SetStructNode(&valueCells_[i]->Add("Span"));
        }
    }
}

// Only remembers the choice; Compose hands it to each document it opens, so a later call does not
// change bytes already composed.
void TResultSheet::SetArchival(bool value)
{
    archival_ = value;
}

void TResultSheet::SetChartDescription(std::string text)
{
    figure_->SetAlt(std::move(text));
}

std::string ChartAlternateText(const ResultChart& chart, const FormatSettings& fs)
{
    std::string text = cp1252::FromUtf8("Graphique");
    if (!chart.Verdict().empty())
        text += " : " + chart.Verdict();
    text += '.';
    const BarSeries& bars = chart.Bars();
    for (std::size_t i = 0; i < bars.Points.size(); ++i) {
        const ChartPoint& point = bars.Points[i];
        text += (i == 0 ? " " : " ; ") + point.Label + ' ' + FormatFloat(bars.MarksFormat, point.Value, fs) +
                " " + ResultRow("CT").Unit;  // every bar is in g/l
        if (point.Color == clDarkRed)
            text += cp1252::FromUtf8(" (élevé)");
    }
    if (!bars.Points.empty())
        text += '.';
    return text;
}

namespace {

// The remarks: under the band (PRRect4, bottom at 819) and above the credit
// line (PRLabel1, top at 998), as wide as the value rows, a label each line.
constexpr int kRemarksLeft = 184;
constexpr int kRemarksTop = 828;
constexpr int kRemarksBottom = 998;
constexpr int kRemarksWidth = 497;
// Names start at PRLabel80, above the template's highest, PRLabel72, so a lookup by name cannot
// mix the two up.
constexpr int kRemarksFirstNumber = 80;

// Their sizes, largest first: the font's and the distance of two lines. The
// first one at which every line fits prints: 11 lines at the first (the
// template's own), then 12, 13 and 15.
struct TRemarksSize {
    int Font, Line;
};
constexpr TRemarksSize kRemarksSizes[] = {{12, 15}, {11, 13}, {10, 12}, {9, 11}};

// Whether `count` lines of that size end above the credit line.
constexpr bool RemarksFit(std::size_t count, const TRemarksSize& size)
{
    return kRemarksTop + size.Line * static_cast<int>(count) + 4 <= kRemarksBottom;
}
static_assert(RemarksFit(11, kRemarksSizes[0]) && !RemarksFit(12, kRemarksSizes[0]));

}  // namespace

TPRLabel& TResultSheet::RemarkLabel(std::size_t i)
{
    while (remarks_.size() <= i) {
        auto* label = owner_.MakeComponent<TPRLabel>(
            "PRLabel" + std::to_string(kRemarksFirstNumber + static_cast<int>(remarks_.size())));
        label->SetFontName(fnArial);
        label->SetParent(PRLayoutPanel1);
        remarks_.push_back(label);
    }
    return *remarks_[i];
}

void TResultSheet::SetRemarks(const std::vector<std::string>& lines)
{
    // Wraps at blanks, measuring with the label that will print the line,
    // at the largest size at which every line fits.
    std::vector<std::string> printed;
    std::vector<std::size_t> remarkOf;  // of each printed line, its remark
    const auto wrap = [&](const TRemarksSize& size) {
        printed.clear();
        remarkOf.clear();
        for (const std::string& line : lines) {
            std::string current;
            std::size_t from = 0;
            while (from <= line.size()) {
                if (!RemarksFit(printed.size() + 1, size))
                    return false;
                const std::size_t blank = std::min(line.find(' ', from), line.size());
                const std::string word = line.substr(from, blank - from);
                std::string longer = current;
                if (!longer.empty())
                    longer += ' ';
                longer += word;
                // The lines are Windows-1252 and print in Arial: measured as
                // they are, with no conversion per word.
                TPRLabel& measure = RemarkLabel(printed.size());
                measure.SetFontSize(static_cast<float>(size.Font));
                measure.SetFontName(fnArial);
                measure.SetCaption(longer);
                if (!current.empty() && measure.GetTextWidth() > kRemarksWidth) {
                    printed.push_back(current);
                    remarkOf.push_back(static_cast<std::size_t>(&line - lines.data()));
                    current = word;
                } else {
                    current = longer;
                }
                from = blank + 1;
            }
            printed.push_back(current);
            remarkOf.push_back(static_cast<std::size_t>(&line - lines.data()));
        }
        return RemarksFit(printed.size(), size);
    };
    const TRemarksSize* chosen = nullptr;
    for (const TRemarksSize& size : kRemarksSizes)
        if (wrap(size)) {
            chosen = &size;
            break;
        }
    // Never over the credit lines, and never a remark left out.
    if (!chosen)
        throw EInvalidOperation(cp1252::FromUtf8("Les remarques ne tiennent pas sur la fiche de résultats."));
    // A remark's last line may have no label yet: it is never measured.
    if (!printed.empty())
        RemarkLabel(printed.size() - 1);
    for (std::size_t i = 0; i < remarks_.size(); ++i) {
        TPRLabel& label = *remarks_[i];
        label.SetFontSize(static_cast<float>(chosen->Font));
        label.SetBounds(kRemarksLeft, kRemarksTop + chosen->Line * static_cast<int>(i), kRemarksWidth,
                        chosen->Line + 4);
        SetLabelText(label, i < printed.size() ? cp1252::ToUtf8(printed[i]) : std::string());
    }

    // A tagged sheet lists the remarks, the lines of each one in one item;
    // without remarks there is no list.
    if (remarksList_)
        PRPage1->Structure().Remove(remarksList_);
    remarksList_ = nullptr;
    TPRStructNode* body = nullptr;
    for (std::size_t i = 0; i < remarks_.size(); ++i) {
        if (i >= printed.size()) {
            remarks_[i]->SetStructNode(nullptr);
            continue;
        }
        if (!remarksList_) {
            remarksList_ = &PRPage1->Structure().Add("L");
            remarksList_->AddAttribute("List", "ListNumbering", "None");
        }
        if (i == 0 || remarkOf[i] != remarkOf[i - 1])
            body = &remarksList_->Add("LI").Add("LBody");
        remarks_[i]->SetStructNode(body);
    }
}

namespace {

// Runs one half of the save; a failure that does not name the file yet
// gets the file's name in front of it.
template <typename Step>
auto Saving(const std::string& path, Step step)
{
    try {
        return step();
    } catch (const EFileError&) {
        throw;  // already names the file
    } catch (const Exception& e) {
        // The path is converted to Windows-1252 to match the message. That message is appended
        // after formatting, so a percent sign in it is never read as a placeholder.
        const std::string pattern = cp1252::FromUtf8("Impossible d'enregistrer le fichier %s : ");
        throw EFileError(FormatMessage(pattern, cp1252::FromUtf8(path)) + e.Message());
    }
}

}  // namespace

std::string TResultSheet::Compose(const std::string& path)
{
    // Before anything is written: missing or damaged fonts would print
    // boxes or nothing.
    CheckSheetFonts(archival_ || embedded_);
    PReport1->SetFileName(path);
    return Saving(path, [&] {
        PReport1->OpenDocument();
        TPdfDoc& doc = *PReport1->Document();
        doc.SetArchival(archival_);
        if (archival_) {
            doc.SetTagged(true);
            doc.GetRoot()->SetLang("fr-FR");
            doc.GetRoot()->SetViewerPreference({vpDisplayDocTitle});
            doc.GetInfo()->SetTitleText(title_);
        }
        PReport1->PrintPage(*PRPage1);
        // About the size of the last sheet, which the next one mostly is.
        TPdfMemoryStream bytes;
        bytes.Reserve(lastSize_ + lastSize_ / 8);
        PReport1->Document()->SaveToStream(bytes);
        lastSize_ = static_cast<std::size_t>(bytes.Size());
        PReport1->DiscardDocument();
        return bytes.Take();
    });
}

void TResultSheet::Save(const std::string& path, std::string_view bytes)
{
    Saving(path, [&] {
        TPRSafeFile file(path);
        file.Write(bytes);
        // Comes last, so a Write that throws skips it.
        file.Commit();
    });
}

void TResultSheet::Write(const std::string& path)
{
    // The argument is evaluated first, so a failure while composing leaves before Save creates its
    // TPRSafeFile.
    Save(path, Compose(path));
}

void FillSheet(TResultSheet& sheet, const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
               const PatientIdentity& identity, const LipidFieldTexts& texts, const FormatSettings& fs,
               TSheetChart chart)
{
    FillSheetChart(*sheet.PRJpegImage1, *sheet.PRChartDrawing, chart, chart1, chart2, imageCopy, fs);
    sheet.SetChartDescription(ChartAlternateText(chart1, fs));
    sheet.SetFieldTexts(identity, texts);
    const std::optional<TLipidValues> values = LipidValuesOf(texts, fs);
    sheet.SetRemarks(values ? RemarkLines(EvaluatePanel(*values, identity.Risk), fs)
                            : std::vector<std::string>());
}
