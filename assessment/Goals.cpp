#include "assessment/Goals.h"

#include <algorithm>
#include <iterator>

#include "assessment/Decimal.h"
#include "platform/Cp1252.h"
#include "platform/FormatSettings.h"

// RiskGoal finds a category's row by its place.
static_assert([] {
    for (std::size_t i = 0; i < std::size(kRiskGoals); ++i)
        if (static_cast<std::size_t>(kRiskGoals[i].Risk) != i)
            return false;
    return true;
}());

std::span<const TRiskGoal> RiskGoals()
{
    return kRiskGoals;
}

const TRiskGoal& RiskGoal(TRisk risk)
{
    return kRiskGoals[static_cast<int>(risk)];
}

std::optional<TRisk> RiskFromName(std::string_view name)
{
    for (const TRiskGoal& goal : kRiskGoals)
        if (goal.Name == name)
            return goal.Risk;
    return std::nullopt;
}

int GoalReduction(long ldl, long goal)
{
    // ceil(a / b) for a >= 0, b > 0, on whole numbers.
    const long a = 100 * (ldl - goal), b = ldl;
    return static_cast<int>(std::max(1L, (a + b - 1) / b));
}

TGoalResult EvaluateGoal(TRisk risk, long ldl, std::string_view doubt)
{
    TGoalResult r;
    r.Risk = risk;
    if (!doubt.empty()) {
        r.Status = gsNotAssessable;
        r.Reason = doubt;
    } else if (ldl < RiskGoal(risk).Goal) {
        r.Status = gsReached;
    } else {
        r.Status = gsNotReached;
        r.Reduction = GoalReduction(ldl, RiskGoal(risk).Goal);
    }
    return r;
}

std::vector<std::string> GoalLines(const TGoalResult& goal)
{
    const TRiskGoal& row = RiskGoal(goal.Risk);
    std::vector<std::string> lines;
    lines.push_back(std::string(row.Label) + " : objectif LDL au-dessous de " +
                    cp1252::ToUtf8(GramsText(row.Goal, FormatSettings{})) + " g/l");
    switch (goal.Status) {
    case gsReached:
        lines.emplace_back("Objectif atteint");
        break;
    case gsNotReached:
        lines.push_back("Objectif non atteint : une baisse d'au moins " + std::to_string(goal.Reduction) +
                        " % du LDL est nécessaire");
        break;
    case gsNotAssessable:
        lines.push_back("Objectif non évaluable : " + cp1252::ToUtf8(goal.Reason) +
                        " ; demandez un LDL mesuré directement ou suivez le cholestérol non-HDL");
        break;
    }
    if (row.HalfOfUntreated)
        lines.emplace_back(
            "Une baisse d'au moins 50 % du LDL avant traitement est aussi recommandée ; Valorix ne connaît "
            "pas cette valeur");
    for (std::string& line : lines)
        line = cp1252::FromUtf8(line);
    return lines;
}
