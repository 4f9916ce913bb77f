#pragma once
// valorix-sheet's single sheet: the request run, the sheet written and its
// path and results printed.

#include "app/cli/SheetRequest.h"
#include "platform/FormatSettings.h"

class QIODevice;
class QTextStream;

// Calculates, writes the sheet, prints the path of the file (its bytes) and
// with --resultats the results (UTF-8) on `out`, a failure's message on
// `err`. A path that cannot be printed fails like the file. Needs a Qt GUI
// application object; returns the exit status.
int RunSheetRequest(const TSheetRequest& request, QIODevice& out, QTextStream& err,
                    const FormatSettings& fs = DefaultFormatSettings());
