#include "assessment/Units.h"

#include "assessment/Decimal.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

constexpr int kMaxDigits = 6;  // on each side of the separator

std::int64_t PowerOfTen(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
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
        // A separator that comes first, or a second one, fails this test and is then refused as a
        // non-digit, so ",5" and "1,2,3" give nothing.
        if ((c == ',' || c == '.') && !separator && whole > 0) {
            separator = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        // Checked before the digit is taken, so the seventh on either side is refused, leading
        // zeros included. Digits thus stays below 10^12, and its product with the largest factor,
        // 8857, fits in 64 bits.
        if (separator ? value.Scale == kMaxDigits : whole == kMaxDigits)
            return std::nullopt;
        value.Digits = value.Digits * 10 + (c - '0');
        if (separator)
            ++value.Scale;
        else
            ++whole;
    }
    // Refuses the empty text and a separator with nothing after it, as in "5,".
    if (whole == 0 || (separator && value.Scale == 0))
        return std::nullopt;
    return value;
}

std::int64_t ToHundredthsOfGramsPerLitre(TDecimal value, TAnalyte analyte, TUnit unit)
{
    // Hundredths of g/l = Digits x factor / denominator, with the factor
    // and denominator of the unit written as whole numbers.
    std::int64_t factor = 100, denominator = 1;  // g/l
    if (unit == TUnit::MilligramsPerDecilitre) {
        factor = 1;  // 1 mg/dl = 0,01 g/l
    } else if (unit == TUnit::MillimolesPerLitre && analyte != TAnalyte::ApoB) {
        factor = analyte == TAnalyte::TG ? kTriglyceridesPerMillimole : kCholesterolPerMillimole;
        denominator = 100;
    }
    return RoundHalfAway(value.Digits * factor, denominator * PowerOfTen(value.Scale));
}

std::string ConvertedValueText(std::string_view option, std::string_view text, TAnalyte analyte, TUnit unit,
                               const FormatSettings& fs)
{
    const std::string given = std::string(option) + " : " + cp1252::FromUtf8("« ") + std::string(text) +
                              cp1252::FromUtf8(" » ") + UnitName(unit);
    const std::optional<TDecimal> value = ParseDecimal(text);
    if (!value)
        throw EConvertError(given +
                            cp1252::FromUtf8(" n'est pas un nombre accepté : au plus six chiffres, puis "
                                             "au plus six décimales après une virgule ou un point."));
    const std::int64_t hundredths = ToHundredthsOfGramsPerLitre(*value, analyte, unit);
    std::string converted = GramsText(static_cast<long>(hundredths), fs);
    // The limits apply after rounding: 8,5 mg/dl becomes 9 hundredths and is accepted.
    if (hundredths < kMinHundredths || hundredths > kMaxHundredths)
        throw EConvertError(given + " donne " + converted +
                            cp1252::FromUtf8(" g/l, en dehors des valeurs acceptées (") +
                            MeasuredRangeText() + " g/l).");
    return converted;
}
