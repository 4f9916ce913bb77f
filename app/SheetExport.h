#pragma once
// The "Exporter" command of the main window: the chart picture, the field
// texts and the proposed file name go into the result sheet, the save
// dialog asks where, and the sheet is written there. The command takes
// everything it needs from the window on each call.

#include <memory>

#include <QImage>
#include <QPoint>
#include <QString>

#include "app/Services.h"
#include "app/sheet/ResultSheet.h"
#include "assessment/LipidPanel.h"
#include "assessment/ResultChart.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

class QFileDialog;
class QWidget;

// Where the save dialog starts: the "Valorix" folder of the user's
// documents when it exists, else the documents folder, else the home folder.
QString SheetInitialFolder();

// The save dialog's file types: the sheet (chosen at first), and the
// archival sheet, tagged for assistive technology (PDF/A-2a and PDF/UA-1).
QString SheetFileType();
QString AccessibleSheetFileType();

// The save dialog of the sheet: title " Créer un document PDF", the two
// file types above, ".pdf" added to a name typed without an extension, a
// question before an existing file is replaced.
// Its list's columns are wide enough for their headers and a date, and the
// dialog, of a size the user does not change, wide enough for them.
std::unique_ptr<QFileDialog> CreateSaveDialogPDF(QWidget* owner);

// The examination as the main window shows it when the command runs.
struct TSheetExportInput {
    QWidget& Owner;             // the main window: brought to the front, the dialog placed over it
    const ResultChart& Chart1;  // the result chart, title and bars
    PatientIdentity Identity;   // Windows-1252, as the sheet prints it
    LipidFieldTexts Texts;
    QString Surname, FirstName;  // the name fields' texts, for the proposed file name
    TDateTime ExamDate = 0;      // the examination's day, for the proposed file name
};

class TSheetExport {
public:
    // `services` and `fs` are not owned and must outlive the command; the
    // save dialog is a child of `owner`.
    TSheetExport(QWidget& owner, Services& services, const FormatSettings& fs);
    ~TSheetExport();
    TSheetExport(const TSheetExport&) = delete;
    TSheetExport& operator=(const TSheetExport&) = delete;

    // The command. Errors pass on to the application's error box; the
    // temporary pictures are freed whatever happens, and a cancelled dialog
    // writes nothing. The dialog opens in the folder of the last sheet
    // written in this run, at first in SheetInitialFolder(). Returns the
    // path of the sheet written, empty when the user cancelled.
    QString Image12Click(const TSheetExportInput& input);
    // Places the dialog's outer frame at the owner's position + (104, 130);
    // once the user has moved the dialog, where the user left it relative
    // to the owner, for the rest of the run.
    void SaveDialogPDFShow(QFileDialog& dialog);
    // Where the dialog opens next.
    QString DialogFolder() const;

    // The working chart and picture keep the last copy of the chart.
    ResultChart Chart2;
    QImage ImageCopy;
    TResultSheet Sheet;
    std::unique_ptr<QFileDialog> SaveDialogPDF;

private:
    QWidget& owner_;
    Services& services_;
    const FormatSettings& fs_;
    QString lastFolder_;       // of the last sheet written, empty before the first
    QPoint offset_{104, 130};  // of the dialog's frame from the owner's
};
