#pragma once
// valorix-sheet --lot: one result sheet per row of a CSV file of panels, as
// laboratories export them, written by several threads at once, with a
// summary that a laboratory system can read back. Each row is checked and
// written by the same code as a single sheet.

#include <QString>
#include <QStringList>

#include "assessment/Units.h"
#include "platform/FormatSettings.h"

class QTextStream;

// Exit status when some rows failed and the others were written (also after
// an interruption).
inline constexpr int kSheetSomeRowsFailed = 3;

struct TSheetBatchRequest {
    bool Help = false;
    QString Input;          // --lot; "-" for the standard input
    QString Folder;         // --dossier; empty for the current folder
    QString Summary;        // --synthese; empty for synthese.csv in the folder
    TUnit Unit = TUnit::GramsPerLitre;   // --unite, for every row
    bool Replace = false;   // --remplacer
    int Tasks = 0;          // --taches; 0 for one per processor core
};

// Whether the arguments ask for the batch (--lot among them).
bool IsSheetBatch(const QStringList& arguments);

// Reads the batch's arguments (without the program name). A refused command
// line throws EConvertError with a French message.
TSheetBatchRequest ParseSheetBatchArguments(const QStringList& arguments);

// Runs the batch; row errors and the closing count go to `err`. Needs a Qt
// GUI application object. Returns the exit status: kSheetOk when every row
// gave its sheet, kSheetSomeRowsFailed, kSheetUsage when the file as a whole
// is refused, kSheetWriteFailed when the folder cannot be written.
int RunSheetBatch(const TSheetBatchRequest& request, QTextStream& err,
                  const FormatSettings& fs = DefaultFormatSettings());

// The part of the help that describes the batch.
QString SheetBatchHelp();

// `name` (ending in ".pdf") with " (n)" before its extension, shortened
// where needed so that it stays within 255 bytes of UTF-8.
QString NumberedFileName(const QString& name, int n);
