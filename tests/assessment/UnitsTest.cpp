#include <gtest/gtest.h>

#include "assessment/Units.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

const FormatSettings kFrench;

constexpr TAnalyte kChol = TAnalyte::CT;
constexpr TAnalyte kTG = TAnalyte::TG;
constexpr TAnalyte kApoB = TAnalyte::ApoB;
constexpr TUnit kGl = TUnit::GramsPerLitre;
constexpr TUnit kMmol = TUnit::MillimolesPerLitre;
constexpr TUnit kMgdl = TUnit::MilligramsPerDecilitre;

TEST(Units, Names)
{
    for (const TUnit unit : {kGl, kMmol, kMgdl})
        EXPECT_EQ(UnitFromName(UnitName(unit)), unit);
    // Names match exactly: another case, a part of a name or a trailing blank gives an empty
    // optional.
    for (const char* name : {"", "G/L", "mmol", "mg/dL", "g/l "})
        EXPECT_FALSE(UnitFromName(name)) << name;
}

TEST(Units, ConvertedTextsAndTheirLimits)
{
    struct Case {
        const char* text;
        TAnalyte analyte;
        TUnit unit;
        const char* shown;
    };
    // Cholesterol in mmol/l is multiplied by 0,3867 (5,56 gives 2,150052) and triglycerides by
    // 0,8857 (1,41 gives 1,248837); mg/dl is divided by 100 whatever the analyte.
    const Case cases[] = {
        {"5,56", kChol, kMmol, "2,15"},   // 2,150052
        {"1.41", kTG, kMmol, "1,25"},     // 1,248837
        {"0,95", kApoB, kMmol, "0,95"},   // ApoB stays in g/l
        {"0,955", kApoB, kMmol, "0,96"},  // an exact half goes up
        {"215", kChol, kMgdl, "2,15"},
        {"215,5", kChol, kMgdl, "2,16"},
        {"125", kTG, kMgdl, "1,25"},
        {"95", kApoB, kMgdl, "0,95"},
        {"2.15", kChol, kGl, "2,15"},
        // The limits after rounding: 0,09 and 9,99 g/l are accepted.
        {"0,22", kChol, kMmol, "0,09"},   // 0,085074
        {"25,84", kChol, kMmol, "9,99"},  // 9,992328
        {"11,28", kTG, kMmol, "9,99"},    // 9,990696
        {"8,5", kTG, kMgdl, "0,09"},
        {"999,4", kApoB, kMgdl, "9,99"},
        {"0,000001", kChol, kGl, ""},
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.text) + " " + UnitName(c.unit);
        // Tests the first character: an empty expected text means that the conversion has to
        // throw.
        if (*c.shown)
            EXPECT_EQ(ConvertedValueText("--ct", c.text, c.analyte, c.unit, kFrench), c.shown) << at;
        else
            EXPECT_THROW(ConvertedValueText("--ct", c.text, c.analyte, c.unit, kFrench), EConvertError) << at;
    }
}

// Values that lie next to a half hundredth of g/l, so that the factor's last
// digit decides the rounding: 3868 instead of 3867, 3866, 8858 or 8856 each
// moves one of them to the next hundredth.
TEST(Units, RoundingEdgesPinTheFactors)
{
    struct Case {
        const char* text;
        TAnalyte analyte;
        TUnit unit;
        const char* shown;
    };
    // The range applies to the rounded value: 999,49 mg/dl is 9,9949 and passes as 9,99, while
    // 999,5 is 9,995, goes up to 10,00 and is refused.
    const Case cases[] = {
        {"12,94", kChol, kMmol, "5,00"},   // 5,003898; 3868 would give 5,005192
        {"2,03", kChol, kMmol, "0,79"},    // 0,785001; 3866 would give 0,784798
        {"0,53", kChol, kMmol, "0,20"},    // 0,204951; 3868 would give 0,205004
        {"1,97", kTG, kMmol, "1,74"},      // 1,744829; 8858 would give 1,745026
        {"1,53", kTG, kMmol, "1,36"},      // 1,355121; 8856 would give 1,354968
        {"215,49", kChol, kMgdl, "2,15"},  // just under the half
        {"215,50", kTG, kMgdl, "2,16"},    // the half goes up
        {"8,49", kTG, kMgdl, ""},          // 0,0849 rounds to 0,08, under the range
        {"999,49", kChol, kMgdl, "9,99"}, {"999,5", kChol, kMgdl, ""},  // 10,00 over it
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.text) + " " + UnitName(c.unit);
        if (*c.shown)
            EXPECT_EQ(ConvertedValueText("--ct", c.text, c.analyte, c.unit, kFrench), c.shown) << at;
        else
            EXPECT_THROW(ConvertedValueText("--ct", c.text, c.analyte, c.unit, kFrench), EConvertError) << at;
    }
}

TEST(Units, RefusalsGiveTheConvertedValue)
{
    struct Case {
        const char* option;
        const char* text;
        TAnalyte analyte;
        TUnit unit;
        const char* message;
    };
    // 25,85 mmol/l is 9,996195 g/l, below 10 yet refused, because the check and the message both
    // use the rounded 10,00. At the low end 0,21 mmol/l is 0,081207 and becomes 0,08, one
    // hundredth short.
    const Case cases[] = {
        {"--ct", "30", kChol, kMmol,
         "--ct : « 30 » mmol/l donne 11,60 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
        {"--hdl", "0,21", kChol, kMmol,
         "--hdl : « 0,21 » mmol/l donne 0,08 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
        {"--ct", "25,85", kChol, kMmol,
         "--ct : « 25,85 » mmol/l donne 10,00 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
        {"--tg", "11,29", kTG, kMmol,
         "--tg : « 11,29 » mmol/l donne 10,00 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
        {"--tg", "8,4", kTG, kMgdl,
         "--tg : « 8,4 » mg/dl donne 0,08 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
        {"--apob", "999,5", kApoB, kMgdl,
         "--apob : « 999,5 » mg/dl donne 10,00 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
        {"--apob", "0", kApoB, kMmol,
         "--apob : « 0 » mmol/l donne 0,00 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
    };
    // The message is in code page 1252 and has to be converted before it meets the UTF-8 literals.
    for (const Case& c : cases)
        EXPECT_EQ(cp1252::ToUtf8(testsupport::MessageOf<EConvertError>(
                      [&] { ConvertedValueText(c.option, c.text, c.analyte, c.unit, kFrench); })),
                  c.message);
}

TEST(Units, TextsThatAreNoNumber)
{
    // No sign, blank, exponent or unit is read, a separator needs digits on both sides, and
    // 1234567 and 1,1234567 each have one digit too many.
    for (const char* text : {"", "abc", "-1", "+1", " 5", "5 ", "1,2,3", "1.2.3", ",5", "5,", "5e1",
                             "1234567", "1,1234567", "2,15 mmol/l"}) {
        const std::string message = cp1252::ToUtf8(testsupport::MessageOf<EConvertError>(
            [&] { ConvertedValueText("--ct", text, kChol, kMmol, kFrench); }));
        // The refused text is quoted unchanged, blanks included, and no g/l value is given since
        // there is no number to convert.
        EXPECT_EQ(message, "--ct : « " + std::string(text) +
                               " » mmol/l n'est pas un nombre accepté : au plus six chiffres, puis au plus "
                               "six décimales après une virgule ou un point.")
            << text;
    }
    // Six digits on each side are read.
    const std::optional<TDecimal> d = ParseDecimal("123456,654321");
    // Stops the test here if nothing was read, as the lines below dereference the optional.
    ASSERT_TRUE(d);
    // Digits holds the number without its separator and Scale the count of decimals: 123456654321
    // / 10^6. Twelve digits need more than 32 bits.
    EXPECT_EQ(d->Digits, 123456654321);
    EXPECT_EQ(d->Scale, 6);
}

}  // namespace
