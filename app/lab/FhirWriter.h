#pragma once
// Valorix's results as a FHIR R4 Bundle (type "collection"): the Patient
// with the laboratory's identifiers, a DiagnosticReport whose conclusion is
// the verdict (or the sentence saying that no rule of the table holds) and
// whose narrative sums the panel up, and one Observation per quantity of the
// output rows (assessment/ResultTable.h; none for a value not measured),
// coded by LOINC (with its display) where the row has a code, in the row's
// unit as UCUM writes it, with the row's decimal places. A calculated
// Observation points at the measured ones its formula uses (derivedFrom);
// each alert's sentence is a note of the Observation it is about; a
// calculated value that cannot be (a negative LDL) is written as absent,
// with the reason, never as a plain result. With a risk category chosen, an
// Observation gives it and the conclusion ends with where the LDL stands
// against its goal.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "app/lab/LabResult.h"
#include "assessment/PanelResult.h"

// The patient and examination as the fields show them.
struct TFhirSubject {
    QString Family, Given;              // Given: the first names, separated by blanks
    QString BirthDate;                  // JJ/MM/AAAA, or blanks or empty when unknown
    QString Sex;                        // "Masculin", "Féminin" or empty
    QString ExamDate;                   // JJ/MM/AAAA
    QList<TLabIdentifier> Identifiers;  // the laboratory file's, when the results come from one
    // Where the results come from (the laboratory file and its panel, the
    // batch file and its line, the Bundle's own file): for a patient with
    // neither name nor identifier it is what tells two of them apart.
    QString Source;
};

// The code system of Valorix's own result keys ("CT", "MARTIN"), which
// names every Observation besides its LOINC code.
inline constexpr char kValorixResultSystem[] = "https://valorix.example.org/fhir/CodeSystem/resultat";
// The code system of the cardiovascular risk categories ("eleve"), the value
// of the RISQUE Observation when the physician chose one.
inline constexpr char kValorixRiskSystem[] = "https://valorix.example.org/fhir/CodeSystem/risque";

// The Bundle as indented UTF-8 JSON. `issued` dates the report (the moment
// the results were calculated).
QByteArray FhirResultBundle(const TFhirSubject& subject, const TPanelResult& result, const QDateTime& issued);
