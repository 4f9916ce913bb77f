#pragma once
// The LDL goal for the patient's cardiovascular risk, as the 2019 ESC/EAS
// guidelines for the management of dyslipidaemias set it (Eur Heart J
// 2020;41:111-188): one row per risk category, which the physician chooses
// (Valorix never guesses it), and how a panel's LDL stands against the goal.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TRisk { Low, Moderate, High, VeryHigh };

struct TRiskGoal {
    TRisk Risk;
    const char* Name;   // "tres-eleve": --risque, the batch's risque column, RISQUE=
    const char* Label;  // "Risque très élevé" (UTF-8): the window's list and the remarks
    long Goal;          // the LDL goal in hundredths of g/l (mg/dl): the LDL must be strictly below it
    // A reduction of at least 50 % from the untreated LDL is recommended as
    // well; Valorix does not know that value.
    bool HalfOfUntreated;
};

// In the order of the window's list, from the lowest risk.
inline constexpr TRiskGoal kRiskGoals[] = {
    {TRisk::Low, "faible", "Risque faible", 116, false},
    {TRisk::Moderate, "modere", "Risque modéré", 100, false},
    {TRisk::High, "eleve", "Risque élevé", 70, true},
    {TRisk::VeryHigh, "tres-eleve", "Risque très élevé", 55, true},
};

std::span<const TRiskGoal> RiskGoals();
const TRiskGoal& RiskGoal(TRisk risk);
// The category of a Name exactly as the table writes it ("tres-eleve");
// nothing for any other text. Callers fold case and accents first.
std::optional<TRisk> RiskFromName(std::string_view name);

enum TGoalStatus {
    gsReached,        // the LDL is below the goal
    gsNotReached,     // at the goal or above: Reduction says how far
    gsNotAssessable,  // the Friedewald LDL is not to be trusted (TG above 3,40 g/l, or negative)
};

struct TGoalResult {
    TRisk Risk = TRisk::Low;
    TGoalStatus Status = gsReached;
    int Reduction = 0;  // percent, when not reached
    // Why it is not assessable (Windows-1252): "le LDL de Friedewald est
    // négatif"; empty otherwise.
    std::string Reason;
};

// The reduction of the LDL that reaches the goal, in whole percent, from
// values in hundredths: max(1, ceil(100 × (ldl − goal) / ldl)), exact;
// ldl >= goal > 0.
int GoalReduction(long ldl, long goal);

// Where a Friedewald LDL (hundredths) stands against the goal of `risk`;
// `doubt` says why that LDL is not to be trusted (Windows-1252), empty when
// it is.
TGoalResult EvaluateGoal(TRisk risk, long ldl, std::string_view doubt);

// The remark lines of a goal (Windows-1252): the goal ("Risque élevé :
// objectif LDL au-dessous de 0,70 g/l"), where the LDL stands ("Objectif
// atteint", "Objectif non atteint : une baisse d'au moins 30 % du LDL est
// nécessaire", or why it cannot be said and what to use instead), and for
// high and very high risk the reduction from the untreated LDL.
std::vector<std::string> GoalLines(const TGoalResult& goal);
