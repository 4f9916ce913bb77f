#include "assessment/Calculation.h"

#include "assessment/Decimal.h"

TPanelResult Calculate(LipidFieldTexts& fields, LipidPanel& panel, ResultChart& chart,
                       const FormatSettings& fs, std::optional<TRisk> risk)
{
    // 1. Measured values, in field order; a failure leaves the rest untouched.
    panel.CT = StrToFloat(fields.CT, fs);
    panel.HDL = StrToFloat(fields.HDL, fs);
    panel.TG = StrToFloat(fields.TG, fs);
    panel.ApoB = NotMeasured(fields.APOB) ? std::nullopt : std::optional(StrToFloat(fields.APOB, fs));

    // 2. Every result, once, from the values in hundredths.
    TPanelResult result = EvaluatePanel(LipidValuesOf(panel), risk);

    // 3. The derived fields, and VLDL and LDL as they show them.
    fields.VLDL = GramsText(result.VLDL, fs);
    panel.VLDL = StrToFloat(fields.VLDL, fs);
    fields.LDL = GramsText(result.Friedewald, fs);
    panel.LDL = StrToFloat(fields.LDL, fs);
    // Planella is kept at full precision; without an ApoB its field is empty.
    panel.LDLPlanella = result.Planella;
    fields.PLAN = result.Planella ? FormatFloat("0.00", *result.Planella, fs) : std::string();

    // 4. Verdict. When no rule holds the title is cleared: an older verdict
    // must never be shown (or printed) for this panel.
    chart.SetFirstTitleLine(VerdictText(result.Verdict));

    // 5. The five bars.
    BarSeries& bars = chart.Bars();
    bars.Clear();
    for (const ChartPoint& bar : result.Bars)  // no LDL bar without the Planella it would carry
        bars.Add(bar.Value, bar.Label, bar.Color);
    return result;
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

void Reset(PatientIdentity& identity, LipidFieldTexts& fields, LipidPanel& panel, ResultChart& chart,
           const FormatSettings& fs)
{
    identity.Surname.clear();
    identity.FirstName.clear();
    identity.BirthDate.clear();
    identity.Sex.clear();
    identity.Risk.reset();

    // Written with the settings' own separator, so that the next calculation
    // can always read them back.
    fields.CT = FormatFloat("0.00", 2.0, fs);
    fields.HDL = FormatFloat("0.00", 0.5, fs);
    fields.TG = FormatFloat("0.00", 1.0, fs);
    fields.APOB = FormatFloat("0.00", 1.0, fs);
    fields.VLDL.clear();
    fields.LDL.clear();
    fields.PLAN.clear();

    panel.CT = panel.HDL = panel.TG = panel.VLDL = panel.LDL = 0;

    ShowZeroBars(chart);
    chart.SetFirstTitleLine(std::string());
}
