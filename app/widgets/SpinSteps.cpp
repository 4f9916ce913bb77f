/*
 * Turns a field's text into a number, moves or limits it within a range, and formats the result as
 * text again. Step adds to the value as typed, while StepBy counts in whole increments.
 */
#include "app/widgets/SpinSteps.h"

#include <algorithm>
#include <cmath>

namespace spin {

std::string Text(double value, const FormatSettings& fs)
{
    return FloatToStrGeneral(value, kDisplayDigits, fs);
}

std::string Step(const std::string& text, int direction, const TSpinRange& range, const FormatSettings& fs)
{
    double value = range.Min;
    if (!TryStrToFloat(text, value, fs))
        value = range.Min;
    // Digits finer than the increment survive: 1.234 up by 0.01 gives 1.244.
    value += direction * range.Increment;
    return Text(std::clamp(value, range.Min, range.Max), fs);
}

std::string StepBy(const std::string& text, int steps, const TSpinRange& range, const FormatSettings& fs)
{
    // The range in whole steps: 0,09..9,99 by 0,01 is 9..999.
    const long lowest = std::lround(range.Min / range.Increment);
    const long highest = std::lround(range.Max / range.Increment);
    double value = range.Min;
    if (!TryStrToFloat(text, value, fs))
        value = range.Min;
    // Far outside the range only the side counts (and lround cannot overflow).
    value = std::clamp(value, range.Min - 1, range.Max + 1);
    // With an increment of 0.01, 1.234 rounds to 123 steps; adding 10 gives 133, hence 1.33.
    const long result = std::clamp(std::lround(value / range.Increment) + steps, lowest, highest);
    return Text(static_cast<double>(result) * range.Increment, fs);
}

int RepeatSteps(long long heldMs)
{
    // The bounds belong to the faster rate: 999 ms gives 1, 1000 gives 5, 2500 gives 10.
    if (heldMs < 1000)
        return 1;
    return heldMs < 2500 ? 5 : 10;
}

std::string Limit(const std::string& text, const TSpinRange& range, const FormatSettings& fs)
{
    double value = 0;
    if (!TryStrToFloat(text, value, fs))
        return text;
    if (value < range.Min)
        return Text(range.Min, fs);
    if (value > range.Max)
        return Text(range.Max, fs);
    // Within the range the text is returned untouched, not reformatted, so 1.50 keeps its last
    // zero.
    return text;
}

}  // namespace spin
