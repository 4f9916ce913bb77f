#pragma once
// The four measured values of a lipid panel and what is known of each, one
// row each: the window's field and the sheet's row name them by Caption,
// the result lines and --resultats by Key, the command line and the batch's
// columns by Column, messages by Noun; the LOINC codes laboratories use for
// them and for the values Valorix computes, one table read and written by
// the laboratory files and the FHIR Bundle.

#include <optional>
#include <string_view>

// In the order of the window's fields.
enum class TAnalyte { CT, HDL, TG, ApoB };
inline constexpr int kAnalyteCount = 4;

struct TAnalyteFacts {
    TAnalyte Analyte;
    const char* Key;      // "CT": the result line's key and the summary's column
    const char* Column;   // "ct": the command line's option (--ct) and the batch's column
    const char* Caption;  // "Cholestérol total" (UTF-8): the field's and the row's caption
    const char* Noun;     // "cholestérol total" (UTF-8): how a sentence names it
    const char* Named;    // "le cholestérol total" (UTF-8): the same with its article
};

inline constexpr TAnalyteFacts kAnalytes[kAnalyteCount] = {
    {TAnalyte::CT, "CT", "ct", "Cholestérol total", "cholestérol total", "le cholestérol total"},
    {TAnalyte::HDL, "HDL", "hdl", "Cholestérol HDL", "cholestérol HDL", "le cholestérol HDL"},
    {TAnalyte::TG, "TG", "tg", "Triglycérides", "triglycérides", "les triglycérides"},
    {TAnalyte::ApoB, "APOB", "apob", "Apolipoprotéines B", "apolipoprotéine B", "l'apolipoprotéine B"},
};

constexpr const TAnalyteFacts& AnalyteFacts(TAnalyte analyte)
{
    return kAnalytes[static_cast<int>(analyte)];
}

// What a LOINC code of the lipid panel stands for: one of the measured
// values, or a value Valorix computes itself (a file's own LDL, VLDL,
// non-HDL or ratio, never read as a measured value).
enum class TLoincMeaning { CT, HDL, TG, ApoB, LdlFriedewald, Ldl, LdlDirect, Vldl, NonHdl, RatioCtHdl };
// How the laboratory meant the code: mass (g/l, mg/dl), moles (mmol/l),
// either (the unit decides), or a ratio. Files still send mmol/l under a
// mass code: the unit given decides the conversion, never the code.
enum class TLoincProperty { Mass, Moles, MassOrMoles, Ratio };

struct TLoincCode {
    const char* Code;
    TLoincMeaning Meaning;
    TLoincProperty Property;
    const char* Display;  // LOINC's own name
};

// The codes laboratories use, the one Valorix writes for each meaning
// first (its mass form).
inline constexpr TLoincCode kLoincCodes[] = {
    {"2093-3", TLoincMeaning::CT, TLoincProperty::Mass, "Cholesterol [Mass/volume] in Serum or Plasma"},
    {"14647-2", TLoincMeaning::CT, TLoincProperty::Moles, "Cholesterol [Moles/volume] in Serum or Plasma"},
    {"35200-5", TLoincMeaning::CT, TLoincProperty::MassOrMoles,
     "Cholesterol [Mass or Moles/volume] in Serum or Plasma"},
    {"2085-9", TLoincMeaning::HDL, TLoincProperty::Mass,
     "Cholesterol in HDL [Mass/volume] in Serum or Plasma"},
    {"14646-4", TLoincMeaning::HDL, TLoincProperty::Moles,
     "Cholesterol in HDL [Moles/volume] in Serum or Plasma"},
    {"2571-8", TLoincMeaning::TG, TLoincProperty::Mass, "Triglyceride [Mass/volume] in Serum or Plasma"},
    {"14927-8", TLoincMeaning::TG, TLoincProperty::Moles, "Triglyceride [Moles/volume] in Serum or Plasma"},
    {"35217-9", TLoincMeaning::TG, TLoincProperty::MassOrMoles,
     "Triglyceride [Mass or Moles/volume] in Serum or Plasma"},
    {"1884-6", TLoincMeaning::ApoB, TLoincProperty::Mass,
     "Apolipoprotein B [Mass/volume] in Serum or Plasma"},
    {"13457-7", TLoincMeaning::LdlFriedewald, TLoincProperty::Mass,
     "Cholesterol in LDL [Mass/volume] in Serum or Plasma by calculation"},
    {"22748-8", TLoincMeaning::Ldl, TLoincProperty::Moles,
     "Cholesterol in LDL [Moles/volume] in Serum or Plasma"},
    {"18262-6", TLoincMeaning::LdlDirect, TLoincProperty::Mass,
     "Cholesterol in LDL [Mass/volume] in Serum or Plasma by Direct assay"},
    {"2089-1", TLoincMeaning::Ldl, TLoincProperty::Mass,
     "Cholesterol in LDL [Mass/volume] in Serum or Plasma"},
    {"13458-5", TLoincMeaning::Vldl, TLoincProperty::Mass,
     "Cholesterol in VLDL [Mass/volume] in Serum or Plasma by calculation"},
    {"43396-1", TLoincMeaning::NonHdl, TLoincProperty::Mass,
     "Cholesterol non HDL [Mass/volume] in Serum or Plasma"},
    {"9830-1", TLoincMeaning::RatioCtHdl, TLoincProperty::Ratio,
     "Cholesterol.total/Cholesterol in HDL [Mass Ratio] in Serum or Plasma"},
};

// The row of a code; nullptr for a code outside the table.
const TLoincCode* FindLoinc(std::string_view code);

// The code Valorix writes for a meaning: its first row.
constexpr const TLoincCode& LoincRow(TLoincMeaning meaning)
{
    for (const TLoincCode& row : kLoincCodes)
        if (row.Meaning == meaning)
            return row;
    return kLoincCodes[0];  // every meaning has a row (Analytes.cpp checks it)
}
constexpr const char* LoincCode(TLoincMeaning meaning)
{
    return LoincRow(meaning).Code;
}

// The meaning of a measured value, and the measured value a meaning
// names (none for the values Valorix computes).
constexpr TLoincMeaning LoincMeaningOf(TAnalyte analyte)
{
    switch (analyte) {
    case TAnalyte::CT:
        return TLoincMeaning::CT;
    case TAnalyte::HDL:
        return TLoincMeaning::HDL;
    case TAnalyte::TG:
        return TLoincMeaning::TG;
    case TAnalyte::ApoB:
        break;
    }
    return TLoincMeaning::ApoB;
}
constexpr std::optional<TAnalyte> MeasuredBy(TLoincMeaning meaning)
{
    for (const TAnalyteFacts& facts : kAnalytes)
        if (LoincMeaningOf(facts.Analyte) == meaning)
            return facts.Analyte;
    return std::nullopt;
}
