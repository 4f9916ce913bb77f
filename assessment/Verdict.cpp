/*
 * Chooses a verdict from CT and TG and supplies its text. The rule number is the only link between
 * the two steps: it is the index into the text array, so the rules and the texts must keep the
 * same numbering.
 */
#include "assessment/Verdict.h"

#include <array>

#include "assessment/Decimal.h"
#include "platform/Cp1252.h"

int VerdictRule(long c, long t)
{
    int rule = 0;
    // The rules read as the table they come from.
    // clang-format off
    if (c <= 220 && t < 151) rule = 1;
    // Later assignments replace earlier ones, so the order matters: c = 310 with t = 100 meets
    // rules 2, 3 and 4 and ends as 4.
    if (c > 240 && t < 151) rule = 2;
    if (c > 260 && t < 151) rule = 3;
    if (c >= 300 && t < 151) rule = 4;
    if (c <= 220 && t > 151) rule = 5;
    if (c <= 220 && t > 200) rule = 6;
    if (c <= 220 && t > 350) rule = 7;
    // On whole hundredths, t > 150 starts where t < 151 stops, so this never replaces rules 2 to
    // 4.
    if (c > 220 && t > 150) rule = 8;
    // clang-format on
    return rule;
}

int VerdictRule(double ct, double tg)
{
    return VerdictRule(Hundredths(ct), Hundredths(tg));
}

const std::string& VerdictText(int rule)
{
    static const std::array<std::string, 9> texts = {
        std::string(),
        cp1252::FromUtf8("Bilan lipidique normal"),
        cp1252::FromUtf8("Hypercholestérolémie limite"),
        cp1252::FromUtf8("Hypercholestérolémie modérée"),
        cp1252::FromUtf8("Hypercholestérolémie majeure"),
        cp1252::FromUtf8("Hypertriglycéridémie limite"),
        cp1252::FromUtf8("Hypertriglycéridémie modérée"),
        cp1252::FromUtf8("Hypertriglycéridémie majeure"),
        cp1252::FromUtf8("Hyperlipidémie mixte"),
    };
    // Any number outside 0..8 gets the empty text. The array is static, so the returned reference
    // stays valid after the call.
    return texts.at(rule >= 0 && rule <= 8 ? static_cast<std::size_t>(rule) : 0);
}
