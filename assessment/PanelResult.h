#pragma once
// Everything Valorix derives from one lipid panel, computed once from the
// four measured values: VLDL, the four LDL estimates, non-HDL, the verdict,
// the chart's five bars and the alerts. The window, the printed report, the
// sheet, valorix-sheet and its batch all show this record; the table of
// output rows (assessment/ResultTable.h) says how each value is named and
// written.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/Goals.h"
#include "assessment/LipidPanel.h"
#include "assessment/ResultChart.h"
#include "platform/FormatSettings.h"

// The four measured values in hundredths of g/l (mg/dl); ApoB is empty
// when it was not measured ("non dosée").
struct TLipidValues {
    long CT = 0, HDL = 0, TG = 0;
    std::optional<long> ApoB = 0;
};

// The measured values of a calculated panel.
TLipidValues LipidValuesOf(const LipidPanel& panel);
// The measured values of four field texts, rounded to the hundredth (an
// empty APOB text is an ApoB not measured); nothing when a text does not
// parse (the blank fields of a new patient).
std::optional<TLipidValues> LipidValuesOf(const LipidFieldTexts& texts, const FormatSettings& fs);

// Limits on triglycerides, in mg/dl.
inline constexpr long kFriedewaldMaxTG = 340;  // above it the Friedewald LDL is not reliable (an alert)
inline constexpr long kPlanellaBarAboveTG =
    350;                                    // above it the TG bar is dark red and the LDL bar is Planella's
inline constexpr long kMartinMaxTG = 399;   // from 400 Martin/Hopkins is not calculable
inline constexpr long kSampsonMaxTG = 800;  // above it Sampson is not calculable
// Above it the LDL bar is dark red, in mg/dl.
inline constexpr long kDarkRedLdlAbove = 160;

struct TPanelResult;

// One alert: its code, the limit its sentence names (mg/dl of TG, or 0
// when it names none), the sentence with "%s" where the limit goes (UTF-8),
// whether it doubts the Friedewald LDL (the window then puts its warning
// sign beside that field), and the rule that raises it.
struct TAlertRow {
    const char* Code;
    long Limit;
    const char* Pattern;
    bool DoubtsFriedewald;
    bool (*Applies)(const TPanelResult& result);
};

// The alerts in the order they are listed.
std::span<const TAlertRow> AlertRows();
// The alert of that code; std::out_of_range for an unknown code.
const TAlertRow& FindAlert(std::string_view code);

// The alert's sentence, the limit written in g/l with a decimal comma
// (Windows-1252): "Triglycérides au-dessus de 3,40 g/l : ...".
std::string AlertSentence(const TAlertRow& alert);

struct TPanelResult {
    TLipidValues Measured;
    long VLDL = 0;                   // TG / 5, as its field shows it
    long Friedewald = 0;             // CT - HDL - VLDL, as the LDL field shows it
    std::optional<double> Planella;  // g/l, full precision; empty without an ApoB
    long NonHDL = 0;                 // CT - HDL
    std::optional<long> Martin;      // empty when not calculable (TG 400 mg/dl or more)
    std::optional<long> Sampson;     // empty when not calculable (TG above 800 mg/dl)
    int Verdict = 0;                 // the rule that holds, 1..8, or 0
    // CT, HDL, TG, VLDL, LDL; no LDL bar when it would carry a Planella LDL
    // that is not calculable.
    std::vector<ChartPoint> Bars;
    std::vector<const TAlertRow*> Alerts;  // those that hold, in table order
    // The Friedewald LDL against the goal of the risk category the
    // physician chose; empty without one.
    std::optional<TGoalResult> Goal;

    // Whether the alert of that code holds.
    bool Alerted(std::string_view code) const;
    // Whether an alert that holds says the Friedewald LDL is not to be trusted.
    bool FriedewaldDoubtful() const;
};

// What the chart's LDL bar shows when triglycerides are above
// kPlanellaBarAboveTG (Windows-1252): "Triglycérides au-dessus de 3,50 g/l :
// la barre LDL du graphique montre le LDL de Planella."; without an ApoB the
// chart has no LDL bar then, and the note says so; empty at lower
// triglycerides. Not an alert: the bar says which value it carries.
std::string BarNote(const TPanelResult& result);

// Computes the whole record; with a risk category, the LDL goal too.
TPanelResult EvaluatePanel(const TLipidValues& values, std::optional<TRisk> risk = std::nullopt);
