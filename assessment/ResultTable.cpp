#include "assessment/ResultTable.h"

#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "assessment/Analytes.h"
#include "assessment/Decimal.h"
#include "assessment/Goals.h"
#include "assessment/Verdict.h"
#include "platform/Cp1252.h"

namespace {

using TTexts = std::vector<std::string>;

// The two overloads let one macro serve both plain and optional members; this one is for values
// that always exist.
std::optional<double> Grams(long hundredths)
{
    return hundredths / 100.0;
}

std::optional<double> Grams(const std::optional<long>& hundredths)
{
    return hundredths ? std::optional<double>(*hundredths / 100.0) : std::nullopt;
}

// A row using this has nothing for ResultValueText to show: that function would answer "non
// calculable" for it.
std::optional<double> NoValue(const TPanelResult&)
{
    return std::nullopt;
}

// Yields one text even when it is empty, so an estimate that cannot be calculated still gets its
// line in ResultLines, with nothing after the equals sign.
TTexts One(std::string text)
{
    return {std::move(text)};
}

// A quantity held in hundredths: its value and its text.
#define VALORIX_HUNDREDTHS(member)                         \
    [](const TPanelResult& r) { return Grams(r.member); }, \
        [](const TPanelResult& r, const FormatSettings& fs) { return One(GramsText(r.member, fs)); }

constexpr unsigned kNone = 0;

// A measured value's key, label, unit, decimals and LOINC code, from its
// facts (assessment/Analytes.h).
#define VALORIX_MEASURED(analyte)                                                               \
    AnalyteFacts(TAnalyte::analyte).Key, AnalyteFacts(TAnalyte::analyte).Caption, "", "g/l", 2, \
        LoincCode(LoincMeaningOf(TAnalyte::analyte)), rkMeasured, kNone

const TResultRow kResultRows[] = {
    {VALORIX_MEASURED(CT), VALORIX_HUNDREDTHS(Measured.CT)},
    {VALORIX_MEASURED(HDL), VALORIX_HUNDREDTHS(Measured.HDL)},
    {VALORIX_MEASURED(TG), VALORIX_HUNDREDTHS(Measured.TG)},
    {VALORIX_MEASURED(ApoB), VALORIX_HUNDREDTHS(Measured.ApoB)},
    {"VLDL", "Cholestérol VLDL", "", "g/l", 2, LoincCode(TLoincMeaning::Vldl), rkDerived, kNone,
     VALORIX_HUNDREDTHS(VLDL), "TG"},
    {"LDL", "Cholestérol LDL Friedewald", "Friedewald", "g/l", 2, LoincCode(TLoincMeaning::LdlFriedewald),
     rkDerived, rsLdlTable, VALORIX_HUNDREDTHS(Friedewald), "CT HDL TG"},
    {"PLANELLA", "Cholestérol LDL Planella", "Planella", "g/l", 2, "", rkDerived, rsLdlTable,
     [](const TPanelResult& r) { return r.Planella; },
     [](const TPanelResult& r, const FormatSettings& fs) {
         return One(r.Planella ? FormatFloat("0.00", *r.Planella, fs) : std::string());
     },
     "CT TG APOB"},
    {"VERDICT", "Verdict", "", "", 0, "", rkVerdict, kNone, NoValue,
     [](const TPanelResult& r, const FormatSettings&) { return One(VerdictText(r.Verdict)); }},
    {"BAR", "Barres du graphique", "", "", 0, "", rkBars, kNone, NoValue,
     [](const TPanelResult& r, const FormatSettings& fs) {
         // Label; the mark as the chart writes it; colour.
         const std::string marks = BarSeries{}.MarksFormat;
         TTexts texts;
         for (const ChartPoint& bar : r.Bars)
             texts.push_back(bar.Label + ";" + FormatFloat(marks, bar.Value, fs) + ";" +
                             ColourName(bar.Color));
         return texts;
     }},
    {"NONHDL", "Cholestérol non-HDL", "", "g/l", 2, LoincCode(TLoincMeaning::NonHdl), rkDerived,
     rsHeadline | rsRemarks, VALORIX_HUNDREDTHS(NonHDL), "CT HDL"},
    {"MARTIN", "Cholestérol LDL Martin/Hopkins", "Martin/Hopkins", "g/l", 2, "", rkDerived,
     rsLdlTable | rsRemarks, VALORIX_HUNDREDTHS(Martin), "CT HDL TG"},
    {"SAMPSON", "Cholestérol LDL Sampson", "Sampson", "g/l", 2, "", rkDerived, rsLdlTable | rsRemarks,
     VALORIX_HUNDREDTHS(Sampson), "CT HDL TG"},
    {"ALERTE", "Alertes", "", "", 0, "", rkAlerts, kNone, NoValue,
     [](const TPanelResult& r, const FormatSettings&) {
         // Code; sentence.
         TTexts texts;
         for (const TAlertRow* alert : r.Alerts)
             texts.push_back(std::string(alert->Code) + ";" + AlertSentence(*alert));
         return texts;
     }},
    // The LDL goal, only when the physician chose a risk category.
    {"RISQUE", "Risque cardiovasculaire", "", "", 0, "", rkGoal, rsWithRisk, NoValue,
     [](const TPanelResult& r, const FormatSettings&) {
         return r.Goal ? One(RiskGoal(r.Goal->Risk).Name) : TTexts();
     }},
    {"OBJECTIF_LDL", "Objectif LDL", "", "g/l", 2, "", rkGoal, rsWithRisk,
     [](const TPanelResult& r) {
         return r.Goal ? Grams(RiskGoal(r.Goal->Risk).Goal) : std::optional<double>();
     },
     [](const TPanelResult& r, const FormatSettings& fs) {
         return r.Goal ? One(GramsText(RiskGoal(r.Goal->Risk).Goal, fs)) : TTexts();
     }},
    {"OBJECTIF", "Objectif", "", "", 0, "", rkGoal, rsWithRisk, NoValue,
     [](const TPanelResult& r, const FormatSettings&) {
         if (!r.Goal)
             return TTexts();
         return One(r.Goal->Status == gsReached      ? "atteint"
                    : r.Goal->Status == gsNotReached ? "non-atteint"
                                                     : "non-evaluable");
     }},
    {"BAISSE", "Baisse du LDL nécessaire (%)", "", "", 0, "", rkGoal, rsWithRisk, NoValue,
     [](const TPanelResult& r, const FormatSettings&) {
         if (!r.Goal)
             return TTexts();
         return One(r.Goal->Status == gsNotReached ? std::to_string(r.Goal->Reduction) : std::string());
     }},
};

#undef VALORIX_HUNDREDTHS
#undef VALORIX_MEASURED

// The value rows of the window, the printed page and the sheet.
constexpr TValueRow kValueRows[] = {
    {"CT", &LipidFieldTexts::CT},         {"HDL", &LipidFieldTexts::HDL},   {"TG", &LipidFieldTexts::TG},
    {"APOB", &LipidFieldTexts::APOB},     {"VLDL", &LipidFieldTexts::VLDL}, {"LDL", &LipidFieldTexts::LDL},
    {"PLANELLA", &LipidFieldTexts::PLAN},
};
static_assert(std::size(kValueRows) == kValueRowCount);

}  // namespace

std::span<const TResultRow> ResultRows()
{
    return kResultRows;
}

const TResultRow& ResultRow(std::string_view key)
{
    for (const TResultRow& row : kResultRows)
        if (row.Key == key)
            return row;
    // An unknown key is an error for the caller, not an empty result. A found row is returned by
    // reference into the table, so it stays valid.
    throw std::out_of_range("no result row " + std::string(key));
}

std::string MissingValueText(const TResultRow& row)
{
    return cp1252::FromUtf8(row.Kind == rkMeasured ? "non dosée" : "non calculable");
}

std::string ResultValueText(const TResultRow& row, const TPanelResult& result, const FormatSettings& fs)
{
    if (!row.Value(result))
        return MissingValueText(row);
    return row.Texts(result, fs).front() + " " + row.Unit;
}

std::string LabelWithoutMethod(const TResultRow& row)
{
    std::string label = row.Label;
    const std::string method = std::string(" ") + row.Method;
    if (*row.Method && label.ends_with(method))
        label.resize(label.size() - method.size());
    return label;
}

std::span<const TValueRow> ValueRows()
{
    return kValueRows;
}

const TResultRow& TValueRow::Row() const
{
    return ResultRow(Key);
}

TValueRowTexts ValueRowTexts(const TValueRow& row, const LipidFieldTexts& texts)
{
    const std::string& text = texts.*row.Text;
    if (NotMeasured(text))
        return {MissingValueText(row.Row()), std::string()};
    return {text, row.Row().Unit};
}

std::vector<std::string> ResultLines(const TPanelResult& result, const FormatSettings& fs)
{
    std::vector<std::string> lines;
    // A row with several texts repeats its key: five bars make five "BAR=" lines.
    for (const TResultRow& row : kResultRows)
        for (const std::string& text : row.Texts(result, fs))
            lines.push_back(std::string(row.Key) + "=" + text);
    return lines;
}

std::vector<std::string> RemarkLines(const TPanelResult& result, const FormatSettings& fs)
{
    std::vector<std::string> lines;
    if (result.Alerts.empty() && !result.Goal)
        return lines;
    for (const TResultRow& row : kResultRows)
        if (row.Shown & rsRemarks)
            lines.push_back(cp1252::FromUtf8(row.Label) + " : " + ResultValueText(row, result, fs));
    for (const TAlertRow* alert : result.Alerts)
        lines.push_back(AlertSentence(*alert));
    if (const std::string note = BarNote(result); !note.empty())
        lines.push_back(note);
    if (result.Goal)
        for (std::string& line : GoalLines(*result.Goal))
            lines.push_back(std::move(line));
    return lines;
}

std::string ColourName(TColor color)
{
    if (color == clOrange)
        return "orange";
    if (color == clDarkRed)
        return "rouge";
    // Room for "#", six digits and the terminating zero; the mask drops higher bits that would add
    // digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(color) & 0xFFFFFFu);
    return hex;
}
