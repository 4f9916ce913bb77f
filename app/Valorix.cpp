// Valorix 3.0: evaluates a patient's lipid panel.
#include <cstdlib>

#include "app/Application.h"
#include "app/LabImport.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "app/StartPreloads.h"
#include "app/StartTrace.h"
#include "app/WindowOptions.h"
#include "platform/Version.h"

namespace {

// Qt ends the process with a core dump when it finds no display; say it
// plainly instead.
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as missing.
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    StartTrace("main");
    // Zero or more is an exit status; -1 lets the start go on.
    if (const int answered = AnswerWindowOptions(argc, argv); answered >= 0)
        return answered;
    RouteQtMessagesToStandardError();
    if (!HasDisplay()) {
        SayOnStandardError(
            QStringLiteral("aucun écran n'est disponible ; Valorix est un programme graphique."));
        return kWindowNoDisplay;
    }
    // Started before the application object, so that the reading overlaps its construction.
    TStartTask fonts = ReadFontConfiguration();
    TApplication app(argc, argv);
    app.SetTitle(QString::fromLatin1(kProgramTitle));
    StartTrace("application made");
    // Joined before the windows are made, as they use the first fonts.
    fonts.Wait();
    StartTrace("font configuration read");
    // Declared after the application and before the windows: destruction runs backwards, so the
    // windows go first, then this thread is joined while the application still exists.
    const TStartTask bus = ConnectSessionBus();
    TProgram program(app.Services());
    StartTrace("windows made");
    program.Form1().show();
    StartTrace("main window shown");
    OpenStartFile(program.Form1(), app.arguments());  // valorix FICHIER
    const int result = app.exec();
    // The event loop has ended, but the application and its windows still exist here.
    app.Services().CloseHelp();
    return result;
}
