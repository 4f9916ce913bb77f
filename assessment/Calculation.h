#pragma once
// The calculation run by "Calculer" and by every activation of the main
// window: derived values, verdict and the five chart bars.

#include <string>

#include "assessment/LipidPanel.h"
#include "assessment/ResultChart.h"
#include "platform/FormatSettings.h"

// Planella estimate, converted to mmol/l and back to g/l; full precision.
double PlanellaLDL(double ct, double tg, double apoB);

// The verdict rules, tested in order 1..8 without early exit: the last rule
// that holds wins. Returns that rule's number, or 0 when none holds.
int VerdictRule(double ct, double tg);
// The verdict text of rule 1..8 (Windows-1252); empty for 0.
const std::string& VerdictText(int rule);

// Reads the four measured texts, writes the three derived texts (VLDL and LDL
// are read back from their texts and used as shown), stores the seven
// numbers, sets the verdict and rebuilds the five bars. A measured text that
// does not parse throws EConvertError; only the values read before it have
// been stored then, and no text, title or bar has changed.
void Calculate(LipidFieldTexts& fields, LipidPanel& panel, ResultChart& chart,
               const FormatSettings& fs);

// The five bars after a reset: all zero, the LDL one dark red.
void ShowZeroBars(ResultChart& chart);
