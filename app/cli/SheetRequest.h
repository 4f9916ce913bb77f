#pragma once
// valorix-sheet's request: what the command line (or a row of a batch) asks
// for, once checked; the fields of one sheet as given and their checks.

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/lab/LabResult.h"
#include "app/sheet/SheetChartKind.h"
#include "assessment/LipidPanel.h"
#include "assessment/Units.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

// Exit statuses.
inline constexpr int kSheetOk = 0;
inline constexpr int kSheetWriteFailed = 1;
inline constexpr int kSheetUsage = 2;

// What the command line asks for, checked.
struct TSheetRequest {
    bool Help = false;
    bool Version = false;               // --version, -V
    bool Results = false;               // --resultats
    bool Archival = false;              // --pdfa: the sheet as PDF/A-2a and PDF/UA-1
    PatientIdentity Identity;           // UTF-8 in NFC, as the fields would show it
    QString Surname, FirstName;         // the same names as typed (surname in capitals), for the file name
    LipidFieldTexts Texts;              // the four measured texts with a decimal comma, in g/l
    TUnit Unit = TUnit::GramsPerLitre;  // --unite: the unit the values were given in
    QByteArray Output;                  // -o byte for byte as given (a file name need not be
                                        // UTF-8), empty for the proposed name
    TSheetChart Chart = TSheetChart::Picture;  // --graphique
    QByteArray Fhir;                           // --fhir: the FHIR Bundle's path as given, empty for none
    // The patient's identifiers in the laboratory file of --import or --lot,
    // and what the panel is ("lot.csv, ligne 3"): the FHIR Bundle's.
    QList<TLabIdentifier> Identifiers;
    QString Source;
};

// The panel of one sheet as given, option by option or column by column:
// each text with the name the messages give it ("--ct"), and whether the
// optional ones were given at all.
struct TSheetFieldText {
    QString Name;
    QString Text;
    bool Given = false;
};
struct TSheetFields {
    TSheetFieldText CT, HDL, TG, APOB, Nom, Prenom, Naissance, Sexe, Examen, Risque;
    // The field of a measured value.
    TSheetFieldText& Measured(TAnalyte analyte);
    const TSheetFieldText& Measured(TAnalyte analyte) const;
};

// Checks the fields as the command line's options are checked (CT, HDL and
// TG always, in request.Unit, the others when given: an ApoB not given is
// one not measured, an empty text) and fills the
// request's identity, names and texts. The first refused field throws
// EConvertError, its French message beginning with the field's name.
void CheckSheetFields(const TSheetFields& fields, TSheetRequest& request, const FormatSettings& fs);

// A date JJ/MM/AAAA that is a real calendar date, else EConvertError
// naming the option.
QString CheckedDate(const QString& option, const QString& text);

// The day of the request's examination (today's unless given): the date
// the proposed file name carries, as the main window proposes it.
TDateTime ExamDay(const TSheetRequest& request);
