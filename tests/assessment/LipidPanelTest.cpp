#include <gtest/gtest.h>

#include "assessment/Calculation.h"
#include "assessment/LipidPanel.h"
#include "platform/Cp1252.h"

namespace {

const FormatSettings kFrench;

TEST(Reset, EmptiesTheRecordAndShowsZeroBars)
{
    PatientIdentity id = StartIdentity("20/12/2026");
    LipidFieldTexts fields = StartFieldTexts(kFrench);
    LipidPanel panel;
    ResultChart chart;
    Calculate(fields, panel, chart, kFrench);
    const std::optional<double> apoB = panel.ApoB, planella = panel.LDLPlanella;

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

    // A calculation from the reset values.
    Calculate(fields, panel, chart, kFrench);
    EXPECT_EQ(fields.VLDL, "0,20");
    EXPECT_EQ(fields.LDL, "1,30");
    EXPECT_EQ(fields.PLAN, "1,23");
}

TEST(Reset, TextsFollowTheSettingsSoTheNextCalculationWorks)
{
    FormatSettings period;
    // Reset must write with the separator that Calculate reads with, hence 2.00 and not 2,00
    // below.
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
    // A colour unlike the source's, so that white afterwards shows the look was copied too.
    b.Look.BackColor = clBlack;
    ResultChart::CopyChart(a, b);
    ResultChart::CopyChart(a, b);
    // Two copies that appended would leave two series, or ten points in one.
    EXPECT_EQ(b.Series.size(), 1u);
    EXPECT_EQ(b.Bars().Points.size(), 5u);
    EXPECT_EQ(b.Verdict(), a.Verdict());
    EXPECT_EQ(b.Look.BackColor, clWhite);
}

}  // namespace
