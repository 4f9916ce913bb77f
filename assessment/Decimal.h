#pragma once
// Exact rounding and the g/l texts of values held in hundredths of g/l
// (whole mg/dl). Every result of the program rounds through these: a value
// in hundredths has no binary error, so its text never depends on how a
// double happens to round.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FormatSettings.h"

// n / d rounded to the nearest whole number, exact halves away from zero;
// d > 0.
std::int64_t RoundHalfAway(std::int64_t n, std::int64_t d);

// A value in g/l as whole hundredths (mg/dl), halves away from zero: the
// measured values are multiples of 0,01, and 2,2 must compare equal to a
// parsed "2,20" whatever rounding its binary value carries.
long Hundredths(double grams);

// A value in hundredths of g/l shown in g/l with two decimals and the
// settings' separator ("1,24", "-0,08", "0,00"); an empty value gives an
// empty text.
std::string GramsText(long hundredths, const FormatSettings& fs);
std::string GramsText(const std::optional<long>& hundredths, const FormatSettings& fs);
