/*
 * Reads and writes numbers and dates using only the settings passed in, not the machine's locale.
 * Reading rewrites the text into the plain form std::from_chars expects and lets that do the
 * conversion. Writing turns the double into decimal digits and a point position, rounds those
 * digits as text, then lays them out. Dates are split by DecodeDateTime and written by walking the
 * pattern.
 */
#include "platform/FormatSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

// Built on the first call and shared by all callers; the reference stays valid until the program
// ends.
const FormatSettings& DefaultFormatSettings()
{
    static const FormatSettings settings;
    return settings;
}

// ---------------------------------------------------------------- parsing

bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs)
{
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    std::string normal;  // the number rewritten for from_chars
    // A plus sign is accepted but not copied, because std::from_chars refuses a leading one.
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            normal += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        normal += text[i++];
        ++digits;
    }
    if (i < n && text[i] == fs.DecimalSeparator) {
        normal += '.';
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            normal += text[i++];
            ++digits;
        }
    }
    // Digits on either side of the separator count, so ",5" and "5," are numbers while a lone ","
    // is not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+'))
            normal += text[i++];
        std::size_t expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            normal += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Whatever is left over makes the text invalid, including a thousands separator or a blank
    // between digits.
    if (i != n)
        return false;
    double result = 0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), result);
    // An exponent too large for a double, as in "1e999", is reported through ec and refused.
    if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(result))
        return false;
    // Written only on success; after a failure the caller's variable keeps its old value.
    value = result;
    return true;
}

double StrToFloat(std::string_view text, const FormatSettings& fs)
{
    double value = 0;
    if (!TryStrToFloat(text, value, fs))
        throw EConvertError(FormatMessage(
            cp1252::FromUtf8("'%s' n'est pas une valeur en virgule flottante correcte"), std::string(text)));
    return value;
}

// ------------------------------------------------------------- formatting

namespace {

// A finite double as the shortest decimal that reads back to it:
// value = 0.d1d2d3... x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    int point = 0;
};

// Uses the shortest text that reads back to the same double, so 1.45 gives the digits "145" with
// point 1, and 0.00216 gives "216" with point -2. Rounding can then work on the decimal a user
// sees instead of its binary approximation.
Decimal ToDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    value = std::fabs(value);
    // Zero keeps its sign flag but has no digits, which is how callers recognise it.
    if (value == 0)
        return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = s.find('e');
    for (std::size_t k = 0; k < e; ++k)
        if (s[k] != '.')
            d.digits += s[k];
    int exp10 = 0;
    // Steps over a "+" in the exponent, which std::from_chars would reject; a "-" is read as part
    // of the number.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp10);
    d.point = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `keep` digits after the decimal point (keep may be negative for
// rounding to tens...), half away from zero.
void RoundAt(Decimal& d, int keep)
{
    // For 21.64 with one decimal, point 2 plus keep 1 leaves three digits. A count of 0 can still
    // round up: 0.06 to one decimal becomes 0.1. A negative count means the value is below half a
    // unit of the last place and becomes zero.
    const int count = d.point + keep;  // digits that stay
    if (count >= static_cast<int>(d.digits.size()))
        return;
    if (count < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        // The carry runs left through the nines. If it passes the first digit, a new 1 goes in
        // front and the point moves: 9.99 to one decimal becomes 10.
        int k = count - 1;
        while (k >= 0 && d.digits[static_cast<std::size_t>(k)] == '9') {
            d.digits[static_cast<std::size_t>(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++d.digits[static_cast<std::size_t>(k)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// The digit at a position counted from the decimal point: 0 is the units,
// 1 the tens, -1 the tenths.
char DigitAt(const Decimal& d, int power)
{
    // In 21.6 the digits are "216" and point is 2, so the units are at index 1 and the tenths at
    // index 2. Positions outside the stored digits read as 0.
    const int index = d.point - 1 - power;
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

}  // namespace

std::string FloatToStrGeneral(double value, int precision, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    Decimal d = ToDecimal(value);
    if (d.digits.empty())
        return "0";
    // This choice of keep makes RoundAt retain exactly `precision` digits, wherever the point
    // lies.
    RoundAt(d, precision - d.point);
    std::string out = d.negative ? "-" : "";
    // Tested after rounding, since a carry can lengthen the number: at precision 6, 999999.6
    // becomes "1E+6" and 1234567 becomes "1,23457E+6".
    if (d.point > precision || d.point < -4) {
        // Scientific form for numbers the fixed form cannot hold in `precision` digits.
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += d.digits.substr(1);
        }
        const int exp10 = d.point - 1;
        out += exp10 < 0 ? "E-" : "E+";
        out += std::to_string(std::abs(exp10));
        return out;
    }
    // Below 1 the zeros after the separator come from the negative point: 0.05 has digit "5" and
    // point -1, giving "0,05".
    if (d.point <= 0) {
        out += '0';
        out += fs.DecimalSeparator;
        out.append(static_cast<std::size_t>(-d.point), '0');
        out += d.digits;
        return out;
    }
    // DigitAt supplies the zeros trimmed from the digits, so "12" with point 4 is written 1200.
    for (int p = d.point - 1; p >= 0; --p)
        out += DigitAt(d, p);
    if (static_cast<int>(d.digits.size()) > d.point) {
        out += fs.DecimalSeparator;
        out += d.digits.substr(static_cast<std::size_t>(d.point));
    }
    return out;
}

// The picture is reduced to a minimum of integer digits, a grouping flag and two decimal counts;
// its other characters are ignored. The value is rounded before anything is written, so sign and
// width follow the rounded number.
std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    // Read the picture.
    const auto dot = pattern.find('.');
    const std::string_view intPart = pattern.substr(0, dot);
    const std::string_view fracPart =
        dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    int minInt = 0;
    bool grouping = false;
    for (const char c : intPart) {
        if (c == '0')
            ++minInt;
        else if (c == ',')
            grouping = true;
    }
    // Decimals: every '0' or '#' after the point; the last '0' ends the
    // decimals that are always written.
    int decimals = 0, required = 0;
    // "0.0#" gives two decimals, of which one is required.
    for (const char c : fracPart) {
        if (c == '0' || c == '#')
            ++decimals;
        if (c == '0')
            required = decimals;
    }

    Decimal d = ToDecimal(value);
    RoundAt(d, decimals);

    std::string out;
    // A value that rounds to zero loses its minus sign: -0.001 under "0.00" is "0,00".
    if (d.negative && !d.digits.empty())
        out += '-';
    // The picture sets a minimum width, not a limit: 5 under "000" is "005", and 1234 under "0" is
    // written in full. Under "#.##", 0.5 has no integer digit and becomes ",5".
    const int intDigits = std::max(d.point, minInt);
    std::string whole;
    for (int p = intDigits - 1; p >= 0; --p) {
        whole += DigitAt(d, p);
        // Here p is the number of integer digits still to come, so 1234567 gets separators after
        // the 1 and the 4, and none after the units.
        if (grouping && p > 0 && p % 3 == 0)
            whole += fs.ThousandSeparator;
    }
    out += whole;
    std::string frac;
    for (int k = 1; k <= decimals; ++k)
        frac += DigitAt(d, -k);
    // Drops optional zeros only: 2.5 under "0.00##" goes from "5000" to "50".
    while (static_cast<int>(frac.size()) > required && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty()) {
        out += fs.DecimalSeparator;
        out += frac;
    }
    // Zero under "#" has produced nothing so far, so one 0 is written.
    if (out.empty() || out == "-")
        out += '0';
    return out;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value, const FormatSettings& fs)
{
    const DateTimeParts p = DecodeDateTime(value);
    std::string out;
    // Pads to two digits and keeps only the last two, so 7 gives "07" and the year 2026 gives
    // "26".
    auto two = [&out](int v) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", v % 100);
        out += buf;
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        std::size_t run = 1;
        // Takes a run of the same letter as one field, in either case, since setting bit 0x20
        // turns capitals into small letters. The length of the run selects the form.
        while (i + run < pattern.size() && (pattern[i + run] | 0x20) == (c | 0x20))
            ++run;
        switch (c | 0x20) {
        case 'd':
            if (run >= 2)
                two(p.Day);
            else
                out += std::to_string(p.Day);
            break;
        // Always the month, even next to hours; minutes have their own letter, "n".
        case 'm':
            if (run >= 2)
                two(p.Month);
            else
                out += std::to_string(p.Month);
            break;
        case 'y':
            // Three or more letters write the full year, one or two its last two digits.
            if (run >= 3)
                out += std::to_string(p.Year);
            else
                two(p.Year);
            break;
        case 'h':
            if (run >= 2)
                two(p.Hour);
            else
                out += std::to_string(p.Hour);
            break;
        case 'n':
            if (run >= 2)
                two(p.Minute);
            else
                out += std::to_string(p.Minute);
            break;
        case 's':
            if (run >= 2)
                two(p.Second);
            else
                out += std::to_string(p.Second);
            break;
        default:
            for (std::size_t k = 0; k < run; ++k)
                out += c == '/' ? fs.DateSeparator : c;
        }
        i += run;
    }
    return out;
}

// The same settings supply both the pattern and the separator that replaces its "/".
std::string DateToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(fs.ShortDateFormat, value, fs);
}
