// The LDL goal by cardiovascular risk: the goal of each category, where a
// panel's Friedewald LDL stands against it (strictly below is reached), the
// reduction that reaches it, when it cannot be judged, and what the remarks
// and result lines say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/Goals.h"
#include "assessment/ResultTable.h"
#include "platform/Cp1252.h"

namespace {

const FormatSettings kFrench;

std::vector<std::string> Utf8(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        out.push_back(cp1252::ToUtf8(line));
    return out;
}

// The result lines of a panel from RISQUE= on.
std::vector<std::string> GoalResultLines(const TPanelResult& r)
{
    const std::vector<std::string> lines = ResultLines(r, kFrench);
    std::vector<std::string> goal;
    bool from = false;
    for (const std::string& line : lines)
        if ((from = from || line.starts_with("RISQUE=")))
            goal.push_back(line);
    return goal;
}

TEST(Goals, TheTableOfCategories)
{
    const struct {
        const char* name;
        TRisk risk;
        long goal;
        bool half;
    } rows[] = {{"faible", TRisk::Low, 116, false},
                {"modere", TRisk::Moderate, 100, false},
                {"eleve", TRisk::High, 70, true},
                {"tres-eleve", TRisk::VeryHigh, 55, true}};
    ASSERT_EQ(RiskGoals().size(), std::size(rows));
    for (const auto& r : rows) {
        EXPECT_EQ(RiskFromName(r.name), r.risk) << r.name;
        EXPECT_EQ(RiskGoal(r.risk).Goal, r.goal) << r.name;
        EXPECT_EQ(RiskGoal(r.risk).HalfOfUntreated, r.half) << r.name;
    }
    EXPECT_EQ(RiskFromName("Eleve"), std::nullopt);  // callers fold the case
    EXPECT_EQ(RiskFromName(""), std::nullopt);
}

// The boundaries of each goal, and the reduction computed exactly on
// hundredths: ceil, never rounded, never 0.
TEST(Goals, ReachedStrictlyBelowTheGoalElseTheReductionNeeded)
{
    const struct {
        TRisk risk;
        long ldl;
        TGoalStatus status;
        int reduction;
    } cases[] = {
        {TRisk::VeryHigh, 54, gsReached, 0},      {TRisk::VeryHigh, 55, gsNotReached, 1},
        {TRisk::VeryHigh, 56, gsNotReached, 2},    // 100 x 1 / 56 = 1,79
        {TRisk::VeryHigh, 110, gsNotReached, 50},  // exactly 50: not 51
        {TRisk::VeryHigh, 111, gsNotReached, 51},  // 50,45
        {TRisk::Low, 115, gsReached, 0},          {TRisk::Low, 116, gsNotReached, 1},
        {TRisk::Low, 117, gsNotReached, 1},  // 0,85
        {TRisk::High, 100, gsNotReached, 30},     {TRisk::High, 69, gsReached, 0},
        {TRisk::High, 70, gsNotReached, 1},       {TRisk::High, 233, gsNotReached, 70},  // 69,96
        {TRisk::Moderate, 100, gsNotReached, 1},  {TRisk::Moderate, 99, gsReached, 0},
        {TRisk::Moderate, 0, gsReached, 0},
    };
    for (const auto& c : cases) {
        const TGoalResult g = EvaluateGoal(c.risk, c.ldl, "");
        EXPECT_EQ(g.Status, c.status) << RiskGoal(c.risk).Name << " " << c.ldl;
        EXPECT_EQ(g.Reduction, c.reduction) << RiskGoal(c.risk).Name << " " << c.ldl;
    }
}

// The LDL judged is the Friedewald LDL of the panel; it cannot be judged
// above 3,40 g/l of triglycerides or when negative.
TEST(Goals, ThePanelsLdlAndWhenItCannotBeJudged)
{
    // CT 2,00, HDL 0,50, TG 2,50: LDL 1,00.
    const TPanelResult r = EvaluatePanel({200, 50, 250, 100}, TRisk::High);
    ASSERT_TRUE(r.Goal);
    EXPECT_EQ(r.Goal->Status, gsNotReached);
    EXPECT_EQ(r.Goal->Reduction, 30);
    EXPECT_FALSE(EvaluatePanel({200, 50, 250, 100}).Goal);

    EXPECT_EQ(EvaluatePanel({250, 50, 340, 100}, TRisk::Low).Goal->Status, gsNotReached);
    const TPanelResult high = EvaluatePanel({250, 50, 341, 100}, TRisk::Low);
    EXPECT_EQ(high.Goal->Status, gsNotAssessable);
    EXPECT_EQ(
        Utf8(GoalLines(*high.Goal))[1],
        "Objectif non évaluable : au-dessus de 3,40 g/l de triglycérides, le LDL de Friedewald n'est pas "
        "fiable ; demandez un LDL mesuré directement ou suivez le cholestérol non-HDL");
    const TPanelResult negative = EvaluatePanel({150, 150, 100, 100}, TRisk::VeryHigh);
    EXPECT_EQ(negative.Goal->Status, gsNotAssessable);
    EXPECT_EQ(
        Utf8(GoalLines(*negative.Goal))[1],
        "Objectif non évaluable : le LDL de Friedewald est négatif ; demandez un LDL mesuré directement ou "
        "suivez le cholestérol non-HDL");
    // A zero LDL is no negative one.
    EXPECT_EQ(EvaluatePanel({150, 130, 100, 100}, TRisk::VeryHigh).Goal->Status, gsReached);
}

TEST(Goals, RemarksAndResultLines)
{
    // LDL 1,45 at moderate risk: 100 x 45 / 145 = 31,03, so 32 %.
    const TPanelResult moderate = EvaluatePanel({215, 45, 125, 95}, TRisk::Moderate);
    EXPECT_EQ(Utf8(RemarkLines(moderate, kFrench)),
              (std::vector<std::string>{
                  "Cholestérol non-HDL : 1,70 g/l", "Cholestérol LDL Martin/Hopkins : 1,45 g/l",
                  "Cholestérol LDL Sampson : 1,47 g/l", "Risque modéré : objectif LDL au-dessous de 1,00 g/l",
                  "Objectif non atteint : une baisse d'au moins 32 % du LDL est nécessaire"}));
    EXPECT_EQ(GoalResultLines(moderate), (std::vector<std::string>{"RISQUE=modere", "OBJECTIF_LDL=1,00",
                                                                   "OBJECTIF=non-atteint", "BAISSE=32"}));

    // High and very high risk add the reduction from the untreated LDL.
    const TPanelResult reached = EvaluatePanel({150, 60, 100, 95}, TRisk::VeryHigh);  // LDL 0,70
    EXPECT_EQ(Utf8(GoalLines(*EvaluatePanel({150, 60, 100, 95}, TRisk::High).Goal)),
              (std::vector<std::string>{
                  "Risque élevé : objectif LDL au-dessous de 0,70 g/l",
                  "Objectif non atteint : une baisse d'au moins 1 % du LDL est nécessaire",
                  "Une baisse d'au moins 50 % du LDL avant traitement est aussi recommandée ; "
                  "Valorix ne connaît pas cette valeur"}));
    EXPECT_EQ(
        GoalResultLines(EvaluatePanel({150, 70, 100, 95}, TRisk::Low)),
        (std::vector<std::string>{"RISQUE=faible", "OBJECTIF_LDL=1,16", "OBJECTIF=atteint", "BAISSE="}));
    EXPECT_EQ(GoalResultLines(EvaluatePanel({250, 50, 400, 100}, TRisk::VeryHigh)),
              (std::vector<std::string>{"RISQUE=tres-eleve", "OBJECTIF_LDL=0,55", "OBJECTIF=non-evaluable",
                                        "BAISSE="}));
    EXPECT_EQ(reached.Goal->Status, gsNotReached);

    // Without a category nothing of the goal shows: no line, no remark.
    EXPECT_TRUE(GoalResultLines(EvaluatePanel({215, 45, 125, 95})).empty());
    EXPECT_TRUE(RemarkLines(EvaluatePanel({215, 45, 125, 95}), kFrench).empty());
}

}  // namespace
