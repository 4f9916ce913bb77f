#pragma once
// The spin fields' stepping rules: a range and a step, and how a field's
// text moves in them (arrows, held buttons, PageUp and PageDown, leaving
// the field). Plain functions on texts, so that they are tested without a
// window.

#include <string>

#include "assessment/LipidPanel.h"
#include "platform/FormatSettings.h"

namespace spin {

struct TSpinRange {
    double Min;
    double Max;
    double Increment;
};

// The measured values: 0,09 to 9,99 g/l by 0,01 (assessment/LipidPanel.h).
constexpr double kMinValue = kMinMeasured / 100.0;
constexpr double kMaxValue = kMaxMeasured / 100.0;
constexpr double kIncrement = 0.01;
inline constexpr TSpinRange kMeasuredRange{kMinValue, kMaxValue, kIncrement};
constexpr int kDisplayDigits = 9;  // general format

// One step (+1 up, -1 down) from the current text; an unreadable text counts
// as the lowest value. Returns the new text, limited to the range.
std::string Step(const std::string& text, int direction, const TSpinRange& range, const FormatSettings& fs);
// Several steps at once (PageUp and PageDown, a held button or key): the
// value of the text in whole steps of the range, `steps` added (negative:
// taken away), limited to the range. Exact: the result is always a whole
// number of steps (for the measured values a multiple of 0.01); one step
// gives what Step gives for such a text.
std::string StepBy(const std::string& text, int steps, const TSpinRange& range, const FormatSettings& fs);
// The steps of one repetition while a button or key has been held for
// `heldMs` milliseconds: 1 during the first second, then 5, then 10 from
// 2.5 seconds on.
int RepeatSteps(long long heldMs);
// The steps of PageUp and PageDown.
constexpr int kPageSteps = 10;
// Leaving the field: a value outside the range goes to the nearer limit;
// any other text (also an unreadable one) stays as it is.
std::string Limit(const std::string& text, const TSpinRange& range, const FormatSettings& fs);
// A value as the field shows it.
std::string Text(double value, const FormatSettings& fs);

}  // namespace spin
