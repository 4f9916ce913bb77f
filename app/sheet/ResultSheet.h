#pragma once
// The PDF result sheet: the page template PRPage1 with its layout panel and
// forty items, the report component PReport1 that prints it into a file,
// and the copying of the field texts and the chart picture into it. Shared
// by the main window's "Exporter" command and by valorix-sheet.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QImage>

#include "app/sheet/SheetChartKind.h"
#include "assessment/LipidPanel.h"
#include "assessment/ResultChart.h"
#include "platform/FormatSettings.h"
#include "report/PReport.h"

class TPRDrawing;

// The page template's size and margins.
inline constexpr int kSheetWidth = 794;
inline constexpr int kSheetHeight = 1129;

class TResultSheet {
public:
    // Builds the template from its table of items, with the side banner in
    // PRJpegImage3 and no chart picture yet.
    TResultSheet();
    TResultSheet(const TResultSheet&) = delete;
    TResultSheet& operator=(const TResultSheet&) = delete;

    // The label of that name; EInvalidOperation when the template has none.
    TPRLabel& Label(std::string_view name) const;

    // Copies the identity's five texts (SetLabelText) and the seven value
    // rows' texts (ValueRowTexts, assessment/ResultTable.h) into their
    // labels; a text the sheet cannot show: ETextRefused. A surname or first
    // name too long for its column is fitted (app/sheet/NameFit.h), its
    // second line in PRLabel95 or PRLabel96, made the first time one is
    // needed.
    void SetFieldTexts(const PatientIdentity& identity, const LipidFieldTexts& texts);
    // Lists `lines` (Windows-1252) under the "Remarques" band, each wrapped
    // at words to the band's width, in labels made the first time they are
    // needed (PRLabel80 and on), at 12 points for up to 11 lines and smaller
    // for more, so that every line lies above the credit line; lines that
    // fit at no size throw EInvalidOperation rather than leave one out.
    // Without lines nothing prints there: the labels that stay are empty,
    // so the page is the template's own.
    void SetRemarks(const std::vector<std::string>& lines);
    // An archival sheet (PDF/A-2a and PDF/UA-1): its document embeds
    // Liberation Sans for the Arial labels too, at the same places
    // (TPdfDoc::SetArchival), and is tagged: the page's structure below, in
    // French, titled with the heading and the patient's name.
    bool Archival() const { return archival_; }
    void SetArchival(bool value);
    // The chart's alternate description in a tagged sheet (Windows-1252):
    // ChartAlternateText of the chart the picture shows.
    void SetChartDescription(std::string text);

    // Prints the template into the file `path` (a file-system path): sets
    // PReport1's FileName, opens a document, prints PRPage1 and saves. An
    // earlier file of that name is replaced only by a complete new one. On
    // failure an EFileError whose French message names the file.
    void Write(const std::string& path);
    // The two halves of Write, for a program that saves a sheet in another
    // thread than the one that prints it: Compose prints the template into a
    // document held in memory and returns the file's bytes (`path` names the
    // file in a message); Save writes such bytes to `path` as Write does.
    // Each fails as Write does; Compose first checks the fonts the sheet
    // needs (CheckSheetFonts, app/sheet/SheetFonts.h).
    std::string Compose(const std::string& path);
    static void Save(const std::string& path, std::string_view bytes);

    // Components; all owned by the sheet.
    TPRPage* PRPage1;
    TPRLayoutPanel* PRLayoutPanel1;
    TPRJpegImage* PRJpegImage1;  // the chart picture
    TPRJpegImage* PRJpegImage3;  // the side banner
    TPRDrawing* PRChartDrawing;  // the chart in vectors, in the picture's place; off the page by default
    TPReport* PReport1;

private:
    void SetNameText(std::string_view name, const std::string& utf8);
    // Gives every item its role in the page's structure, in reading order:
    // the heading (H1), the identity's rows and the values' rows as two
    // tables of a header (TH) and its value (TD, the unit after the value),
    // the chart (Figure) between them as on the page, "Remarques" (H2) and
    // the remarks as a list (L); the banner, the rules, the band and the
    // credit lines are artifacts.
    void AssignRoles();

    TComponent owner_;
    // The remarks' label of line `i` (PRLabel80 and on), made when first needed.
    TPRLabel& RemarkLabel(std::size_t i);
    std::vector<TPRLabel*> remarks_;  // owned by owner_
    bool archival_ = false;
    std::size_t lastSize_ = 0;                // of the last file composed
    bool embedded_ = false;                   // an identity text prints in the embedded font
    std::string title_;                       // UTF-8, for a tagged sheet
    TPRStructNode* figure_ = nullptr;         // owned by PRPage1's structure
    TPRStructNode* remarksList_ = nullptr;    // as figure_
    std::vector<TPRStructNode*> valueCells_;  // the TD of each value row, as figure_
};

// The chart for a reader who cannot see it: "Graphique : " and the verdict,
// then each bar with its value as the chart marks it, "(élevé)" after a
// dark red one. Windows-1252.
std::string ChartAlternateText(const ResultChart& chart, const FormatSettings& fs);

// The side banner's JPEG file, stored with the program (resources/sheet-banner.jpg).
std::vector<std::uint8_t> SheetBannerBytes();

// Fills the sheet from an examination, for the window and for valorix-sheet
// alike: the chart picture of `chart1` (made through the working chart and
// picture, or drawn in vectors), the field texts and, when an alert
// applies to the measured values of `texts`, the remarks (assessment/ResultTable.h).
void FillSheet(TResultSheet& sheet, const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
               const PatientIdentity& identity, const LipidFieldTexts& texts, const FormatSettings& fs,
               TSheetChart chart = TSheetChart::Picture);
