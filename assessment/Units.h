#pragma once
// Measured values given in another unit than g/l, as laboratories report
// them, brought to the program's unit: g/l in hundredths (whole mg/dl).
// Conversions are exact: the value is read as a decimal fraction and
// multiplied by decimal factors, then rounded half away from zero.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "assessment/Analytes.h"
#include "assessment/LipidPanel.h"
#include "platform/FormatSettings.h"

enum class TUnit { GramsPerLitre, MillimolesPerLitre, MilligramsPerDecilitre };

// "g/l", "mmol/l", "mg/dl"; anything else gives nothing.
std::optional<TUnit> UnitFromName(std::string_view name);
const char* UnitName(TUnit unit);

// What is measured (assessment/Analytes.h) decides the mmol/l factor:
// cholesterol (CT, HDL) 1 mmol/l = 0,3867 g/l, triglycerides 1 mmol/l =
// 0,8857 g/l; ApoB has no molar unit here and is read in g/l when the others
// are in mmol/l.

// The mmol/l factors, in ten-thousandths of g/l per mmol/l.
inline constexpr std::int64_t kCholesterolPerMillimole = 3867;    // 0,3867 g/l
inline constexpr std::int64_t kTriglyceridesPerMillimole = 8857;  // 0,8857 g/l

// A decimal number: Digits / 10^Scale.
struct TDecimal {
    std::int64_t Digits = 0;
    int Scale = 0;
};

// Digits, then optionally a comma or a period and more digits ("5", "5,2",
// "5.25", "200"). At most 6 digits before and 6 after the separator; no sign,
// no blanks.
std::optional<TDecimal> ParseDecimal(std::string_view text);

// The value in g/l, in hundredths, rounded half away from zero.
std::int64_t ToHundredthsOfGramsPerLitre(TDecimal value, TAnalyte analyte, TUnit unit);

// The value limits of the measured fields, in hundredths of g/l.
inline constexpr std::int64_t kMinHundredths = kMinMeasured;
inline constexpr std::int64_t kMaxHundredths = kMaxMeasured;

// The text a measured field gets from `text` given in `unit` (not g/l):
// the converted value with two decimals and the settings' separator. A text
// that is no number, or a converted value outside 0,09..9,99 g/l, throws
// EConvertError with a French message (Windows-1252) that starts with
// `option` and gives the converted value.
std::string ConvertedValueText(std::string_view option, std::string_view text, TAnalyte analyte, TUnit unit,
                               const FormatSettings& fs);
