#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "assessment/ResultTable.h"
#include "platform/Cp1252.h"

namespace {

const FormatSettings kFrench;

// The lines come in code page 1252 while the literals here are UTF-8, so accented text compares
// equal only after this conversion.
std::vector<std::string> Utf8(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        out.push_back(cp1252::ToUtf8(line));
    return out;
}

TEST(ResultTable, ResultLinesOfAPanelWithoutAndWithAlerts)
{
    const std::vector<std::string> sample = {
        "CT=2,15",
        "HDL=0,45",
        "TG=1,25",
        "APOB=0,95",
        "VLDL=0,25",
        "LDL=1,45",
        "PLANELLA=1,23",
        "VERDICT=Bilan lipidique normal",
        "BAR=CT;2,15;orange",
        "BAR=HDL;0,45;orange",
        "BAR=TG;1,25;orange",
        "BAR=VLDL;0,25;orange",
        "BAR=LDL;1,45;orange",
        "NONHDL=1,70",
        "MARTIN=1,45",
        "SAMPSON=1,47",
    };
    // VLDL is 1,25 / 5 = 0,25, LDL 2,15 - 0,45 - 0,25 = 1,45 and NONHDL 2,15 - 0,45 = 1,70.
    EXPECT_EQ(Utf8(ResultLines(EvaluatePanel({215, 45, 125, 95}), kFrench)), sample);

    // TG 4,10: the LDL bar is Planella's, Martin/Hopkins is empty, two alerts.
    const std::vector<std::string> high = {
        "CT=2,45",
        "HDL=0,38",
        "TG=4,10",
        "APOB=1,20",
        "VLDL=0,82",
        "LDL=1,25",
        "PLANELLA=1,11",
        "VERDICT=Hyperlipidémie mixte",
        "BAR=CT;2,45;orange",
        "BAR=HDL;0,38;orange",
        "BAR=TG;4,1;rouge",
        "BAR=VLDL;0,82;orange",
        "BAR=LDL;1,11;orange",
        "NONHDL=2,07",
        "MARTIN=",
        "SAMPSON=1,33",
        "ALERTE=friedewald-tg;Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable.",
        "ALERTE=martin-tg;Triglycérides de 4,00 g/l ou plus : le LDL de Martin/Hopkins n'est pas calculable.",
    };
    // The LDL line stays Friedewald's 2,45 - 0,38 - 0,82 = 1,25 although its bar shows 1,11. Bars
    // drop a trailing zero (4,1) where the TG line keeps two decimals (4,10).
    EXPECT_EQ(Utf8(ResultLines(EvaluatePanel({245, 38, 410, 120}), kFrench)), high);
}

// An ApoB not measured: empty APOB and PLANELLA lines, the alert that says
// why, and no LDL bar where it would carry Planella's value.
TEST(ResultTable, WithoutApoB)
{
    const std::vector<std::string> lines =
        Utf8(ResultLines(EvaluatePanel({215, 45, 125, std::nullopt}), kFrench));
    EXPECT_EQ(lines[3], "APOB=");
    EXPECT_EQ(lines[6], "PLANELLA=");
    EXPECT_EQ(lines[12], "BAR=LDL;1,45;orange");
    EXPECT_EQ(lines.back(),
              "ALERTE=planella-apob;Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable.");

    const TPanelResult high = EvaluatePanel({245, 38, 410, std::nullopt});
    const std::vector<std::string> bars = [&] {
        std::vector<std::string> out;
        for (const std::string& line : Utf8(ResultLines(high, kFrench)))
            if (line.starts_with("BAR="))
                out.push_back(line);
        return out;
    }();
    EXPECT_EQ(bars, (std::vector<std::string>{"BAR=CT;2,45;orange", "BAR=HDL;0,38;orange", "BAR=TG;4,1;rouge",
                                              "BAR=VLDL;0,82;orange"}));
    EXPECT_EQ(
        Utf8(RemarkLines(high, kFrench)),
        (std::vector<std::string>{
            "Cholestérol non-HDL : 2,07 g/l",
            "Cholestérol LDL Martin/Hopkins : non calculable",
            "Cholestérol LDL Sampson : 1,33 g/l",
            "Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable.",
            "Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable.",
            "Triglycérides de 4,00 g/l ou plus : le LDL de Martin/Hopkins n'est pas calculable.",
            "Triglycérides au-dessus de 3,50 g/l : la barre LDL du graphique montre le LDL de Planella ; "
            "sans apolipoprotéine B, elle manque.",
        }));
    EXPECT_EQ(cp1252::ToUtf8(ResultValueText(ResultRow("APOB"), high, kFrench)), "non dosée");
    EXPECT_EQ(cp1252::ToUtf8(ResultValueText(ResultRow("PLANELLA"), high, kFrench)), "non calculable");
}

// The pages' value rows: the window's and the pages' captions are the output
// rows' labels, and an empty field prints why, without a unit.
TEST(ResultTable, ValueRowsPrintWhyAFieldIsEmpty)
{
    std::vector<std::string> keys;
    for (const TValueRow& row : ValueRows())
        keys.push_back(row.Row().Key);
    EXPECT_EQ(keys, (std::vector<std::string>{"CT", "HDL", "TG", "APOB", "VLDL", "LDL", "PLANELLA"}));
    EXPECT_EQ(LabelWithoutMethod(ResultRow("PLANELLA")), "Cholestérol LDL");
    EXPECT_EQ(LabelWithoutMethod(ResultRow("CT")), "Cholestérol total");

    const LipidFieldTexts texts{"2,15", "0,45", "1,25", "", "0,25", "1,45", ""};
    const struct {
        std::size_t row;
        const char *value, *unit;
    } cases[] = {{0, "2,15", "g/l"}, {3, "non dosée", ""}, {5, "1,45", "g/l"}, {6, "non calculable", ""}};
    for (const auto& c : cases) {
        const TValueRowTexts shown = ValueRowTexts(ValueRows()[c.row], texts);
        EXPECT_EQ(cp1252::ToUtf8(shown.Value), c.value) << c.row;
        EXPECT_EQ(shown.Unit, c.unit) << c.row;
    }
}

TEST(ResultTable, RemarksOnlyWhenAnAlertApplies)
{
    EXPECT_TRUE(RemarkLines(EvaluatePanel({215, 45, 125, 95}), kFrench).empty());
    // TG 3,40 is the last value without an alert.
    EXPECT_TRUE(RemarkLines(EvaluatePanel({250, 50, 340, 100}), kFrench).empty());

    const std::vector<std::string> remarks = {
        "Cholestérol non-HDL : 2,07 g/l",
        "Cholestérol LDL Martin/Hopkins : non calculable",
        "Cholestérol LDL Sampson : 1,33 g/l",
        "Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable.",
        "Triglycérides de 4,00 g/l ou plus : le LDL de Martin/Hopkins n'est pas calculable.",
        "Triglycérides au-dessus de 3,50 g/l : la barre LDL du graphique montre le LDL de Planella.",
    };
    EXPECT_EQ(Utf8(RemarkLines(EvaluatePanel({245, 38, 410, 120}), kFrench)), remarks);

    const std::vector<std::string> implausible = {
        "Cholestérol non-HDL : 0,00 g/l",
        "Cholestérol LDL Martin/Hopkins : -0,19 g/l",
        "Cholestérol LDL Sampson : -0,17 g/l",
        "Le LDL de Friedewald est négatif.",
        "HDL égal ou supérieur au cholestérol total : le bilan est invraisemblable ; vérifiez les valeurs.",
    };
    EXPECT_EQ(Utf8(RemarkLines(EvaluatePanel({150, 150, 100, 100}), kFrench)), implausible);

    // CT 2,21 to 2,40 with TG up to 1,50, and TG 1,51 with CT up to 2,20:
    // no verdict rule holds, and the remarks say so.
    for (const TLipidValues& v : {TLipidValues{221, 50, 150, 100}, TLipidValues{240, 50, 100, 100},
                                  TLipidValues{220, 50, 151, 100}}) {
        const TPanelResult r = EvaluatePanel(v);
        EXPECT_EQ(r.Verdict, 0) << v.CT << " " << v.TG;
        const std::vector<std::string> lines = Utf8(RemarkLines(r, kFrench));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Aucune règle du tableau ne s'applique à ce bilan");
    }
    EXPECT_FALSE(EvaluatePanel({241, 50, 150, 100}).Alerted("aucune-regle"));
}

// The two limits of Friedewald: the alert above 3,40 g/l, the chart's LDL
// bar from Planella above 3,50 g/l.
TEST(ResultTable, TheBarNoteFollowsTheBarsOwnLimit)
{
    // At 340 the bar is 2,50 - 0,50 - 0,68 = 1,32; at 341 it is 1,318, which rounds to the same
    // text though the alert is already on.
    const struct {
        long tg;
        bool alert, note;
        const char* ldlBar;
    } cases[] = {
        {340, false, false, "BAR=LDL;1,32;orange"},
        {341, true, false, "BAR=LDL;1,32;orange"},
        {350, true, false, "BAR=LDL;1,3;orange"},
        {351, true, true, "BAR=LDL;1,08;orange"},
    };
    for (const auto& c : cases) {
        const TPanelResult r = EvaluatePanel({250, 50, c.tg, 100});
        EXPECT_EQ(r.Alerted("friedewald-tg"), c.alert) << c.tg;
        // From 341 to 350 the alert applies while the bar is still Friedewald's, so a note there
        // would be false.
        EXPECT_EQ(BarNote(r).empty(), !c.note) << c.tg;
        const std::vector<std::string> lines = ResultLines(r, kFrench);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.ldlBar), lines.end()) << c.tg;
    }
}

TEST(ResultTable, RowsAreUniqueAndQuantitiesCarryTheirUnit)
{
    std::set<std::string> keys;
    for (const TResultRow& row : ResultRows()) {
        EXPECT_TRUE(keys.insert(row.Key).second) << row.Key;
        // The goal's own value is a quantity only once a risk is chosen.
        const bool goal = row.Key == std::string("OBJECTIF_LDL");
        const bool quantity = row.Kind == rkMeasured || row.Kind == rkDerived;
        EXPECT_EQ(std::string(row.Unit), quantity || goal ? "g/l" : "") << row.Key;
        EXPECT_EQ(row.Decimals, quantity || goal ? 2 : 0) << row.Key;
        EXPECT_EQ(row.Value(EvaluatePanel({215, 45, 125, 95})).has_value(), quantity) << row.Key;
        EXPECT_EQ(row.Value(EvaluatePanel({215, 45, 125, 95}, TRisk::High)).has_value(), quantity || goal)
            << row.Key;
        // Without a risk category the goal's rows write nothing at all.
        EXPECT_EQ(row.Kind == rkGoal, (row.Shown & rsWithRisk) != 0) << row.Key;
        if (row.Kind == rkGoal) {
            EXPECT_TRUE(row.Texts(EvaluatePanel({215, 45, 125, 95}), kFrench).empty()) << row.Key;
        }
        EXPECT_EQ(ResultRow(row.Key).Key, row.Key);
    }
    EXPECT_THROW(ResultRow("LDLC"), std::out_of_range);

    // The codes laboratories know these values by.
    const std::pair<const char*, const char*> loinc[] = {
        {"CT", "2093-3"},    {"HDL", "2085-9"},  {"TG", "2571-8"},      {"APOB", "1884-6"},
        {"VLDL", "13458-5"}, {"LDL", "13457-7"}, {"NONHDL", "43396-1"}, {"PLANELLA", ""},
        {"MARTIN", ""},      {"SAMPSON", ""},    {"VERDICT", ""},
    };
    for (const auto& [key, code] : loinc)
        EXPECT_STREQ(ResultRow(key).Loinc, code) << key;
}

TEST(ResultTable, ValuesForAFileAreTheUnroundedOnesWhereTheyExist)
{
    const TPanelResult r = EvaluatePanel({245, 38, 410, 120});
    EXPECT_DOUBLE_EQ(*ResultRow("LDL").Value(r), 1.25);
    EXPECT_NEAR(*ResultRow("PLANELLA").Value(r), 1.11083, 1e-5);
    // A value that cannot be calculated is an empty optional, which ResultValueText puts into
    // words where ResultLines leaves MARTIN= blank.
    EXPECT_FALSE(ResultRow("MARTIN").Value(r));
    EXPECT_EQ(cp1252::ToUtf8(ResultValueText(ResultRow("MARTIN"), r, kFrench)), "non calculable");
    EXPECT_EQ(ResultValueText(ResultRow("SAMPSON"), r, FormatSettings{'.'}), "1.33 g/l");
}

}  // namespace
