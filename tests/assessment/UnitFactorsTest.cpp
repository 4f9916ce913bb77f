// The conversion factors, pinned by values whose result lies within a few
// millionths of g/l of a rounding edge: a factor off by 0,0001 (0,3866 or
// 0,3868 for cholesterol, 0,8856 or 0,8858 for triglycerides) or a mg/dl
// rule that is not exactly a hundredth moves each of them to the next
// hundredth.
#include <gtest/gtest.h>

#include "assessment/Units.h"

namespace {

TEST(UnitFactors, ValuesOnARoundingEdge)
{
    const FormatSettings french;
    struct Case {
        const char* text;
        TAnalyte analyte;
        TUnit unit;
        const char* shown;
    };
    constexpr TAnalyte kChol = TAnalyte::CT, kTG = TAnalyte::TG;
    constexpr TUnit kMmol = TUnit::MillimolesPerLitre, kMgdl = TUnit::MilligramsPerDecilitre;
    const Case cases[] = {
        {"12,94", kChol, kMmol, "5,00"},       // 5,003898 g/l; 0,3868 gives 5,005192
        {"1,28", kChol, kMmol, "0,49"},        // 0,494976; 0,3868 gives 0,495104
        {"2,03", kChol, kMmol, "0,79"},        // 0,785001; 0,3866 gives 0,784798
        {"1,97", kTG, kMmol, "1,74"},          // 1,744829; 0,8858 gives 1,745026
        {"1,53", kTG, kMmol, "1,36"},          // 1,355121; 0,8856 gives 1,354968
        {"214,5", kChol, kMgdl, "2,15"},       // an exact half goes up
        {"214,499999", kChol, kMgdl, "2,14"},  // just under it goes down
        {"340,5", kTG, kMgdl, "3,41"},         // either side of the Friedewald alert's limit
        {"340,499999", kTG, kMgdl, "3,40"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertedValueText("--ct", c.text, c.analyte, c.unit, french), c.shown)
            << c.text << " " << UnitName(c.unit);
}

}  // namespace
