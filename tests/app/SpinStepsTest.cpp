// The spin fields' stepping rules, on texts: one step, several at once, a
// held button, leaving the field.
#include <string>

#include "AppTest.h"
#include "app/widgets/SpinSteps.h"

namespace {

const FormatSettings kFrench;

// QCOMPARE prints both QString values when they differ, which makes a failing case readable.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// The functions under test take the field's text and return the new one, so no widget is needed
// and nothing carries over between cases.
class TSpinStepsTest : public QObject {
    Q_OBJECT

private slots:
    void stepsFromTheTextWithinTheLimits()
    {
        struct Case {
            const char* text;
            int dir;
            const char* result;
        };
        // The limits apply after the step: "0" goes to 0,01 and then up to 0,09, and "12" goes to
        // 11,99 and then down to 9,99. A text that is not a number counts as the lower limit, so
        // "abc" steps up to 0,1. Trailing zeros are dropped: 2,19 becomes "2,2", not "2,20".
        const Case cases[] = {
            {"2,15", +1, "2,16"}, {"2,15", -1, "2,14"}, {"2,00", +1, "2,01"}, {"2,19", +1, "2,2"},
            {"2,01", -1, "2"},    {"9,99", +1, "9,99"}, {"0,09", -1, "0,09"}, {"9,98", +1, "9,99"},
            {"0,10", -1, "0,09"}, {"abc", +1, "0,1"},   {"abc", -1, "0,09"},  {"", +1, "0,1"},
            {"12", -1, "9,99"},   {"0", +1, "0,09"},
        };
        for (const auto& c : cases)
            QCOMPARE(Q(spin::Step(c.text, c.dir, spin::kMeasuredRange, kFrench)), QString(c.result));

        // Stepping many times keeps clean hundredths: every step starts from the text.
        std::string text = "0,09";
        // 0,09 plus 990 hundredths is exactly 9,99, so a single lost step would show.
        for (int i = 0; i < 990; ++i)
            text = spin::Step(text, +1, spin::kMeasuredRange, kFrench);
        QCOMPARE(Q(text), QStringLiteral("9,99"));
        // 9,99 less 123 hundredths is 8,76, well inside the range, where no limit can hide a
        // drift.
        for (int i = 0; i < 123; ++i)
            text = spin::Step(text, -1, spin::kMeasuredRange, kFrench);
        QCOMPARE(Q(text), QStringLiteral("8,76"));
    }

    void severalStepsAtOnceStayExact()
    {
        struct Case {
            const char* text;
            int steps;
            const char* result;
        };
        // In binary floating point 0.29 * 100 and 0.57 * 100 fall just under 29 and 57, so cutting
        // off the fraction instead of rounding would lose a step. The values of 1e300 are far too
        // large for an integer count of hundredths and must still end at the nearer limit.
        const Case cases[] = {
            {"2,15", +10, "2,25"}, {"2,15", -10, "2,05"},  {"0,09", +10, "0,19"}, {"9,95", +10, "9,99"},
            {"0,15", -10, "0,09"}, {"abc", +10, "0,19"},   {"12", -10, "9,99"},   {"0", +5, "0,09"},
            {"1e300", -1, "9,99"}, {"-1e300", +1, "0,09"}, {"0,29", +1, "0,3"},   {"0,57", +1, "0,58"},
        };
        for (const auto& c : cases)
            QCOMPARE(Q(spin::StepBy(c.text, c.steps, spin::kMeasuredRange, kFrench)), QString(c.result));

        // One hundredth is one step, from every value of the range; many large
        // steps land on the same clean texts as the single steps.
        for (int h = 9; h < 999; ++h) {
            const std::string text = spin::Text(h / 100.0, kFrench);
            QCOMPARE(Q(spin::StepBy(text, +1, spin::kMeasuredRange, kFrench)),
                     Q(spin::Step(text, +1, spin::kMeasuredRange, kFrench)));
            QCOMPARE(Q(spin::StepBy(text, -1, spin::kMeasuredRange, kFrench)),
                     Q(spin::Step(text, -1, spin::kMeasuredRange, kFrench)));
        }
        std::string single = "0,09", multi = "0,09";
        // 70 times 7 is 490 hundredths, the same distance as the single steps below. Both end at
        // 4,99, short of the upper limit, so limiting cannot make them agree by chance.
        for (int i = 0; i < 70; ++i)
            multi = spin::StepBy(multi, +7, spin::kMeasuredRange, kFrench);
        for (int i = 0; i < 490; ++i)
            single = spin::Step(single, +1, spin::kMeasuredRange, kFrench);
        QCOMPARE(Q(multi), Q(single));
        QCOMPARE(Q(multi), QStringLiteral("4,99"));
        // Another range counts in its own steps.
        QCOMPARE(Q(spin::StepBy("1", +3, spin::TSpinRange{1, 2, 0.5}, kFrench)), QStringLiteral("2"));
        // The range holds minimum, maximum and step: 1,5 less one step of 0,5 is the minimum
        // itself, while the three steps above would reach 2,5 and stop at 2.
        QCOMPARE(Q(spin::StepBy("1,5", -1, spin::TSpinRange{1, 2, 0.5}, kFrench)), QStringLiteral("1"));
    }

    void aHeldStepGrowsAfterASecond()
    {
        // Pairs of milliseconds held and hundredths per repeat, taken on both sides of each
        // threshold: 1000 and 2500 already belong to the faster pace.
        const std::pair<long long, int> cases[] = {{0, 1},    {999, 1},   {1000, 5},
                                                   {2499, 5}, {2500, 10}, {60000, 10}};
        for (const auto& [held, steps] : cases)
            QCOMPARE(spin::RepeatSteps(held), steps);
    }

    void leavingBringsTheValueIntoRange()
    {
        // Unlike stepping, which replaces a text that is not a number, leaving the field keeps
        // "n/a" as typed. Values on a limit are unchanged.
        const std::pair<const char*, const char*> cases[] = {
            {"0,05", "0,09"}, {"-3", "0,09"},   {"10,5", "9,99"}, {"2,15", "2,15"},
            {"0,09", "0,09"}, {"9,99", "9,99"}, {"n/a", "n/a"},
        };
        for (const auto& [text, result] : cases)
            QCOMPARE(Q(spin::Limit(text, spin::kMeasuredRange, kFrench)), QString(result));
    }

    void theRangeIsTheMeasuredValuesOne()
    {
        // The field's limits are the medical layer's, as the field shows them.
        QCOMPARE(Q(spin::Text(spin::kMeasuredRange.Min, kFrench)), QStringLiteral("0,09"));
        // The limited results expected in the cases above are these two texts, so a change of the
        // measured range means revising those cases too.
        QCOMPARE(Q(spin::Text(spin::kMeasuredRange.Max, kFrench)), QStringLiteral("9,99"));
    }
};

VALORIX_APP_TEST_MAIN(TSpinStepsTest)
#include "SpinStepsTest.moc"
