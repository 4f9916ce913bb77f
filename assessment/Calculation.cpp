#include "assessment/Calculation.h"

#include <array>
#include <cmath>

#include "platform/Cp1252.h"

namespace {

constexpr double kHighTG = 3.5;    // TG bar dark red, LDL bar from Planella
constexpr double kHighLDL = 1.6;   // LDL bar dark red

// Every comparison is made on hundredths: the measured values are multiples
// of 0.01, and 2.2 must compare equal to a parsed "2,20" whatever rounding
// the binary value carries.
long Hundredths(double v)
{
    return std::lround(v * 100.0);
}

}  // namespace

double PlanellaLDL(double ct, double tg, double apoB)
{
    return ((ct * 2.58) * 0.41 - (tg * 1.14) * 0.32 + apoB * 1.7 - 0.27) / 2.58;
}

int VerdictRule(double ct, double tg)
{
    const long c = Hundredths(ct);
    const long t = Hundredths(tg);
    int rule = 0;
    if (c <= 220 && t < 151) rule = 1;
    if (c > 240 && t < 151) rule = 2;
    if (c > 260 && t < 151) rule = 3;
    if (c >= 300 && t < 151) rule = 4;
    if (c <= 220 && t > 151) rule = 5;
    if (c <= 220 && t > 200) rule = 6;
    if (c <= 220 && t > 350) rule = 7;
    if (c > 220 && t > 150) rule = 8;
    return rule;
}

const std::string& VerdictText(int rule)
{
    static const std::array<std::string, 9> texts = {
        std::string(),
        cp1252::FromUtf8("Bilan lipidique normal"),
        cp1252::FromUtf8("Hypercholestérolémie limite"),
        cp1252::FromUtf8("Hypercholestérolémie modérée"),
        cp1252::FromUtf8("Hypercholestérolémie majeure"),
        cp1252::FromUtf8("Hypertriglycéridémie limite"),
        cp1252::FromUtf8("Hypertriglycéridémie modérée"),
        cp1252::FromUtf8("Hypertriglycéridémie majeure"),
        cp1252::FromUtf8("Hyperlipidémie mixte"),
    };
    return texts.at(rule >= 0 && rule <= 8 ? static_cast<std::size_t>(rule) : 0);
}

void Calculate(LipidFieldTexts& fields, LipidPanel& panel, ResultChart& chart,
               const FormatSettings& fs)
{
    // 1. Measured values, in field order; a failure leaves the rest untouched.
    panel.CT = StrToFloat(fields.CT, fs);
    panel.HDL = StrToFloat(fields.HDL, fs);
    panel.TG = StrToFloat(fields.TG, fs);
    panel.ApoB = StrToFloat(fields.APOB, fs);

    // 2. VLDL, passed on as its field shows it.
    fields.VLDL = FormatFloat("0.00", panel.TG / 5, fs);
    panel.VLDL = StrToFloat(fields.VLDL, fs);

    // 3. LDL by Friedewald from the rounded VLDL; no lower limit.
    fields.LDL = FormatFloat("0.00", panel.CT - panel.HDL - panel.VLDL, fs);
    panel.LDL = StrToFloat(fields.LDL, fs);

    // 4. LDL by Planella, kept at full precision.
    panel.LDLPlanella = PlanellaLDL(panel.CT, panel.TG, panel.ApoB);
    fields.PLAN = FormatFloat("0.00", panel.LDLPlanella, fs);

    // 5. Verdict. When no rule holds the title is cleared: an older verdict
    // must never be shown (or printed) for this panel.
    chart.SetFirstTitleLine(VerdictText(VerdictRule(panel.CT, panel.TG)));

    // 6. The five bars.
    const bool highTG = Hundredths(panel.TG) > Hundredths(kHighTG);
    const double ldlBar = highTG ? panel.LDLPlanella : panel.LDL;
    BarSeries& bars = chart.Bars();
    bars.Clear();
    bars.Add(panel.CT, "CT", clOrange);
    bars.Add(panel.HDL, "HDL", clOrange);
    bars.Add(panel.TG, "TG", highTG ? clDarkRed : clOrange);
    bars.Add(panel.VLDL, "VLDL", clOrange);
    bars.Add(ldlBar, "LDL", ldlBar > kHighLDL ? clDarkRed : clOrange);
}

void ShowZeroBars(ResultChart& chart)
{
    BarSeries& bars = chart.Bars();
    bars.Clear();
    bars.Add(0, "CT", clOrange);
    bars.Add(0, "HDL", clOrange);
    bars.Add(0, "TG", clOrange);
    bars.Add(0, "VLDL", clOrange);
    bars.Add(0, "LDL", clDarkRed);
}
