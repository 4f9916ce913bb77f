#pragma once
// One examination: the patient's identity and the lipid panel, as the texts
// of the main window's fields plus the numbers the calculation stores.
// The identity's texts are the person's as typed, UTF-8 in NFC: a name may
// hold any letter, and only the result sheet decides how to print it. The
// value texts are Windows-1252, like every other text below app/.

#include <optional>
#include <string>

#include "assessment/Goals.h"
#include "platform/FormatSettings.h"

struct PatientIdentity {
    std::string Surname;    // EditNOM
    std::string FirstName;  // EditPRENOM
    std::string BirthDate;  // EditNAISSANCE, as read: blanks where nothing was typed
    std::string ExamDate;   // EditEXAMEN
    std::string Sex;        // EditSEXE: "Masculin", "Féminin" or empty
    // EditRISQUE: the cardiovascular risk category the physician chose, for
    // the LDL goal; none by default.
    std::optional<TRisk> Risk;
};

// The texts of the seven value fields. They are the authority: every
// calculation reads the measured texts at that moment. An empty APOB (or
// blanks only) is an ApoB not measured ("non dosée"), and PLAN is then empty
// too: the Planella LDL needs the ApoB.
struct LipidFieldTexts {
    std::string CT, HDL, TG, APOB;  // EditCT, EditHDL, EditTG, EditAPOB
    std::string VLDL, LDL, PLAN;    // EditVLDL, EditLDL, EditPLAN (derived)
};

// Whether a measured text says "not measured": empty, or blanks only.
bool NotMeasured(const std::string& text);

// Numbers in grams per litre, refreshed by each calculation.
struct LipidPanel {
    double CT = 0, HDL = 0, TG = 0;
    std::optional<double> ApoB = 0;  // empty when not measured
    double VLDL = 0;                 // TG/5 as its field shows it (two decimals)
    double LDL = 0;                  // Friedewald, as its field shows it
    // Full precision; its field shows two decimals. Empty without an ApoB.
    std::optional<double> LDLPlanella = 0;
};

// The range of the measured values, in hundredths of g/l: 0,09 to 9,99 g/l
// by 0,01. The spin fields, the command line and the unit conversions all
// take it from here.
inline constexpr long kMinMeasured = 9;
inline constexpr long kMaxMeasured = 999;

// The range as a person reads it: "0,09 à 9,99" (Windows-1252).
std::string MeasuredRangeText();

// The sample examination shown at start; the derived fields are blank.
PatientIdentity StartIdentity(const std::string& today);
LipidFieldTexts StartFieldTexts(const FormatSettings& fs);
