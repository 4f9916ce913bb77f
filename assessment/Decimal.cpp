/*
 * Rounds with integer division and writes each digit from whole hundredths.
 */
#include "assessment/Decimal.h"

#include <cmath>

std::int64_t RoundHalfAway(std::int64_t n, std::int64_t d)
{
    const std::int64_t magnitude = n < 0 ? -n : n;
    // Doubling both terms adds half of d without a fraction: 5 / 2 gives (10 + 2) / 4 = 3, and -5
    // / 2 gives -3.
    const std::int64_t q = (2 * magnitude + d) / (2 * d);
    return n < 0 ? -q : q;
}

long Hundredths(double grams)
{
    return std::lround(grams * 100.0);
}

std::string GramsText(long hundredths, const FormatSettings& fs)
{
    // The sign is written separately because -8 / 100 is 0, which would lose the minus of "-0,08".
    const long magnitude = hundredths < 0 ? -hundredths : hundredths;
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += fs.DecimalSeparator;
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

std::string GramsText(const std::optional<long>& hundredths, const FormatSettings& fs)
{
    return hundredths ? GramsText(*hundredths, fs) : std::string();
}
