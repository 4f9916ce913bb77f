#pragma once
// Opening a laboratory file in the main window: Ctrl+O, a file dropped on
// the window, or the file named on the program's command line. The panel
// fills the identity, the examination date and the measured fields, then
// the window calculates. Nothing of the patient before stays: an ApoB the
// file does not give is one not measured (an empty field), an examination
// date it lacks is today's, and a line under the fields names those fields
// until the user changes them; a panel without CT, HDL or TG is refused. The
// examination date's field says it comes from the file. A file with several
// panels lists them to choose one. A file that cannot be read (an empty one
// among them), or a refused panel, changes nothing: its French message
// reaches the error box; so does a drop of several files at once, of which
// none opens.

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/Services.h"
#include "app/lab/LabResult.h"

#include "platform/FormatSettings.h"

class QWidget;
class TStatusLine;

class TLabImport : public QObject {
    Q_OBJECT
public:
    // Made by the main window, whose child it is and whose fields it finds
    // by name; `calculate` is its "Calculer" command. `services` and `fs`
    // are not owned and outlive it.
    TLabImport(QWidget& form, std::function<void()> calculate, Services& services, const FormatSettings& fs);

    // Reads the file and shows the panel chosen; throws ETextRefused (the
    // reader's message), before anything changed, when the file cannot be
    // used.
    void Open(const QString& path);
    // The open dialog (Ctrl+O), through the services' file dialog hook.
    void OpenDialog();
    // Fills the window from one panel and calculates; `file` is the name
    // the examination date's field gives as its source. A panel without CT,
    // HDL or TG throws ETextRefused naming them, before anything changed.
    void Show(const TLabPanel& panel, const QString& file = QString());

    // The panel to show among several: its index, or -1 when the user
    // chose none. A modal list by default; tests give their own answer.
    std::function<int(const QStringList& captions)> ChoosePanel;

    // The fields' captions that did not come from the last file opened, in
    // the window's order, and what the line under the fields says:
    // "Pas dans le fichier : Date de l'examen (date du jour),
    // Apolipoprotéines B (non dosée)".
    QStringList NotFromFile() const;
    QString Notice() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TKept {
        QWidget* Field;
        QString Caption;
        QString Why;   // what the field holds instead: "non dosée"
        QString Text;  // its text when the file was opened
    };
    void Refresh();
    void FieldsChanged();

    QWidget& form_;
    std::function<void()> calculate_;
    Services& services_;
    const FormatSettings& fs_;
    TStatusLine* notice_;  // the window's line under the fields, owned by the window
    QList<TKept> kept_;
    QString surname_;  // the surname the file gave: another one is another patient
    bool applying_ = false;
};

// The laboratory file named by the program's arguments (the first after the
// program's name and an optional "--"), opened by the main window `form` as
// soon as the event loop runs; an unreadable one shows its message. Does
// nothing without one.
void OpenStartFile(QWidget& form, const QStringList& arguments);
