#pragma once
// Valorix's results as a FHIR R4 Bundle (type "collection"): the Patient, a
// DiagnosticReport whose conclusion is the verdict, and one Observation per
// quantity of the output rows (assessment/ResultTable.h; none for a value not
// measured), coded by LOINC
// where the row has a code, in UCUM g/L. The calculated Observations point
// at the measured ones (derivedFrom); each alert's sentence is a note of
// the Observation it is about.

#include <string_view>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "assessment/PanelResult.h"

// The patient and examination as the fields show them.
struct TFhirSubject {
    QString Family, Given;
    QString BirthDate;  // JJ/MM/AAAA, or blanks or empty when unknown
    QString Sex;        // "Masculin", "Féminin" or empty
    QString ExamDate;   // JJ/MM/AAAA
};

// The code system of Valorix's own result keys ("CT", "MARTIN"), which
// names every Observation besides its LOINC code.
inline constexpr char kValorixResultSystem[] = "https://valorix.example.org/fhir/CodeSystem/resultat";

// The Bundle as indented UTF-8 JSON. `issued` dates the report (the moment
// the results were calculated).
QByteArray FhirResultBundle(const TFhirSubject& subject, const TPanelResult& result, const QDateTime& issued);

// Whether `held` is the Bundle `bytes` apart from the moment each was
// written (the Bundle's timestamp and the report's issued instant): a
// batch run again finds the Bundles of the first run done.
bool SameFhirBundle(std::string_view held, std::string_view bytes);
