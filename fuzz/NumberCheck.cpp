#include "fuzz/FuzzChecks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pdf/PdfTypes.h"
#include "platform/FormatSettings.h"

namespace fuzzcheck {
namespace {

// A PDF number: a sign, digits and at most one period, at least one digit,
// no exponent.
bool IsPdfNumber(const std::string& text)
{
    std::size_t i = 0, digits = 0, points = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    for (; i < text.size(); ++i) {
        if (text[i] == '.')
            ++points;
        else if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

// The value a PDF reader takes from a PDF number (the C locale's strtod
// reads exactly that syntax once it is known to be one).
double PdfValue(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

std::string CheckPdfNumbers(double value)
{
    const std::string real = FormatReal(value);
    if (!IsPdfNumber(real))
        return "FormatReal wrote no PDF number: " + real;
    const double back = PdfValue(real);
    if (FormatReal(back) != real)
        return "FormatReal of what its text reads back as differs: " + real;
    if (std::isfinite(value) && std::fabs(value) < 1e12 &&
        std::fabs(back - value) > 0.005 + 1e-9 * std::fabs(value))
        return "FormatReal is not the value to the hundredth: " + real;

    const std::string full = RealToString(value);
    if (!IsPdfNumber(full))
        return "RealToString wrote no PDF number: " + full;
    if (std::isfinite(value)) {
        char fifteen[64];
        std::snprintf(fifteen, sizeof fifteen, "%.14e", value);
        if (PdfValue(full) != std::strtod(fifteen, nullptr))
            return "RealToString is not the value to 15 digits: " + full;
    }
    return {};
}

std::string CheckLocaleNumbers(double value, const FormatSettings& fs)
{
    if (!std::isfinite(value))
        return {};
    // Seventeen digits hold every double: the text is the value itself.
    double back = 0;
    const std::string exact = FloatToStrGeneral(value, 17, fs);
    if (!TryStrToFloat(exact, back, fs) || back != value)
        return "FloatToStrGeneral(17) does not read back to the value: " + exact;
    // Fewer digits: the text reads back to a value that formats alike.
    // Next to the largest double, rounding up may leave the doubles (1,8E+308).
    for (const int precision : {2, 6, 15}) {
        if (std::fabs(value) >= 1e308)
            break;
        const std::string text = FloatToStrGeneral(value, precision, fs);
        if (!TryStrToFloat(text, back, fs) || FloatToStrGeneral(back, precision, fs) != text)
            return "FloatToStrGeneral(" + std::to_string(precision) + ") does not read back: " + text;
    }
    if (std::fabs(value) < 1e12) {
        const std::string fixed = FormatFloat("0.00", value, fs);
        if (!TryStrToFloat(fixed, back, fs) || FormatFloat("0.00", back, fs) != fixed)
            return "FormatFloat(0.00) does not read back: " + fixed;
        if (std::fabs(back - value) > 0.005 + 1e-9 * std::fabs(value))
            return "FormatFloat(0.00) is not the value to the hundredth: " + fixed;
    }
    return {};
}

}  // namespace

std::string CheckNumbers(std::string_view input)
{
    FormatSettings french = DefaultFormatSettings();
    FormatSettings point = french;
    point.DecimalSeparator = '.';

    std::string problem;
    if (input.size() == sizeof(double) + 1 && input[0] == 'D') {
        // Eight raw bytes: every double, NaN and infinities included.
        double value = 0;
        std::memcpy(&value, input.data() + 1, sizeof value);
        problem = CheckPdfNumbers(value);
        if (problem.empty())
            problem = CheckLocaleNumbers(value, french);
        return problem;
    }
    // A text as a user or a test would type it.
    for (const FormatSettings* fs : {&french, &point}) {
        double value = 0;
        if (!TryStrToFloat(input, value, *fs))
            continue;
        if (!std::isfinite(value))
            return "TryStrToFloat accepted a value that is not finite";
        problem = CheckPdfNumbers(value);
        if (problem.empty())
            problem = CheckLocaleNumbers(value, *fs);
        if (!problem.empty())
            return problem;
    }
    return {};
}

}  // namespace fuzzcheck
