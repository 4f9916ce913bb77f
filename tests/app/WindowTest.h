#pragma once
// The start-up the tests of the main window share: before each test the
// desktop's services are replaced by recording ones; Start() makes the
// program and shows its main window, exposed; after each test both go.
// A test class derives from TWindowTest; its own init() or cleanup(), when
// it has one, calls this class's first or last.

#include <memory>

#include <QObject>
#include <QtTest>

#include "AppTest.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "platform/FormatSettings.h"

class TWindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TRecordingServices> services;
    std::unique_ptr<TProgram> program;
    TForm1* form = nullptr;

    // Makes the program with `fs` and shows its main window.
    void Start(const FormatSettings& fs = DefaultFormatSettings())
    {
        program = std::make_unique<TProgram>(App().Services(), fs);
        form = &program->Form1();
        BeforeShow();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    // What a test class sets up between the program's making and the
    // window's showing (a recording printer, the window's place).
    virtual void BeforeShow() {}

protected slots:
    void init() { services = std::make_unique<TRecordingServices>(App()); }
    void cleanup()
    {
        program.reset();
        form = nullptr;
        services.reset();
    }
};
