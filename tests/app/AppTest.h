#pragma once
// Shared by the widget tests: the application object every test program
// runs in, and services that record what the windows asked of the desktop.

#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtTest>

#include "app/Application.h"

// Replaces the application's desktop services for one test and restores
// them afterwards.
class TRecordingServices {
public:
    explicit TRecordingServices(TApplication& app) : app_(app), saved_(app.Services())
    {
        Services& s = app.Services();
        s.AskConfirmation = [this](QWidget*, const QString& text, TModalResult preferred) {
            Questions << text;
            Preferred << preferred;
            return Answer;
        };
        s.Beep = [this] { ++Beeps; };
        s.ShowMessage = [this](QWidget*, const QString& title, const QString& text) {
            Messages.push_back({title, text});
        };
        s.ShowError = [this](QWidget*, const QString& title, const QString& text) {
            Errors.push_back({title, text});
        };
        s.OpenUrl = [this](const QUrl& url) { Urls.push_back(url); };
        s.HelpIndex = [this](const QString& file) { HelpIndexFiles << file; };
        s.HelpContext = [this](const QString& file, int context) { HelpContexts.push_back({file, context}); };
        s.CloseHelp = [this] { ++HelpClosed; };
        s.Terminate = [this] { ++Terminated; };
    }
    ~TRecordingServices() { app_.Services() = saved_; }
    TRecordingServices(const TRecordingServices&) = delete;
    TRecordingServices& operator=(const TRecordingServices&) = delete;

    TModalResult Answer = mrNo;
    QStringList Questions;
    QList<TModalResult> Preferred;  // the default button of each question
    int Beeps = 0;
    std::vector<std::pair<QString, QString>> Messages;  // title, text
    std::vector<std::pair<QString, QString>> Errors;    // title, text
    std::vector<QUrl> Urls;
    QStringList HelpIndexFiles;
    std::vector<std::pair<QString, int>> HelpContexts;
    int HelpClosed = 0;
    int Terminated = 0;

private:
    TApplication& app_;
    Services saved_;
};

inline TApplication& App()
{
    return *TApplication::Instance();
}

// The test program runs inside the program's own application object, so
// that errors escaping a command reach its error box as in the program.
#define VALORIX_APP_TEST_MAIN(TestClass)        \
    int main(int argc, char** argv)             \
    {                                           \
        TApplication app(argc, argv);           \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
