#pragma once
// The application object: title, fonts, the desktop services and the one
// place where an exception that escapes a command is shown to the user.

#include <exception>
#include <memory>

#include <QApplication>
#include <QString>

#include "app/Services.h"

class THelpSystem;
class QTranslator;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    static TApplication* Instance();

    // Names the taskbar button and the error message boxes.
    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // The hooks every window uses; tests replace single members.
    ::Services& Services() { return services_; }
    THelpSystem& Help() { return *help_; }

    // Shows the error box titled with Title() for an escaped exception.
    void HandleException(const std::exception_ptr& error);

    // Every event is dispatched here: a command that throws ends, its error
    // is shown, and the program carries on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
    std::unique_ptr<THelpSystem> help_;
    std::unique_ptr<QTranslator> qtTexts_;
    ::Services services_;
};

// The message of an exception as the user reads it (Windows-1252 messages
// are converted).
QString ExceptionMessage(const std::exception_ptr& error);
