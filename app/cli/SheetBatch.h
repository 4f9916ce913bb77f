#pragma once
// valorix-sheet --lot: one result sheet per row of a CSV file of panels, as
// laboratories export them, written by several threads at once, with a
// summary that a laboratory system can read back. Each row is checked and
// written by the same code as a single sheet.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/sheet/SheetChartKind.h"
#include "assessment/Units.h"
#include "platform/FormatSettings.h"

class QTextStream;

// Exit status when some rows failed and the others were written (also after
// an interruption).
inline constexpr int kSheetSomeRowsFailed = 3;

struct TSheetBatchRequest {
    bool Help = false;
    bool Version = false;
    // Paths byte for byte as given: a file name need not be UTF-8.
    QByteArray Input;       // --lot; "-" for the standard input
    QByteArray Folder;      // --dossier; empty for the current folder
    QByteArray Summary;     // --synthese; empty for synthese.csv in the folder
    TUnit Unit = TUnit::GramsPerLitre;   // --unite, for every row
    bool Replace = false;   // --remplacer
    int Tasks = 0;          // --taches; 0 for one per processor core
    TSheetChart Chart = TSheetChart::Picture;   // --graphique, for every row
    bool Fhir = false;      // --fhir: a FHIR Bundle (.json) beside each sheet
};

// Whether the arguments ask for the batch (--lot among them).
bool IsSheetBatch(const QList<QByteArray>& arguments);

// Reads the batch's arguments as the program got them (without the program
// name): texts decoded from the locale, paths kept as bytes. A refused
// command line throws EConvertError with a French message.
TSheetBatchRequest ParseSheetBatchArguments(const QList<QByteArray>& arguments);

// Runs the batch; row errors and the closing count go to `err`. Needs a Qt
// GUI application object. Returns the exit status: kSheetOk when every row
// gave its sheet, kSheetSomeRowsFailed, kSheetUsage when the file as a whole
// is refused, kSheetWriteFailed when the folder cannot be written.
int RunSheetBatch(const TSheetBatchRequest& request, QTextStream& err,
                  const FormatSettings& fs = DefaultFormatSettings());

// The part of the help that describes the batch.
QString SheetBatchHelp();
