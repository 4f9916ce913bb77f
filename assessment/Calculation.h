#pragma once
// The calculation run by "Calculer" and by every activation of the main
// window, and the "Nouveau" command: the field texts, the stored numbers,
// the verdict and the five chart bars, from the panel's record
// (assessment/PanelResult.h).

#include <string>

#include "assessment/LdlEstimates.h"
#include "assessment/LipidPanel.h"
#include "assessment/PanelResult.h"
#include "assessment/ResultChart.h"
#include "assessment/Verdict.h"
#include "platform/FormatSettings.h"

// Reads the four measured texts (an empty APOB is an ApoB not measured),
// computes the panel's record, writes the three derived texts (PLAN empty
// without an ApoB), stores the seven numbers (VLDL and LDL as their texts
// show them), sets the verdict and rebuilds the bars; returns the record. A measured text that does not parse throws EConvertError;
// only the values read before it have been stored then, and no text, title
// or bar has changed.
// With a risk category, the record holds the LDL goal too.
TPanelResult Calculate(LipidFieldTexts& fields, LipidPanel& panel, ResultChart& chart,
                       const FormatSettings& fs, std::optional<TRisk> risk = std::nullopt);

// The five bars after a reset: all zero, the LDL one dark red.
void ShowZeroBars(ResultChart& chart);

// The "Nouveau" command: empties the identity (but not the exam date) and
// the risk category, puts
// the reset values into the measured fields, blanks the derived ones, zeroes
// the stored CT, HDL, TG, VLDL and LDL, shows five zero bars and clears the
// verdict so that it can never be taken for the new patient's.
void Reset(PatientIdentity& identity, LipidFieldTexts& fields, LipidPanel& panel, ResultChart& chart,
           const FormatSettings& fs);
