#include <gtest/gtest.h>

#include "assessment/Calculation.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

// The tests rely on default settings using a decimal comma: the start texts must read "2,15".
const FormatSettings kFrench;

// Inputs and outputs of one calculation, kept together so that a test can copy a run as a snapshot
// or calculate again over its old results.
struct PanelRun {
    LipidFieldTexts fields;
    LipidPanel panel;
    ResultChart chart;
};

PanelRun Calc(const char* ct, const char* hdl, const char* tg, const char* apob)
{
    PanelRun r;
    r.fields.CT = ct;
    r.fields.HDL = hdl;
    r.fields.TG = tg;
    r.fields.APOB = apob;
    Calculate(r.fields, r.panel, r.chart, kFrench);
    return r;
}

// The chart holds its verdict in Windows-1252; without the conversion, accented verdicts would not
// match the UTF-8 literals here.
std::string Verdict(const PanelRun& r)
{
    return cp1252::ToUtf8(r.chart.Verdict());
}

std::string Mark(const ChartPoint& p)
{
    return FormatFloat("#,##0.##", p.Value, kFrench);
}

TEST(Calculate, WorkedExampleFromTheStartValues)
{
    PanelRun r;
    r.fields = StartFieldTexts(kFrench);
    EXPECT_EQ(r.fields.CT, "2,15");
    EXPECT_EQ(r.fields.APOB, "0,95");
    Calculate(r.fields, r.panel, r.chart, kFrench);
    EXPECT_EQ(r.fields.VLDL, "0,25");
    EXPECT_EQ(r.fields.LDL, "1,45");
    EXPECT_EQ(r.fields.PLAN, "1,23");
    EXPECT_NEAR(*r.panel.LDLPlanella, 3.16327 / 2.58, 1e-9);
    EXPECT_NEAR(*r.panel.LDLPlanella, 1.22607, 1e-5);
    EXPECT_EQ(Verdict(r), "Bilan lipidique normal");

    const auto& pts = r.chart.Bars().Points;
    ASSERT_EQ(pts.size(), 5u);
    const char* labels[] = {"CT", "HDL", "TG", "VLDL", "LDL"};
    const char* marks[] = {"2,15", "0,45", "1,25", "0,25", "1,45"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pts[i].Label, labels[i]);
        EXPECT_EQ(Mark(pts[i]), marks[i]);
        EXPECT_EQ(pts[i].Color, clOrange) << labels[i];
    }

    // Same texts, same results.
    const PanelRun again = [&] {
        PanelRun s = r;
        Calculate(s.fields, s.panel, s.chart, kFrench);
        return s;
    }();
    EXPECT_EQ(again.fields.PLAN, r.fields.PLAN);
    EXPECT_EQ(again.panel.LDLPlanella, r.panel.LDLPlanella);
    EXPECT_EQ(again.chart.Bars().Points.size(), 5u);
}

// An empty ApoB field is an ApoB not measured: no Planella LDL, and no LDL
// bar where it would carry one; blanks count as empty, and anything else
// that does not parse is still an error.
TEST(Calculate, AnApoBNotMeasuredLeavesPlanellaAndItsBarOut)
{
    for (const char* apob : {"", "   "}) {
        PanelRun r = Calc("2,15", "0,45", "1,25", apob);
        EXPECT_FALSE(r.panel.ApoB);
        EXPECT_FALSE(r.panel.LDLPlanella);
        EXPECT_EQ(r.fields.LDL, "1,45");
        EXPECT_EQ(r.fields.PLAN, "");
        EXPECT_EQ(Verdict(r), "Bilan lipidique normal");
        ASSERT_EQ(r.chart.Bars().Points.size(), 5u);
        EXPECT_EQ(Mark(r.chart.Bars().Points[4]), "1,45");
    }
    const PanelRun high = Calc("2,00", "0,40", "3,51", "");
    ASSERT_EQ(high.chart.Bars().Points.size(), 4u);
    EXPECT_EQ(high.chart.Bars().Points[3].Label, "VLDL");
    EXPECT_EQ(high.chart.Bars().Points[2].Color, clDarkRed);

    PanelRun bad;
    bad.fields = {"2,00", "0,50", "1,00", "x", "", "", ""};
    EXPECT_THROW(Calculate(bad.fields, bad.panel, bad.chart, kFrench), EConvertError);
    EXPECT_EQ(bad.fields.PLAN, "");
}

TEST(Calculate, DerivedValuesAreUsedAsTheirFieldsShowThem)
{
    // TG 1.23: VLDL 0.246 is shown and stored as 0.25.
    PanelRun r = Calc("2,15", "0,45", "1,23", "0,95");
    EXPECT_EQ(r.fields.VLDL, "0,25");
    EXPECT_EQ(r.panel.VLDL, 0.25);

    // LDL from the rounded VLDL: 2.50 - 0.65 - 0.25 = 1.60, not 1.604; orange.
    r = Calc("2,50", "0,65", "1,23", "0,95");
    EXPECT_EQ(r.fields.LDL, "1,60");
    EXPECT_EQ(r.panel.LDL, 1.6);
    EXPECT_EQ(r.chart.Bars().Points[4].Color, clOrange);
    r = Calc("2,51", "0,65", "1,23", "0,95");
    EXPECT_EQ(r.fields.LDL, "1,61");
    EXPECT_EQ(r.chart.Bars().Points[4].Color, clDarkRed);

    // The extremes of the input range: negative LDL shown as it comes.
    r = Calc("0,09", "9,99", "9,99", "0,09");
    EXPECT_EQ(r.fields.VLDL, "2,00");
    EXPECT_EQ(r.fields.LDL, "-11,90");
    EXPECT_EQ(r.panel.LDL, -11.9);
    const ChartPoint& ldl = r.chart.Bars().Points[4];
    EXPECT_NEAR(ldl.Value, *r.panel.LDLPlanella, 0);
    EXPECT_NEAR(ldl.Value, -1.421, 1e-3);
    EXPECT_EQ(Mark(ldl), "-1,42");
    EXPECT_EQ(ldl.Color, clOrange);
    EXPECT_EQ(Verdict(r), "Hypertriglycéridémie majeure");
}

TEST(Calculate, HighTriglyceridesSwitchTheLdlBarToPlanella)
{
    // TG 3.50 is the last value with an orange TG bar and the plain LDL in the fifth bar; at 3.51
    // both change together.
    PanelRun r = Calc("2,00", "0,40", "3,50", "1,00");
    EXPECT_EQ(r.chart.Bars().Points[2].Color, clOrange);
    EXPECT_EQ(r.chart.Bars().Points[4].Value, r.panel.LDL);

    r = Calc("2,00", "0,40", "3,51", "1,00");
    EXPECT_EQ(r.chart.Bars().Points[2].Color, clDarkRed);
    EXPECT_EQ(r.chart.Bars().Points[4].Value, r.panel.LDLPlanella);

    r = Calc("2,00", "0,40", "4,00", "1,00");
    // The field still shows 2.00 - 0.40 - 0.80 = 0.80, so field and bar differ here on purpose:
    // the bar reads 0,81.
    EXPECT_EQ(r.fields.LDL, "0,80");
    const ChartPoint& ldl = r.chart.Bars().Points[4];
    EXPECT_NEAR(ldl.Value, 0.80868, 1e-5);
    EXPECT_EQ(Mark(ldl), "0,81");
    EXPECT_EQ(ldl.Color, clOrange);
    EXPECT_EQ(r.chart.Bars().Points[2].Color, clDarkRed);
    EXPECT_EQ(Verdict(r), "Hypertriglycéridémie majeure");
}

// The outcome table, written out by ranges independently of the rules.
int ExpectedRule(int ct, int tg)
{
    // CT bands in hundredths, upper ends included: 299 is still in column 3 and 300 opens column
    // 4.
    const int col = ct <= 220 ? 0 : ct <= 240 ? 1 : ct <= 260 ? 2 : ct <= 299 ? 3 : 4;
    if (tg <= 150) {
        // Rule 0 is the empty verdict: CT 230 with TG 100 falls in column 1 and gets no text.
        const int row[] = {1, 0, 2, 3, 4};
        return row[col];
    }
    // Must come before the test for 151: CT 221 with TG 151 is the mixed verdict, not the empty
    // one.
    if (col > 0)
        return 8;
    // TG 151 alone has no verdict; the first triglyceride rule starts at 152.
    if (tg == 151)
        return 0;
    if (tg <= 200)
        return 5;
    if (tg <= 350)
        return 6;
    return 7;
}

TEST(Calculate, VerdictTableForEveryCtAndTgInHundredths)
{
    int mismatches = 0;
    PanelRun r;
    r.fields.HDL = "0,45";
    r.fields.APOB = "0,95";
    for (int ct = 9; ct <= 999; ++ct) {
        r.fields.CT = FormatFloat("0.00", ct / 100.0, kFrench);
        for (int tg = 9; tg <= 999; ++tg) {
            r.fields.TG = FormatFloat("0.00", tg / 100.0, kFrench);
            // Plants a wrong title before each run, so a Calculate that left the title alone when
            // no rule applies would be caught.
            r.chart.SetFirstTitleLine("older verdict");
            Calculate(r.fields, r.panel, r.chart, kFrench);
            const std::string& expected = VerdictText(ExpectedRule(ct, tg));
            // The count goes on after the tenth mismatch but the messages stop, so one wrong limit
            // does not flood the output.
            if (r.chart.Verdict() != expected && ++mismatches <= 10)
                ADD_FAILURE() << "CT " << ct << " TG " << tg << ": " << cp1252::ToUtf8(r.chart.Verdict())
                              << " instead of " << cp1252::ToUtf8(expected);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Calculate, VerdictsOfSamplePanels)
{
    struct Case {
        const char* ct;
        const char* tg;
        const char* verdict;
    };
    // The exhaustive table takes its wording from VerdictText itself; these literal sentences tie
    // the rules to the actual words, mostly at the edges of their ranges.
    const Case cases[] = {
        {"2,20", "1,00", "Bilan lipidique normal"},
        {"2,30", "1,00", ""},
        {"2,40", "1,00", ""},
        {"2,41", "1,50", "Hypercholestérolémie limite"},
        {"2,60", "1,00", "Hypercholestérolémie limite"},
        {"2,61", "1,00", "Hypercholestérolémie modérée"},
        {"3,00", "1,00", "Hypercholestérolémie majeure"},
        {"2,00", "1,51", ""},
        {"2,00", "1,52", "Hypertriglycéridémie limite"},
        {"2,00", "2,00", "Hypertriglycéridémie limite"},
        {"2,00", "2,01", "Hypertriglycéridémie modérée"},
        {"2,00", "3,50", "Hypertriglycéridémie modérée"},
        {"2,00", "3,51", "Hypertriglycéridémie majeure"},
        {"2,21", "1,51", "Hyperlipidémie mixte"},
        {"3,50", "1,50", "Hypercholestérolémie majeure"},
        {"3,50", "1,51", "Hyperlipidémie mixte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Verdict(Calc(c.ct, "0,45", c.tg, "0,95")), c.verdict) << c.ct << " " << c.tg;
}

TEST(Calculate, NoRuleClearsAnEarlierVerdict)
{
    PanelRun r = Calc("2,15", "0,45", "1,25", "0,95");
    ASSERT_EQ(Verdict(r), "Bilan lipidique normal");
    r.fields.CT = "2,30";
    r.fields.TG = "1,00";
    Calculate(r.fields, r.panel, r.chart, kFrench);
    EXPECT_EQ(r.chart.Verdict(), "");
    // The title keeps its one line, now empty, rather than losing it.
    EXPECT_EQ(r.chart.Title.size(), 1u);
}

TEST(Calculate, UnreadableTextStopsWithOnlyEarlierValuesStored)
{
    FormatSettings period;
    period.DecimalSeparator = '.';
    PanelRun r = Calc("2,15", "0,45", "1,25", "0,95");
    const PanelRun before = r;
    r.fields.CT = "2.50";
    r.fields.HDL = "0.60";
    r.fields.TG = "1,30";  // a comma cannot be read under these settings
    // A marker no reading of "1,30" could produce; finding it afterwards shows that TG was not
    // stored.
    r.panel.TG = -1;
    try {
        Calculate(r.fields, r.panel, r.chart, period);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(cp1252::ToUtf8(e.Message()), "'1,30' n'est pas une valeur en virgule flottante correcte");
    }
    // CT and HDL are stored before TG fails, so the panel mixes new and old values after the
    // error, while derived texts and chart still belong to the earlier run: the first bar stays at
    // 2.15 although the panel's CT is 2.5.
    EXPECT_EQ(r.panel.CT, 2.5);
    EXPECT_EQ(r.panel.HDL, 0.6);
    EXPECT_EQ(r.panel.TG, -1);
    EXPECT_EQ(r.panel.VLDL, before.panel.VLDL);
    EXPECT_EQ(r.fields.VLDL, before.fields.VLDL);
    EXPECT_EQ(r.fields.PLAN, before.fields.PLAN);
    EXPECT_EQ(r.chart.Verdict(), before.chart.Verdict());
    EXPECT_EQ(r.chart.Bars().Points.size(), 5u);
    EXPECT_EQ(r.chart.Bars().Points[0].Value, 2.15);
}

TEST(Calculate, WorksUnderAnotherDecimalSeparator)
{
    FormatSettings period;
    period.DecimalSeparator = '.';
    PanelRun r;
    // The start texts must be written with the settings Calculate reads them with; a comma under
    // these settings raises EConvertError.
    r.fields = StartFieldTexts(period);
    EXPECT_EQ(r.fields.CT, "2.15");
    Calculate(r.fields, r.panel, r.chart, period);
    EXPECT_EQ(r.fields.VLDL, "0.25");
    EXPECT_EQ(r.fields.LDL, "1.45");
    EXPECT_EQ(r.fields.PLAN, "1.23");
}

}  // namespace
