#pragma once
// valorix-sheet: the PDF result sheet from the command line, written by the
// same code as the main window's "Exporter" command (template, chart
// drawing, JPEG picture, report engine).

#include <QByteArray>
#include <QList>
#include <QString>

#include "assessment/LipidPanel.h"
#include "assessment/Units.h"
#include "platform/FormatSettings.h"

class QIODevice;
class QTextStream;

// Exit statuses.
inline constexpr int kSheetOk = 0;
inline constexpr int kSheetWriteFailed = 1;
inline constexpr int kSheetUsage = 2;

// What the command line asks for, checked.
struct TSheetRequest {
    bool Help = false;
    bool Results = false;        // --resultats
    PatientIdentity Identity;    // Windows-1252, as the fields would show it
    QString Surname, FirstName;  // the same names as typed (surname in capitals), for the file name
    LipidFieldTexts Texts;       // the four measured texts with a decimal comma, in g/l
    TUnit Unit = TUnit::GramsPerLitre;   // --unite: the unit the values were given in
    QByteArray Output;           // -o byte for byte as given (a file name need not be
                                 // UTF-8), empty for the proposed name
};

// Reads the arguments as the program got them (without the program name):
// texts are decoded from the locale, the -o path stays as bytes. A refused
// command line throws EConvertError with a French message.
TSheetRequest ParseSheetArguments(const QList<QByteArray>& arguments, const FormatSettings& fs);

// The French help text.
QString SheetHelp();

// Prints a refused command line's message and the hint to --help on
// `err`; returns kSheetUsage.
int ReportUsageError(QTextStream& err, const QString& message);

// Calculates, writes the sheet, prints the path of the file (its bytes) and
// with --resultats the results (UTF-8) on `out`, a failure's message on
// `err`. A path that cannot be printed fails like the file. Needs a Qt GUI
// application object; returns the exit status.
int RunSheetRequest(const TSheetRequest& request, QIODevice& out, QTextStream& err,
                    const FormatSettings& fs = DefaultFormatSettings());
