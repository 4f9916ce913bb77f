// valorix-sheet: writes the PDF result sheet of a lipid panel from the
// command line, for scripts, laboratory systems and headless machines.
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "app/cli/SheetCommand.h"
#include "app/sheet/ScreenFonts.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

// Qt's own notes (a missing runtime folder and the like) are not the
// command's output; real errors still show.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);

    TSheetRequest request;
    try {
        request = ParseSheetArguments(arguments, DefaultFormatSettings());
    } catch (const Exception& e) {
        return ReportUsageError(err, QString::fromStdString(cp1252::ToUtf8(e.Message())));
    }
    if (request.Help) {
        out << SheetHelp();
        out.flush();
        return kSheetOk;
    }

    // The chart is drawn off screen: no display is needed, nor used.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    // Qt sees none of the command's arguments: a surname such as "-reverse"
    // stays a surname.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    RegisterFontSubstitutes();
    return RunSheetRequest(request, out, err);
}
