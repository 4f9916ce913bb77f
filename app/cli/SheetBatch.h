#pragma once
// valorix-sheet --lot: one result sheet per row of a CSV file of panels, as
// laboratories export them, written by several threads at once, with a
// summary that a laboratory system can read back. Each row is checked and
// written by the same code as a single sheet.

#include <QTextStream>

#include "app/cli/SheetBatchArguments.h"
#include "platform/FormatSettings.h"

// Exit status when some rows failed and the others were written (also after
// an interruption).
inline constexpr int kSheetSomeRowsFailed = 3;

// Makes SIGINT, SIGTERM and SIGHUP stop the batch cleanly from now on, for
// the rest of the process (a signal the caller ignores stays ignored): the
// rows being made are finished, the summary is written. Called first thing,
// so that a signal in the first moments stops the batch as well.
void CatchSheetBatchSignals();

// The threads the batch runs at once for `request`: its workers (--taches)
// and their savers.
int SheetBatchThreads(const TSheetBatchRequest& request);

// Runs the batch; row errors and the closing count go to `err`. Needs a Qt
// GUI application object. Returns the exit status: kSheetOk when every row
// gave its sheet, kSheetSomeRowsFailed, kSheetUsage when the file as a whole
// is refused, kSheetWriteFailed when the folder cannot be written.
int RunSheetBatch(const TSheetBatchRequest& request, QTextStream& err,
                  const FormatSettings& fs = DefaultFormatSettings());
