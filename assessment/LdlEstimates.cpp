#include "assessment/LdlEstimates.h"

#include <array>
#include <cstdint>

#include "assessment/Decimal.h"

namespace {

// Martin SS, Blaha MJ, Elshazly MB, et al. Comparison of a novel method vs
// the Friedewald equation for estimating low-density lipoprotein cholesterol
// levels from the standard lipid profile. JAMA 2013;310(19):2061-2068,
// Figure 2: the 180 factors (TG:VLDL-C ratios), here in tenths.
// Rows by triglycerides in mg/dl (both bounds included); columns by non-HDL
// cholesterol in mg/dl: <100, 100-129, 130-159, 160-189, 190-219, >=220.
// The last row is never used: from 400 mg/dl the estimate is not calculable.
struct FactorRow {
    int tgFrom, tgTo;
    std::array<int, 6> factors;
};
constexpr std::array<FactorRow, 30> kMartinHopkinsFactors = {{
    {7, 49, {35, 34, 33, 33, 32, 31}},    {50, 56, {40, 39, 37, 36, 36, 34}},
    {57, 61, {43, 41, 40, 39, 38, 36}},   {62, 66, {45, 43, 41, 40, 39, 39}},
    {67, 71, {47, 44, 43, 42, 41, 39}},   {72, 75, {48, 46, 44, 42, 42, 41}},
    {76, 79, {49, 46, 45, 43, 43, 42}},   {80, 83, {50, 48, 46, 44, 43, 42}},
    {84, 87, {51, 48, 46, 45, 44, 43}},   {88, 92, {52, 49, 47, 46, 44, 43}},
    {93, 96, {53, 50, 48, 47, 45, 44}},   {97, 100, {54, 51, 48, 47, 45, 43}},
    {101, 105, {55, 52, 50, 47, 46, 45}}, {106, 110, {56, 53, 50, 48, 46, 45}},
    {111, 115, {57, 54, 51, 49, 47, 45}}, {116, 120, {58, 55, 52, 50, 48, 46}},
    {121, 126, {60, 55, 53, 50, 48, 46}}, {127, 132, {61, 57, 53, 51, 49, 47}},
    {133, 138, {62, 58, 54, 52, 50, 47}}, {139, 146, {63, 59, 56, 53, 50, 48}},
    {147, 154, {65, 60, 57, 54, 51, 48}}, {155, 163, {67, 62, 58, 54, 52, 49}},
    {164, 173, {68, 63, 59, 55, 53, 50}}, {174, 185, {70, 65, 60, 57, 54, 51}},
    {186, 201, {73, 67, 62, 58, 55, 52}}, {202, 220, {76, 69, 64, 60, 56, 53}},
    {221, 247, {80, 72, 66, 62, 59, 54}}, {248, 292, {85, 76, 70, 65, 61, 56}},
    {293, 399, {95, 83, 75, 70, 65, 59}}, {400, 13975, {119, 100, 88, 81, 75, 67}},
}};

// Lower bounds of the non-HDL columns after the first, in mg/dl.
constexpr std::array<long, 5> kNonHdlColumnStarts = {100, 130, 160, 190, 220};

// Sampson M, Ling C, Sun Q, et al. A new equation for calculation of
// low-density lipoprotein cholesterol in patients with normolipidemia and/or
// hypertriglyceridemia. JAMA Cardiol 2020;5(5):540-548 (NIH equation 2), in
// mg/dl:
//   LDL = CT/0.948 - HDL/0.971 - (TG/8.56 + TG x nonHDL/2140 - TG^2/16100) - 9.44
// Every term is taken over one common denominator, the least common multiple
// of 948, 971, 856, 2140, 16100 and 100, so the sum is an exact fraction and
// its rounding has no binary error, exact halves included. With the values
// limited to 0..999 mg/dl the numerator stays below 1e16.
constexpr std::int64_t kSampsonDenominator = 792879565800;
static_assert(kSampsonDenominator % 948 == 0 && kSampsonDenominator % 971 == 0 &&
              kSampsonDenominator % 856 == 0 && kSampsonDenominator % 2140 == 0 &&
              kSampsonDenominator % 16100 == 0 && kSampsonDenominator % 100 == 0);

}  // namespace

long VldlOf(long tg)
{
    // TG / 5 in mg/dl never ends in a half.
    return static_cast<long>(RoundHalfAway(tg, 5));
}

long FriedewaldLDL(long ct, long hdl, long tg)
{
    return ct - hdl - VldlOf(tg);
}

double PlanellaLDL(double ct, double tg, double apoB)
{
    return ((ct * 2.58) * 0.41 - (tg * 1.14) * 0.32 + apoB * 1.7 - 0.27) / 2.58;
}

int MartinHopkinsFactorTenths(long tg, long nonHdl)
{
    std::size_t row = 0;
    while (row + 1 < kMartinHopkinsFactors.size() && tg >= kMartinHopkinsFactors[row + 1].tgFrom)
        ++row;
    std::size_t column = 0;
    while (column < kNonHdlColumnStarts.size() && nonHdl >= kNonHdlColumnStarts[column])
        ++column;
    return kMartinHopkinsFactors[row].factors[column];
}

long MartinHopkinsLDL(long tg, long nonHdl)
{
    // nonHDL - TG / (F / 10) = (nonHDL x F - 10 x TG) / F.
    const std::int64_t f = MartinHopkinsFactorTenths(tg, nonHdl);
    return static_cast<long>(RoundHalfAway(std::int64_t{nonHdl} * f - 10 * std::int64_t{tg}, f));
}

long SampsonLDL(long ct, long hdl, long tg)
{
    constexpr std::int64_t L = kSampsonDenominator;
    const std::int64_t c = ct, h = hdl, t = tg, n = ct - hdl;
    const std::int64_t numerator = c * 1000 * (L / 948) - h * 1000 * (L / 971) - t * 100 * (L / 856) -
                                   t * n * (L / 2140) + t * t * (L / 16100) - 944 * (L / 100);
    return static_cast<long>(RoundHalfAway(numerator, L));
}
