#pragma once
// The "Exporter" command of the main window: the chart picture, the field
// texts and the proposed file name go into the result sheet, the save
// dialog asks where, and the sheet is written there.

#include <memory>

#include <QImage>
#include <QString>

#include "app/ResultSheet.h"
#include "app/Services.h"
#include "assessment/ResultChart.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

class QFileDialog;
class TForm1;

// The proposed file name: surname, a blank, first name, "_", the date in
// the short date format with blanks between its parts, ".pdf"
// ("ABC Def_15 12 2025.pdf"). Built with a copy of the settings: nothing
// process-wide changes. Characters no file name can hold are replaced.
QString ProposedFileName(const QString& surname, const QString& firstName, TDateTime today,
                         const FormatSettings& fs);
// Path separators, control characters and the characters that other
// systems refuse in file names (\ / : * ? " < > |) become "-".
QString SafeFileName(QString name);

// Where the save dialog starts: the "Valorix" folder of the user's
// documents when it exists, else the documents folder, else the home folder.
QString SheetInitialFolder();

// The save dialog of the sheet: title " Créer un document PDF", the one
// filter " Fichiers Acrobat Format (*.PDF)", ".pdf" added to a name typed
// without an extension, a question before an existing file is replaced.
std::unique_ptr<QFileDialog> CreateSaveDialogPDF(QWidget* owner);

// The sheet's chart picture from the result chart: copied into the working
// chart, drawn into `imageCopy`, compressed to a JPEG. The bitmap in between
// is a temporary of this call.
TJPEGImage MakeSheetChartPicture(const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
                                 const FormatSettings& fs);

// Fills the sheet from an examination, for the window and for valorix-sheet
// alike: the chart picture of `chart1` (made through the working chart and
// picture) and the twelve field texts.
void FillSheet(TResultSheet& sheet, const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
               const PatientIdentity& identity, const LipidFieldTexts& texts, const FormatSettings& fs);

class TSheetExport {
public:
    // `form` and `services` are not owned and must outlive the command.
    TSheetExport(TForm1& form, Services& services);
    ~TSheetExport();
    TSheetExport(const TSheetExport&) = delete;
    TSheetExport& operator=(const TSheetExport&) = delete;

    // The command. Errors pass on to the application's error box; the
    // temporary pictures are freed whatever happens, and a cancelled dialog
    // writes nothing.
    void Image12Click();
    // Places the dialog at the main window's position + (104, 130).
    void SaveDialogPDFShow(QFileDialog& dialog);

    // The working chart and picture keep the last copy of the chart.
    ResultChart Chart2;
    QImage ImageCopy;
    TResultSheet Sheet;
    std::unique_ptr<QFileDialog> SaveDialogPDF;

private:
    TForm1& form_;
    Services& services_;
};
