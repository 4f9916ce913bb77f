#pragma once
// The main window: identity and value fields, the result chart and the row
// of picture commands. The field texts are the authority: every command
// reads them at that moment. The medical work is the assessment library's.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/Services.h"
#include "assessment/LipidPanel.h"
#include "assessment/ResultChart.h"
#include "platform/FormatSettings.h"

class QLabel;
struct TPanelResult;
class TAboutForm;
class TChart;
class TChartPanel;
class TDropDownList;
class TFlatEdit;
class TFloatSpinEdit;
class TImage;
class TLdlAdvice;
class TLinkLabel;
class TMaskDateEdit;
class TQuickReportImage;
class TStatusLine;

// The quit question, with its 11 trailing blanks.
QString QuitQuestion();
// The help book, by the name the "Aide" command passes.
inline const QString kHelpFileName = QStringLiteral("valorix.chm");

// The "Exporter" command and its result sheet (app/SheetExport.h).
class TSheetExport;
struct TSheetExportInput;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `services` and `fs` are not owned and must outlive the window.
    explicit TForm1(Services& services, const FormatSettings& fs = DefaultFormatSettings());
    ~TForm1() override;

    // Where "A propos" gets the About box it shows, and "Imprimer" the
    // report template it fills and prints, at each use: the program makes
    // them once the first frame is on screen, or when first asked. Neither
    // is owned; either may stay unset or give nullptr.
    void SetAboutForm(std::function<TAboutForm*()> about) { aboutForm_ = std::move(about); }
    void SetQuickReportImage(std::function<TQuickReportImage*()> report)
    {
        quickReportImage_ = std::move(report);
    }

    // The commands.
    void Image33Click();     // "Nouveau": Reset
    void Image1Click();      // "Calculer" and every activation: Calculate
    void Image11Click();     // "Imprimer"
    void Image12Click();     // "Exporter"
    void Image10Click();     // "Aide": the help on its index
    void Image5Click();      // "A propos": the About box, modal
    void PopupMenu1Popup();  // "Quitter" and a right-click: quit confirmation

    // The modal Yes/No question of the quit and print commands, "&Oui" the
    // default button unless `preferred` says "&Non". Closing it hands the
    // focus back to this window, which recalculates, whatever the answer.
    TModalResult AskConfirmation(const QString& text, TModalResult preferred = mrYes);

    // Runs a command (one of the handlers above) as an event of this window,
    // so that an error it raises reaches the application's error box without
    // passing through the dispatch of the click or key that started it.
    void RunCommand(void (TForm1::*command)());

    // The focus has come back from one of the program's own windows: runs
    // the activation (the calculation). Called wherever such a window
    // closes, never for system dialogs or other programs. An error shows in
    // the error box; the caller carries on.
    void Reactivate();

    // The field texts as the report and the sheet take them (Windows-1252;
    // the birth date with blanks in its unfilled places).
    PatientIdentity Identity() const;
    LipidFieldTexts FieldTexts() const;
    const LipidPanel& Panel() const { return panel_; }
    const FormatSettings& Settings() const { return fs_; }
    // The result chart's model (Chart1).
    ResultChart& Chart();
    const ResultChart& Chart() const;
    // The result sheet and its save dialog, made on first use (owned).
    TSheetExport& SheetExport();

signals:
    // The window's first frame is painted (sent once): what the first frame
    // does not show can be made now without delaying it.
    void FirstFrameShown();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A close request of the window system (Alt+F4, the title bar's close)
    // asks the quit question; once the program is ending, the window closes.
    void closeEvent(QCloseEvent* event) override;
    // Key preview: the window sees key presses before its fields. It also
    // sees the application's quit order.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void FormCreate();
    void FormActivate();
    void HelpKey();
    void ShowIdentity(const PatientIdentity& identity);
    // Today's date in the exam date field, which says where its date comes from.
    void ShowTodaysExamDate();
    // The chart repainted, and its verdict and bars in words for assistive
    // technology.
    void ShowChart();
    // The LDL goal's line under the value fields: shown only with a risk
    // category chosen.
    void ShowGoal(const TPanelResult& result);
    // A document is made with the birth date shown: true at once when the
    // date can be right, else the user's answer to a question naming the
    // fault ("&Non" the default). `document` is "Imprimer", "Exporter".
    bool BirthDateAccepted(const QString& document);
    // Shift+F1: the focused control's tooltip under it, or the estimates'.
    void ShowToolTipOfFocus();
    // Marks the birth date field, with the reason in its tooltip, while its
    // date cannot be right.
    void CheckBirthDate();
    void ShowFieldTexts(const LipidFieldTexts& texts);
    TSheetExportInput SheetExportInput();

    // Components; the window owns them through Qt's parent links. Each
    // carries its name as object name, so that tests find it as a child.
    TFlatEdit* EditNOM;
    TFlatEdit* EditPRENOM;
    TMaskDateEdit* EditNAISSANCE;
    TMaskDateEdit* EditEXAMEN;
    TDropDownList* EditSEXE;
    TDropDownList* EditRISQUE;  // the cardiovascular risk category, for the LDL goal
    TFloatSpinEdit* EditCT;
    TFloatSpinEdit* EditHDL;
    TFloatSpinEdit* EditTG;
    TFloatSpinEdit* EditAPOB;
    TFlatEdit* EditVLDL;
    TFlatEdit* EditLDL;
    TFlatEdit* EditPLAN;
    std::vector<QWidget*> valueFields_;  // the seven above, in the order of the value rows
    TChartPanel* ChartPanel1;
    TChart* Chart1;
    TImage* Image33;
    TImage* Image1;
    TImage* Image11;
    TImage* Image12;
    TImage* Image10;
    TImage* Image5;
    TImage* ImageQuitter;
    QLabel* LabelObjectif;  // under the value fields while a risk category is chosen
    QLabel* LabelNoRule;    // over the chart's title while no verdict rule holds
    QLabel* LabelCredit;
    TLinkLabel* LinkMail;
    // Under the fields: what a laboratory file left out, and for a while
    // the confirmation of an export or a print.
    TStatusLine* StatusLine1;

    Services& services_;
    std::unique_ptr<TSheetExport> sheetExport_;
    std::unique_ptr<TLdlAdvice> ldlAdvice_;  // the estimates' tooltips and warning sign
    const FormatSettings& fs_;
    LipidPanel panel_;
    std::function<TAboutForm*()> aboutForm_;
    std::function<TQuickReportImage*()> quickReportImage_;
    // The window writes its own field texts (the calculation's results, the
    // reset values): no measured value changes then.
    bool writingFields_ = false;
    // The keys of the commands, which the window takes from any of its
    // controls (key preview).
    std::vector<std::pair<QKeyCombination, void (TForm1::*)()>> commandKeys_;
    bool shownOnce_ = false;
    bool paintedOnce_ = false;
    // The program is ending: the quit question was answered "&Oui", or the
    // application was told to quit (the desktop session ends).
    bool ending_ = false;
};
