/*
 * Checks the LDL estimates, which are computed in whole mg/dl, so that 215 stands for 2,15 g/l.
 * The Martin/Hopkins lookup is compared with a table file and then probed at its row and column
 * edges, together with the rounding of its result. EvaluatePanel is checked against worked panels
 * for its estimates and alerts, and over a large grid against a calculation through doubles and
 * field texts. The alert sentences and the text form of the values are tested on their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "assessment/Calculation.h"
#include "assessment/Decimal.h"
#include "assessment/LdlEstimates.h"
#include "assessment/PanelResult.h"
#include "platform/Cp1252.h"

namespace {

const FormatSettings kFrench;
// An estimate that cannot be calculated for the panel's triglycerides; GramsText turns it into an
// empty text.
constexpr std::optional<long> kNone;

// Joins the codes with spaces in the order the panel holds them, so a comparison checks the order
// of the alerts as well as their presence. No alerts give an empty string.
std::string Codes(const TPanelResult& e)
{
    std::string codes;
    for (const TAlertRow* a : e.Alerts)
        codes += (codes.empty() ? "" : " ") + std::string(a->Code);
    return codes;
}

// The published table, kept as it was read, cell by cell against the one the
// program computes with.
TEST(MartinHopkins, EveryFactorMatchesThePublishedTable)
{
    std::ifstream in(VALORIX_SOURCE_DIR "/tests/assessment/data/martin-hopkins-180.tsv");
    ASSERT_TRUE(in) << "table missing";
    // One non-HDL value per column. From 100 on each is the first of its column, and 29 more is
    // the last: 100 to 129, 130 to 159. The first column is open downwards, so 50 and 79 merely
    // lie inside it.
    const long columnProbes[] = {50, 100, 130, 160, 190, 220};
    int cells = 0, rows = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Skips blank lines, notes and the heading; rfind with position 0 matches only at the
        // start of the line.
        if (line.empty() || line[0] == '#' || line.rfind("tg_from", 0) == 0)
            continue;
        std::istringstream fields(line);
        long from = 0, to = 0;
        fields >> from >> to;
        ++rows;
        for (const long nonHdl : columnProbes) {
            double factor = 0;
            fields >> factor;
            // Adding a half before the cut gives the nearest tenth even when the product of
            // doubles lands just below a whole number.
            const int tenths = static_cast<int>(factor * 10 + 0.5);
            // Both ends of the row and a column's last non-HDL value.
            for (const long tg : {from, to}) {
                EXPECT_EQ(MartinHopkinsFactorTenths(tg, nonHdl), tenths)
                    << "TG " << tg << " non-HDL " << nonHdl;
                // The last column has no upper end, so it is probed at 990, the non-HDL of CT 999
                // and HDL 9, instead of 249.
                EXPECT_EQ(MartinHopkinsFactorTenths(tg, nonHdl == 220 ? 990 : nonHdl + 29), tenths)
                    << "TG " << tg << " non-HDL " << nonHdl + 29;
            }
            ++cells;
        }
    }
    // Without these counts a shortened or empty table file would pass, since the loop would simply
    // compare less: 30 rows of 6 columns make 180 cells.
    EXPECT_EQ(rows, 30);
    EXPECT_EQ(cells, 180);
}

TEST(MartinHopkins, RowAndColumnBoundaries)
{
    // The factor is in tenths, and the LDL is non-HDL minus TG divided by the factor, rounded: TG
    // 49 with factor 33 gives 140 - 490 / 33 = 125.15, so 125. At TG 50 the factor becomes 37 and
    // the result rises to 126, because a larger factor subtracts less.
    struct Case {
        long tg, nonHdl;
        int factor;
        long ldl;
    };
    // Each pair straddles a row boundary, in a column where the two rows differ.
    const Case rows[] = {
        {9, 140, 33, 137},
        {49, 140, 33, 125},
        {50, 140, 37, 126},
        {56, 140, 37, 125},
        {57, 140, 40, 126},
        {61, 140, 40, 125},
        {62, 140, 41, 125},
        {66, 140, 41, 124},
        {67, 140, 43, 124},
        {71, 140, 43, 123},
        {72, 140, 44, 124},
        {75, 140, 44, 123},
        {76, 140, 45, 123},
        {79, 140, 45, 122},
        {80, 140, 46, 123},
        {83, 50, 50, 33},
        {84, 50, 51, 34},
        {87, 140, 46, 121},
        {88, 140, 47, 121},
        {92, 140, 47, 120},
        {93, 140, 48, 121},
        {96, 50, 53, 32},
        {97, 50, 54, 32},
        {100, 140, 48, 119},
        {101, 140, 50, 120},
        {105, 50, 55, 31},
        {106, 50, 56, 31},
        {110, 140, 50, 118},
        {111, 140, 51, 118},
        {115, 140, 51, 117},
        {116, 140, 52, 118},
        {120, 140, 52, 117},
        {121, 140, 53, 117},
        {126, 50, 60, 29},
        {127, 50, 61, 29},
        {132, 140, 53, 115},
        {133, 140, 54, 115},
        {138, 140, 54, 114},
        {139, 140, 56, 115},
        {146, 140, 56, 114},
        {147, 140, 57, 114},
        {154, 140, 57, 113},
        {155, 140, 58, 113},
        {163, 140, 58, 112},
        {164, 140, 59, 112},
        {173, 140, 59, 111},
        {174, 140, 60, 111},
        {185, 140, 60, 109},
        {186, 140, 62, 110},
        {201, 140, 62, 108},
        {202, 140, 64, 108},
        {220, 140, 64, 106},
        {221, 140, 66, 107},
        {247, 140, 66, 103},
        {248, 140, 70, 105},
        {292, 140, 70, 98},
        {293, 140, 75, 101},
        {399, 140, 75, 87},
        // Non-HDL column boundaries, at TG 150.
        {150, -990, 65, -1013},
        {150, 99, 65, 76},
        {150, 100, 60, 75},
        {150, 129, 60, 104},
        {150, 130, 57, 104},
        {150, 159, 57, 133},
        {150, 160, 54, 132},
        {150, 189, 54, 161},
        {150, 190, 51, 161},
        {150, 219, 51, 190},
        {150, 220, 48, 189},
        {150, 990, 48, 959},
    };
    for (const Case& c : rows) {
        EXPECT_EQ(MartinHopkinsFactorTenths(c.tg, c.nonHdl), c.factor)
            << "TG " << c.tg << " non-HDL " << c.nonHdl;
        EXPECT_EQ(MartinHopkinsLDL(c.tg, c.nonHdl), c.ldl) << "TG " << c.tg << " non-HDL " << c.nonHdl;
    }
}

TEST(MartinHopkins, ExactHalvesRoundAwayFromZero)
{
    // TG 24 / 3.2 = 7.5 exactly: 200 - 7.5 = 192.5 gives 193.
    EXPECT_EQ(MartinHopkinsFactorTenths(24, 200), 32);
    // Adding a half and rounding down would also give 193, so this case alone does not settle the
    // rule. The negative ones below do: that method would turn -6.5 into -6.
    EXPECT_EQ(MartinHopkinsLDL(24, 200), 193);
    // TG 50 / 4.0 = 12.5: 6 - 12.5 = -6.5 gives -7, 5 - 12.5 = -7.5 gives -8.
    EXPECT_EQ(MartinHopkinsLDL(50, 6), -7);
    EXPECT_EQ(MartinHopkinsLDL(50, 5), -8);
}

TEST(LdlEstimates, PanelsWithTheirEstimatesAndAlerts)
{
    // The panel values stand in the order CT, HDL, TG, ApoB, in mg/dl.
    struct Case {
        TLipidValues v;
        // Friedewald subtracts TG / 5 rounded to a whole number: for TG 24, 4.8 becomes 5 and 200
        // - 5 = 195. It has a value even above its TG limit, where only the alert marks it.
        long nonHdl, friedewald;
        // Empty where the method does not apply: Martin/Hopkins from TG 400 on, Sampson from 801
        // on. At TG 800 Sampson still gives 115.
        std::optional<long> martin, sampson;
        const char* alerts;
    };
    // Expected values worked out with exact fractions, apart from the code.
    const Case cases[] = {
        {{215, 45, 125, 95}, 170, 145, 145, 147, ""},
        {{200, 50, 100, 100}, 150, 130, 129, 132, ""},
        {{250, 50, 24, 100}, 200, 195, 193, 198, ""},
        {{15, 9, 50, 100}, 6, -4, -7, -9, "ldl-negatif"},
        {{250, 50, 340, 100}, 200, 132, 148, 138, ""},
        {{250, 50, 341, 100}, 200, 132, 148, 138, "friedewald-tg"},
        {{250, 50, 399, 100}, 200, 120, 139, 129, "friedewald-tg"},
        {{250, 50, 400, 100}, 200, 120, kNone, 129, "friedewald-tg martin-tg"},
        {{300, 40, 800, 100}, 260, 100, kNone, 115, "friedewald-tg martin-tg"},
        {{300, 40, 801, 100}, 260, 100, kNone, kNone, "friedewald-tg martin-tg sampson-tg"},
        {{100, 80, 100, 100}, 20, 0, 1, 2, ""},
        {{100, 81, 100, 100}, 19, -1, 0, 1, "ldl-negatif"},
        {{150, 150, 100, 100}, 0, -20, -19, -17, "ldl-negatif hdl-superieur"},
        {{151, 150, 100, 100}, 1, -19, -18, -16, "ldl-negatif"},
        {{9, 9, 9, 9}, 0, -2, -3, -10, "ldl-negatif hdl-superieur"},
        {{9, 999, 999, 9},
         -990,
         -1190,
         kNone,
         kNone,
         "friedewald-tg ldl-negatif martin-tg sampson-tg hdl-superieur"},
        {{999, 9, 9, 999}, 990, 988, 987, 1030, ""},
        {{999, 9, 399, 999}, 990, 910, 922, 814, "friedewald-tg"},
        // Sampson's value here is 6.500000000038: the nearest a panel comes
        // to an exact half, which no panel reaches.
        {{630, 620, 87, 100}, 10, -7, -7, 7, "ldl-negatif"},
    };
    for (const Case& c : cases) {
        const TPanelResult e = EvaluatePanel(c.v);
        const std::string at = "CT " + std::to_string(c.v.CT) + " HDL " + std::to_string(c.v.HDL) + " TG " +
                               std::to_string(c.v.TG);
        EXPECT_EQ(e.NonHDL, c.nonHdl) << at;
        EXPECT_EQ(e.Friedewald, c.friedewald) << at;
        EXPECT_EQ(e.Martin, c.martin) << at;
        EXPECT_EQ(e.Sampson, c.sampson) << at;
        // Zero does not count as negative: CT 100, HDL 80, TG 100 gives 20 - 20 = 0 without an
        // alert, while HDL 81 gives -1 and raises ldl-negatif. The HDL alert, by contrast, already
        // applies when HDL equals CT, as with 150 and 150.
        EXPECT_EQ(Codes(e), c.alerts) << at;
    }
}

TEST(LdlEstimates, AlertSentences)
{
    // Chosen to raise all the alerts listed below at once: TG 999 passes the three triglyceride
    // limits, HDL exceeds CT, and Friedewald comes to -990 - 200 = -1190.
    const TPanelResult e = EvaluatePanel({9, 999, 999, 9});
    const std::pair<const char*, const char*> expected[] = {
        {"friedewald-tg", "Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable."},
        {"ldl-negatif", "Le LDL de Friedewald est négatif."},
        {"martin-tg", "Triglycérides de 4,00 g/l ou plus : le LDL de Martin/Hopkins n'est pas calculable."},
        {"sampson-tg", "Triglycérides au-dessus de 8,00 g/l : le LDL de Sampson n'est pas calculable."},
        {"hdl-superieur",
         "HDL égal ou supérieur au cholestérol total : le bilan est invraisemblable ; vérifiez les valeurs."},
    };
    // Stops the test on a different count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(e.Alerts.size(), std::size(expected));
    for (std::size_t i = 0; i < e.Alerts.size(); ++i) {
        // Compares the characters of the codes; EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(e.Alerts[i]->Code, expected[i].first);
        EXPECT_EQ(cp1252::ToUtf8(AlertSentence(*e.Alerts[i])), expected[i].second);
    }
}

// The record's Friedewald and Planella on whole mg/dl against the chain of
// doubles that the fields went through before (TG / 5 formatted and read
// back, then CT - HDL - VLDL formatted), for every TG and a spread of CT
// and HDL values (negative LDL included).
TEST(LdlEstimates, FriedewaldAndPlanellaAgreeWithTheChainOfFieldTexts)
{
    int mismatches = 0;
    // The steps keep the grid small enough to run through every TG: 19 CT values, 15 HDL values
    // and 991 TG values.
    for (long ct = 9; ct <= 999; ct += 55) {
        for (long hdl = 9; hdl <= 999; hdl += 70) {
            // Varies ApoB along with CT, from 13 to 508, so that Planella is not tested at one
            // fixed value.
            const long apoB = ct / 2 + 9;
            for (long tg = 9; tg <= 999; ++tg) {
                // Formatting and reading back is the rounding step here: TG 123 gives 0.246, which
                // becomes 0.25 before it is subtracted.
                const double vldl = StrToFloat(FormatFloat("0.00", tg / 100.0 / 5, kFrench), kFrench);
                const std::string ldl = FormatFloat("0.00", ct / 100.0 - hdl / 100.0 - vldl, kFrench);
                const double planella = PlanellaLDL(ct / 100.0, tg / 100.0, apoB / 100.0);
                const TPanelResult e = EvaluatePanel({ct, hdl, tg, apoB});
                // Friedewald is compared as text, because one side is whole mg/dl and the other a
                // double. Planella must be the identical double, so changing how its arguments are
                // scaled can fail here through the last bit alone.
                if ((GramsText(e.Friedewald, kFrench) != ldl || e.Planella != planella) && ++mismatches <= 5)
                    ADD_FAILURE() << ct << " " << hdl << " " << tg << ": " << GramsText(e.Friedewald, kFrench)
                                  << " for " << ldl;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(LdlEstimates, GramsTexts)
{
    // The sign needs care below one gram: -8 / 100 is 0 in whole numbers, which has no minus, yet
    // the text must be "-0,08". Hundredths are padded to two digits, as 7 shows.
    const std::pair<std::optional<long>, const char*> cases[] = {
        {0, "0,00"},       {7, "0,07"},     {124, "1,24"}, {-8, "-0,08"},
        {-1190, "-11,90"}, {1030, "10,30"}, {kNone, ""},
    };
    for (const auto& [mgdl, text] : cases)
        EXPECT_EQ(GramsText(mgdl, kFrench), text);
}

}  // namespace
