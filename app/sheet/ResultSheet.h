#pragma once
// The PDF result sheet: the page template PRPage1 with its layout panel and
// forty items, the report component PReport1 that prints it into a file,
// and the copying of the field texts and the chart picture into it. Shared
// by the main window's "Exporter" command and by valorix-sheet.

#include <array>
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
#include "platform/JpegImage.h"
#include "report/PReport.h"

class TPRDrawing;

// The page template's size and margins.
inline constexpr int kSheetWidth = 794;
inline constexpr int kSheetHeight = 1129;

// The twelve texts the sheet takes from the fields, paired with the labels
// that receive them, in the order they are copied: first the identity's
// five (UTF-8), then the values' seven (Windows-1252, as calculated).
inline constexpr std::size_t kIdentityTexts = 5;
std::array<std::pair<const char*, std::string>, 12> SheetFieldTexts(const PatientIdentity& identity,
                                                                    const LipidFieldTexts& texts);

class TResultSheet {
public:
    // Builds the template from its table of items, with the side banner in
    // PRJpegImage3 and no chart picture yet.
    TResultSheet();
    TResultSheet(const TResultSheet&) = delete;
    TResultSheet& operator=(const TResultSheet&) = delete;

    // The label of that name; EInvalidOperation when the template has none.
    TPRLabel& Label(std::string_view name) const;

    // Copies the twelve field texts into their labels (SetLabelText); a
    // text the sheet cannot show: ETextRefused.
    void SetFieldTexts(const PatientIdentity& identity, const LipidFieldTexts& texts);
    // Lists `lines` (Windows-1252) under the "Remarques" band, each wrapped
    // at words to the band's width, in labels made the first time they are
    // needed (PRLabel80 and on). Without lines nothing prints there: the
    // labels that stay are empty, so the page is the template's own.
    void SetRemarks(const std::vector<std::string>& lines);
    // An archival sheet (PDF/A-2b): its document embeds Liberation Sans
    // for the Arial labels too, at the same places (TPdfDoc::SetArchival).
    bool Archival() const { return archival_; }
    void SetArchival(bool value);
    // Puts the chart picture into PRJpegImage1's holder as it is.
    void SetChartPicture(const TJPEGImage& picture);
    // As above, taking the picture over instead of copying it.
    void SetChartPicture(TJPEGImage&& picture);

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
    TComponent owner_;
    std::vector<TPRLabel*> remarks_;  // owned by owner_
    bool archival_ = false;
    bool embedded_ = false;  // an identity text prints in the embedded font
};

// The side banner's JPEG file, stored with the program (resources/sheet-banner.jpg).
std::vector<std::uint8_t> SheetBannerBytes();

// Fills the sheet from an examination, for the window and for valorix-sheet
// alike: the chart picture of `chart1` (made through the working chart and
// picture, or drawn in vectors), the twelve field texts and, when an alert
// applies to the measured values of `texts`, the remarks (assessment/ResultTable.h).
void FillSheet(TResultSheet& sheet, const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
               const PatientIdentity& identity, const LipidFieldTexts& texts, const FormatSettings& fs,
               TSheetChart chart = TSheetChart::Picture);
