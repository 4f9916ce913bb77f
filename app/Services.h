#pragma once
// The few things the windows ask of the desktop: dialogs, the beep, links,
// help and ending the program. They go through these hooks so that the
// tests can answer a confirmation, count beeps or see a message box without
// a person in front of the screen.

#include <functional>
#include <memory>

#include <QString>
#include <QUrl>

class QFileDialog;
class QMessageBox;
class QWidget;
class THelpSystem;

// Which button closed a confirmation.
enum TModalResult { mrNone = 0, mrYes = 6, mrNo = 7 };

struct Services {
    // Modal Yes/No question over `owner`; `preferred` is the default button
    // (Enter), mrYes for the questions of the commands, mrNo where going on
    // is the doubtful choice.
    std::function<TModalResult(QWidget* owner, const QString& text, TModalResult preferred)> AskConfirmation;
    // The system beep of a refused key.
    std::function<void()> Beep;
    // An information box and the error box of an escaped exception.
    std::function<void(QWidget* owner, const QString& title, const QString& text)> ShowMessage;
    std::function<void(QWidget* owner, const QString& title, const QString& text)> ShowError;
    // Runs a prepared file dialog modally; true when the user chose a file.
    std::function<bool(QFileDialog& dialog)> RunSaveDialog;
    // Hands a web or mail address to the desktop's default handler.
    std::function<void(const QUrl& url)> OpenUrl;
    // The help viewer: a help file at its index, at a context's topic, and
    // closing every help window the program opened.
    std::function<void(const QString& helpFile)> HelpIndex;
    std::function<void(const QString& helpFile, int context)> HelpContext;
    std::function<void()> CloseHelp;
    // Ends the program (the main window's quit confirmation).
    std::function<void()> Terminate;
};

// The real services; `help` must outlive the returned hooks.
Services DesktopServices(THelpSystem& help);

// The confirmation dialog: caption "Confirmation", a question icon, the
// text, "&Oui" and "&Non" (Escape), the `preferred` one the default button.
// Qt centres it over `owner`.
std::unique_ptr<QMessageBox> CreateConfirmationDialog(QWidget* owner, const QString& text,
                                                      TModalResult preferred = mrYes);
