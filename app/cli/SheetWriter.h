#pragma once
// The PDF result sheet of a request, written by the same code as the main
// window's "Exporter" command (template, chart drawing, JPEG picture,
// report engine).

#include <string>
#include <string_view>

#include <QByteArray>

#include "app/cli/SheetRequest.h"
#include "app/sheet/ResultSheet.h"
#include "assessment/PanelResult.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

// Makes sheets one after another in one thread, keeping what is the same
// for all of them: the page template with its side banner (read and checked
// once). Each sheet is made as a new template would make it, every date of
// its document the one moment it is begun at, so it is the same file byte
// for byte.
// Needs a Qt GUI application object; one writer per thread.
class TSheetWriter {
public:
    TSheetWriter() = default;
    TSheetWriter(const TSheetWriter&) = delete;
    TSheetWriter& operator=(const TSheetWriter&) = delete;

    // Calculates the panel and prints its sheet into `bytes` (the PDF file;
    // `path` names it in a message); returns the panel's record, which
    // --resultats and the batch summary write through the table of output
    // rows. `at`, when given, is the moment the sheet is written at instead
    // of now (see WritingTime). A failure throws the platform's exception
    // with its French message.
    TPanelResult Compose(const TSheetRequest& request, const QByteArray& path, const FormatSettings& fs,
                         std::string& bytes, const TWritingTime* at = nullptr);

private:
    TResultSheet sheet_;
};

// Saves the bytes of a sheet that Compose made as the file `path`, safely
// (see TResultSheet::Save); any thread may.
void SaveSheet(const QByteArray& path, std::string_view bytes);

// Calculates the panel and writes its sheet to `path` (file-system bytes);
// returns the panel's record. A failure
// throws the platform's exception with its French message. Needs a Qt GUI
// application object; safe to run in several threads at once.
TPanelResult WriteSheet(const TSheetRequest& request, const QByteArray& path, const FormatSettings& fs);
