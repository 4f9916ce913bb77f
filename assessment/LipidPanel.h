#pragma once
// One examination: the patient's identity and the lipid panel, as the texts
// of the main window's fields plus the numbers the calculation stores.
// The identity's texts are the person's as typed, UTF-8 in NFC: a name may
// hold any letter, and only the result sheet decides how to print it. The
// value texts are Windows-1252, like every other text below app/.

#include <string>

#include "platform/FormatSettings.h"

class ResultChart;

struct PatientIdentity {
    std::string Surname;     // EditNOM
    std::string FirstName;   // EditPRENOM
    std::string BirthDate;   // EditNAISSANCE, as read: blanks where nothing was typed
    std::string ExamDate;    // EditEXAMEN
    std::string Sex;         // EditSEXE: "Masculin", "Féminin" or empty
};

// The texts of the seven value fields. They are the authority: every
// calculation reads the measured texts at that moment.
struct LipidFieldTexts {
    std::string CT, HDL, TG, APOB;   // EditCT, EditHDL, EditTG, EditAPOB
    std::string VLDL, LDL, PLAN;     // EditVLDL, EditLDL, EditPLAN (derived)
};

// Numbers in grams per litre, refreshed by each calculation.
struct LipidPanel {
    double CT = 0, HDL = 0, TG = 0, ApoB = 0;
    double VLDL = 0;          // TG/5 as its field shows it (two decimals)
    double LDL = 0;           // Friedewald, as its field shows it
    double LDLPlanella = 0;   // full precision; its field shows two decimals
};

// The spin fields: a range and a step, and how a field's text moves in them.
namespace spin {

struct TSpinRange {
    double Min;
    double Max;
    double Increment;
};

// The measured values: 0,09 to 9,99 g/l by 0,01.
constexpr double kMinValue = 0.09;
constexpr double kMaxValue = 9.99;
constexpr double kIncrement = 0.01;
inline constexpr TSpinRange kMeasuredRange{kMinValue, kMaxValue, kIncrement};
constexpr int kDisplayDigits = 9;   // general format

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

// The sample examination shown at start; the derived fields are blank.
PatientIdentity StartIdentity(const std::string& today);
LipidFieldTexts StartFieldTexts(const FormatSettings& fs);

// The "Nouveau" command: empties the identity (but not the exam date), puts
// the reset values into the measured fields, blanks the derived ones, zeroes
// the stored CT, HDL, TG, VLDL and LDL, shows five zero bars and clears the
// verdict so that it can never be taken for the new patient's.
void Reset(PatientIdentity& identity, LipidFieldTexts& fields, LipidPanel& panel,
           ResultChart& chart, const FormatSettings& fs);
