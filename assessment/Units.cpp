#include "assessment/Units.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

constexpr int kMaxDigits = 6;   // on each side of the separator

std::int64_t PowerOfTen(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// n / d rounded, exact halves away from zero; n >= 0, d > 0.
std::int64_t RoundHalfUp(std::int64_t n, std::int64_t d)
{
    return (2 * n + d) / (2 * d);
}

// Hundredths of g/l as two-decimal g/l; hundredths >= 0.
std::string HundredthsText(std::int64_t hundredths, const FormatSettings& fs)
{
    std::string text = std::to_string(hundredths / 100);
    text += fs.DecimalSeparator;
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

}  // namespace

std::optional<TUnit> UnitFromName(std::string_view name)
{
    if (name == "g/l")
        return TUnit::GramsPerLitre;
    if (name == "mmol/l")
        return TUnit::MillimolesPerLitre;
    if (name == "mg/dl")
        return TUnit::MilligramsPerDecilitre;
    return std::nullopt;
}

const char* UnitName(TUnit unit)
{
    switch (unit) {
    case TUnit::MillimolesPerLitre:
        return "mmol/l";
    case TUnit::MilligramsPerDecilitre:
        return "mg/dl";
    case TUnit::GramsPerLitre:
        break;
    }
    return "g/l";
}

std::optional<TDecimal> ParseDecimal(std::string_view text)
{
    TDecimal value;
    int whole = 0;
    bool separator = false;
    for (const char c : text) {
        if ((c == ',' || c == '.') && !separator && whole > 0) {
            separator = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        if (separator ? value.Scale == kMaxDigits : whole == kMaxDigits)
            return std::nullopt;
        value.Digits = value.Digits * 10 + (c - '0');
        if (separator)
            ++value.Scale;
        else
            ++whole;
    }
    if (whole == 0 || (separator && value.Scale == 0))
        return std::nullopt;
    return value;
}

std::int64_t ToHundredthsOfGramsPerLitre(TDecimal value, TAnalyte analyte, TUnit unit)
{
    // Hundredths of g/l = Digits x factor / denominator, with the factor
    // and denominator of the unit written as whole numbers.
    std::int64_t factor = 100, denominator = 1;   // g/l
    if (unit == TUnit::MilligramsPerDecilitre) {
        factor = 1;   // 1 mg/dl = 0,01 g/l
    } else if (unit == TUnit::MillimolesPerLitre && analyte != TAnalyte::ApoB) {
        factor = analyte == TAnalyte::Triglycerides ? 8857 : 3867;   // 0,8857 or 0,3867 g/l
        denominator = 100;
    }
    return RoundHalfUp(value.Digits * factor, denominator * PowerOfTen(value.Scale));
}

std::string ConvertedValueText(std::string_view option, std::string_view text, TAnalyte analyte,
                               TUnit unit, const FormatSettings& fs)
{
    const std::string given = std::string(option) + " : " + cp1252::FromUtf8("« ") + std::string(text) +
                              cp1252::FromUtf8(" » ") + UnitName(unit);
    const std::optional<TDecimal> value = ParseDecimal(text);
    if (!value)
        throw EConvertError(given + cp1252::FromUtf8(" n'est pas un nombre accepté : au plus six chiffres, puis "
                                                     "au plus six décimales après une virgule ou un point."));
    const std::int64_t hundredths = ToHundredthsOfGramsPerLitre(*value, analyte, unit);
    std::string converted = HundredthsText(hundredths, fs);
    if (hundredths < kMinHundredths || hundredths > kMaxHundredths)
        throw EConvertError(given + " donne " + converted +
                            cp1252::FromUtf8(" g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."));
    return converted;
}
