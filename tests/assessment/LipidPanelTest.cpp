#include <gtest/gtest.h>

#include "assessment/Calculation.h"
#include "assessment/LipidPanel.h"
#include "platform/Cp1252.h"

namespace {

const FormatSettings kFrench;

TEST(SpinField, StepsFromTheTextWithinTheLimits)
{
    struct Case { const char* text; int dir; const char* result; };
    const Case cases[] = {
        {"2,15", +1, "2,16"}, {"2,15", -1, "2,14"}, {"2,00", +1, "2,01"}, {"2,19", +1, "2,2"},
        {"2,01", -1, "2"},    {"9,99", +1, "9,99"}, {"0,09", -1, "0,09"}, {"9,98", +1, "9,99"},
        {"0,10", -1, "0,09"}, {"abc", +1, "0,1"},   {"abc", -1, "0,09"},  {"", +1, "0,1"},
        {"12", -1, "9,99"},   {"0", +1, "0,09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spin::Step(c.text, c.dir, spin::kMeasuredRange, kFrench), c.result)
            << c.text << " " << c.dir;

    // Stepping many times keeps clean hundredths: every step starts from the text.
    std::string text = "0,09";
    for (int i = 0; i < 990; ++i)
        text = spin::Step(text, +1, spin::kMeasuredRange, kFrench);
    EXPECT_EQ(text, "9,99");
    for (int i = 0; i < 123; ++i)
        text = spin::Step(text, -1, spin::kMeasuredRange, kFrench);
    EXPECT_EQ(text, "8,76");
}

TEST(SpinField, SeveralStepsAtOnceStayExact)
{
    struct Case { const char* text; int steps; const char* result; };
    const Case cases[] = {
        {"2,15", +10, "2,25"}, {"2,15", -10, "2,05"}, {"0,09", +10, "0,19"}, {"9,95", +10, "9,99"},
        {"0,15", -10, "0,09"}, {"abc", +10, "0,19"},  {"12", -10, "9,99"},   {"0", +5, "0,09"},
        {"1e300", -1, "9,99"}, {"-1e300", +1, "0,09"}, {"0,29", +1, "0,3"},  {"0,57", +1, "0,58"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spin::StepBy(c.text, c.steps, spin::kMeasuredRange, kFrench), c.result) << c.text << " " << c.steps;

    // One hundredth is one step, from every value of the range; many large
    // steps land on the same clean texts as the single steps.
    std::string single = "0,09", multi = "0,09";
    for (int h = 9; h < 999; ++h) {
        const std::string text = spin::Text(h / 100.0, kFrench);
        ASSERT_EQ(spin::StepBy(text, +1, spin::kMeasuredRange, kFrench), spin::Step(text, +1, spin::kMeasuredRange, kFrench)) << text;
        ASSERT_EQ(spin::StepBy(text, -1, spin::kMeasuredRange, kFrench), spin::Step(text, -1, spin::kMeasuredRange, kFrench)) << text;
    }
    for (int i = 0; i < 70; ++i)
        multi = spin::StepBy(multi, +7, spin::kMeasuredRange, kFrench);
    for (int i = 0; i < 490; ++i)
        single = spin::Step(single, +1, spin::kMeasuredRange, kFrench);
    EXPECT_EQ(multi, single);
    EXPECT_EQ(multi, "4,99");
    // Another range counts in its own steps.
    EXPECT_EQ(spin::StepBy("1", +3, spin::TSpinRange{1, 2, 0.5}, kFrench), "2");
    EXPECT_EQ(spin::StepBy("1,5", -1, spin::TSpinRange{1, 2, 0.5}, kFrench), "1");
}

TEST(SpinField, AHeldStepGrowsAfterASecond)
{
    EXPECT_EQ(spin::RepeatSteps(0), 1);
    EXPECT_EQ(spin::RepeatSteps(999), 1);
    EXPECT_EQ(spin::RepeatSteps(1000), 5);
    EXPECT_EQ(spin::RepeatSteps(2499), 5);
    EXPECT_EQ(spin::RepeatSteps(2500), 10);
    EXPECT_EQ(spin::RepeatSteps(60000), 10);
}

TEST(SpinField, LeavingBringsTheValueIntoRange)
{
    EXPECT_EQ(spin::Limit("0,05", spin::kMeasuredRange, kFrench), "0,09");
    EXPECT_EQ(spin::Limit("-3", spin::kMeasuredRange, kFrench), "0,09");
    EXPECT_EQ(spin::Limit("10,5", spin::kMeasuredRange, kFrench), "9,99");
    EXPECT_EQ(spin::Limit("2,15", spin::kMeasuredRange, kFrench), "2,15");
    EXPECT_EQ(spin::Limit("0,09", spin::kMeasuredRange, kFrench), "0,09");
    EXPECT_EQ(spin::Limit("9,99", spin::kMeasuredRange, kFrench), "9,99");
    EXPECT_EQ(spin::Limit("n/a", spin::kMeasuredRange, kFrench), "n/a");
}

TEST(Reset, EmptiesTheRecordAndShowsZeroBars)
{
    PatientIdentity id = StartIdentity("20/12/2026");
    LipidFieldTexts fields = StartFieldTexts(kFrench);
    LipidPanel panel;
    ResultChart chart;
    Calculate(fields, panel, chart, kFrench);
    const double apoB = panel.ApoB, planella = panel.LDLPlanella;

    Reset(id, fields, panel, chart, kFrench);
    EXPECT_EQ(id.Surname, "");
    EXPECT_EQ(id.FirstName, "");
    EXPECT_EQ(id.BirthDate, "");
    EXPECT_EQ(id.Sex, "");
    EXPECT_EQ(id.ExamDate, "20/12/2026");
    EXPECT_EQ(fields.CT, "2,00");
    EXPECT_EQ(fields.HDL, "0,50");
    EXPECT_EQ(fields.TG, "1,00");
    EXPECT_EQ(fields.APOB, "1,00");
    EXPECT_EQ(fields.VLDL + fields.LDL + fields.PLAN, "");
    EXPECT_EQ(panel.CT + panel.HDL + panel.TG + panel.VLDL + panel.LDL, 0.0);
    EXPECT_EQ(panel.ApoB, apoB);
    EXPECT_EQ(panel.LDLPlanella, planella);
    // The verdict of the previous patient must not stay on the chart.
    EXPECT_EQ(chart.Verdict(), "");
    const auto& pts = chart.Bars().Points;
    ASSERT_EQ(pts.size(), 5u);
    const char* labels[] = {"CT", "HDL", "TG", "VLDL", "LDL"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pts[i].Label, labels[i]);
        EXPECT_EQ(pts[i].Value, 0.0);
        EXPECT_EQ(pts[i].Color, i == 4 ? clDarkRed : clOrange);
    }

    // One step up from the reset text, then a calculation from the reset values.
    EXPECT_EQ(spin::Step(fields.CT, +1, spin::kMeasuredRange, kFrench), "2,01");
    Calculate(fields, panel, chart, kFrench);
    EXPECT_EQ(fields.VLDL, "0,20");
    EXPECT_EQ(fields.LDL, "1,30");
    EXPECT_EQ(fields.PLAN, "1,23");
}

TEST(Reset, TextsFollowTheSettingsSoTheNextCalculationWorks)
{
    FormatSettings period;
    period.DecimalSeparator = '.';
    PatientIdentity id;
    LipidFieldTexts fields;
    LipidPanel panel;
    ResultChart chart;
    Reset(id, fields, panel, chart, period);
    EXPECT_EQ(fields.CT, "2.00");
    EXPECT_NO_THROW(Calculate(fields, panel, chart, period));
    EXPECT_EQ(fields.VLDL, "0.20");
}

TEST(StartValues, SamplePatient)
{
    const PatientIdentity id = StartIdentity("01/02/2026");
    EXPECT_EQ(id.BirthDate, "12/09/1974");
    EXPECT_EQ(id.Sex, "Féminin");
    EXPECT_EQ(id.ExamDate, "01/02/2026");
    EXPECT_FALSE(id.Surname.empty());
    const LipidFieldTexts f = StartFieldTexts(kFrench);
    EXPECT_EQ(f.HDL, "0,45");
    EXPECT_EQ(f.TG, "1,25");
    EXPECT_EQ(f.VLDL + f.LDL + f.PLAN, "");
}

TEST(ResultChart, CopyReplacesInsteadOfAccumulating)
{
    ResultChart a;
    LipidFieldTexts f = StartFieldTexts(kFrench);
    LipidPanel p;
    Calculate(f, p, a, kFrench);
    ResultChart b;
    b.Look.BackColor = clBlack;
    ResultChart::CopyChart(a, b);
    ResultChart::CopyChart(a, b);
    EXPECT_EQ(b.Series.size(), 1u);
    EXPECT_EQ(b.Bars().Points.size(), 5u);
    EXPECT_EQ(b.Verdict(), a.Verdict());
    EXPECT_EQ(b.Look.BackColor, clWhite);
}

}  // namespace
