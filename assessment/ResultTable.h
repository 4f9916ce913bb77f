#pragma once
// The output rows: every value Valorix reports about a panel, one row each,
// in the order it is listed. Every output is generated from this table: the
// window's tooltip, the result lines of valorix-sheet (--resultats), the
// batch summary's columns, the "Remarques" of the printed page and the
// sheet, and any file written for a laboratory. Adding a value is adding a
// row here (and its formula in assessment/); nothing reads the texts back.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/PanelResult.h"
#include "platform/FormatSettings.h"

enum TResultKind {
    rkMeasured,  // one of the four values given
    rkDerived,   // computed from them, a quantity in g/l
    rkVerdict,   // the verdict text
    rkBars,      // the chart's bars, one text each
    rkAlerts,    // the alerts that hold, one text each
    rkGoal,      // the LDL goal of the risk category chosen: no text without one
};

// Where a row shows besides the result lines (a set of these bits).
enum TResultShown : unsigned {
    rsHeadline = 1,  // the tooltip's first line, in bold
    rsLdlTable = 2,  // a column of the tooltip's LDL table, titled by Method
    rsRemarks = 4,   // under "Remarques" when an alert applies
    // Only when a risk category is chosen: no result line and no column of
    // the summary otherwise, so that those stay as they were.
    rsWithRisk = 8,
};

// An aggregate: each row of the table gives every field but From.
struct TResultRow {      // NOLINT(cppcoreguidelines-pro-type-member-init)
    const char* Key;     // "CT", "MARTIN": the result line's key and the summary's column
    const char* Label;   // French (UTF-8): "Cholestérol LDL Martin/Hopkins"
    const char* Method;  // an LDL estimate's name ("Sampson"); "" for others
    const char* Unit;    // "g/l"; "" for texts
    int Decimals;        // of the value in Unit as written
    const char* Loinc;   // the LOINC code of the value in mass per volume; "" when none
    TResultKind Kind;
    unsigned Shown;
    // The value in g/l (full precision for Planella); empty when it is not
    // calculable or the row is no quantity.
    std::optional<double> (*Value)(const TPanelResult& result);
    // The row's texts (Windows-1252): one for a value (empty when not
    // calculable) and for the verdict; one per bar or alert.
    std::vector<std::string> (*Texts)(const TPanelResult& result, const FormatSettings& fs);
    // A derived row's formula uses these measured rows, by key, separated
    // by blanks ("CT HDL TG"); "" for any other row.
    const char* From = "";
};

// Every row, in the order of the result lines.
std::span<const TResultRow> ResultRows();
// The row of that key; std::out_of_range for an unknown key.
const TResultRow& ResultRow(std::string_view key);

// A quantity as a person reads it (Windows-1252): "1,70 g/l"; "non dosée"
// for a measured value not given, "non calculable" for another.
std::string ResultValueText(const TResultRow& row, const TPanelResult& result, const FormatSettings& fs);

// The result lines, "KEY=text" (Windows-1252), row by row: one line for each
// text of each row, so a value that is not calculable gives "MARTIN=".
std::vector<std::string> ResultLines(const TPanelResult& result, const FormatSettings& fs);

// What "Remarques" lists (Windows-1252), only when an alert applies or a
// risk category is chosen: the rows shown there, "Cholestérol non-HDL :
// 1,70 g/l", then each alert's sentence, the bar's note (BarNote) and the
// LDL goal's lines (GoalLines). Without either, nothing.
std::vector<std::string> RemarkLines(const TPanelResult& result, const FormatSettings& fs);

// A row's label without its LDL method's name (UTF-8): "Cholestérol LDL" for
// "Cholestérol LDL Friedewald"; the label itself for a row without method.
std::string LabelWithoutMethod(const TResultRow& row);

// The seven value rows of the window, the printed page and the sheet, in
// their order (CT, HDL, TG, ApoB, VLDL, the two LDL): the output row each
// shows, whose Label is its caption and whose Unit stands beside the value,
// and the field text that holds its value. The layouts give each row its
// place; their tables have kValueRowCount entries in this order.
struct TValueRow {
    const char* Key;
    std::string LipidFieldTexts::*Text;
    const TResultRow& Row() const;
};
inline constexpr std::size_t kValueRowCount = 7;
std::span<const TValueRow> ValueRows();

// What a page prints in a value row (Windows-1252): the field's text and the
// unit, or, for a field left empty, "non dosée" (a measured value) or
// "non calculable" (a derived one) and no unit.
struct TValueRowTexts {
    std::string Value, Unit;
};
TValueRowTexts ValueRowTexts(const TValueRow& row, const LipidFieldTexts& texts);

// The name of a bar's colour in a result line: "orange", "rouge", else
// "#rrggbb".
std::string ColourName(TColor color);
