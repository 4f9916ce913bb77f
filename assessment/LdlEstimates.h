#pragma once
// Further estimates from the same four measured values, shown beside the
// Friedewald and Planella LDL and never changing them: non-HDL cholesterol,
// LDL by Martin/Hopkins and LDL by Sampson, and the alerts that say when a
// result cannot be trusted.
//
// Everything is computed on whole mg/dl: the measured values are multiples
// of 0,01 g/l, and 0,01 g/l is 1 mg/dl. Results are rounded to whole mg/dl,
// that is to 0,01 g/l, half away from zero, on the exact value.

#include <optional>
#include <string>
#include <vector>

#include "assessment/LipidPanel.h"
#include "platform/FormatSettings.h"

// The four measured values in mg/dl (hundredths of g/l).
struct TLipidValues {
    long CT = 0, HDL = 0, TG = 0, ApoB = 0;
};

// The measured values of a calculated panel, in mg/dl.
TLipidValues LipidValuesOf(const LipidPanel& panel);

struct TLdlAlert {
    std::string Code;       // "friedewald-tg", "ldl-negatif", ...
    std::string Sentence;   // French, Windows-1252
};

struct TLdlEstimates {
    long NonHDL = 0;                // CT - HDL, mg/dl
    long Friedewald = 0;            // CT - HDL - TG/5, as the LDL field shows it, mg/dl
    double Planella = 0;            // g/l, full precision, as the Planella field has it
    std::optional<long> Martin;     // mg/dl; empty when not calculable (TG >= 400 mg/dl)
    std::optional<long> Sampson;    // mg/dl; empty when not calculable (TG > 800 mg/dl)
    std::vector<TLdlAlert> Alerts;  // in the order of the codes below
};

// Limits, in mg/dl.
inline constexpr long kFriedewaldMaxTG = 340;   // above it Friedewald is not reliable
inline constexpr long kMartinMaxTG = 399;       // from 400 Martin/Hopkins is not calculable
inline constexpr long kSampsonMaxTG = 800;      // above it Sampson is not calculable

// Computes every estimate and alert. The alerts, in this order, when they hold:
//   friedewald-tg  TG above 340 mg/dl
//   ldl-negatif    the Friedewald LDL below zero
//   martin-tg      TG of 400 mg/dl or more
//   sampson-tg     TG above 800 mg/dl
//   hdl-superieur  HDL equal to or above CT
TLdlEstimates EstimateLdl(const TLipidValues& values);

// The Martin/Hopkins factor in tenths (TG:VLDL-C ratio x 10), by the row of
// `tg` and the column of `nonHdl`, both in mg/dl. TG under the first row's
// lower bound takes the first row, non-HDL under 100 (negative included) the
// first column.
int MartinHopkinsFactorTenths(long tg, long nonHdl);

// LDL by Martin/Hopkins in mg/dl: nonHDL - TG / factor, rounded exactly.
long MartinHopkinsLDL(long tg, long nonHdl);

// LDL by Sampson in mg/dl, rounded exactly (the equation's constants are
// decimal fractions, so the value is a rational number).
long SampsonLDL(long ct, long hdl, long tg);

// A value in mg/dl shown in g/l with two decimals ("1,24", "-0,08"); an
// empty estimate gives an empty text.
std::string GramsText(long mgdl, const FormatSettings& fs);
std::string GramsText(const std::optional<long>& mgdl, const FormatSettings& fs);

