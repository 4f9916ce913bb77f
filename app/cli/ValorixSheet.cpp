// valorix-sheet: writes the PDF result sheet of a lipid panel from the
// command line, for scripts, laboratory systems and headless machines.
// Its exit status is 0, 1 or 2, or 3 for the batch, and nothing else (see
// SheetHelp).
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <QThreadPool>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/cli/SheetArguments.h"
#include "app/cli/SheetBatch.h"
#include "app/cli/SheetCommand.h"
#include "app/cli/SheetHelp.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/ScreenFonts.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

// Qt's own notes (a missing runtime folder and the like) are not the
// command's output; real errors still show. A fatal one would abort the
// process: it ends as a failure to write the sheet instead.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "valorix-sheet : %s\n", message.toLocal8Bit().constData());
    if (type == QtFatalMsg)
        std::_Exit(kSheetWriteFailed);
}

// What the batch changes for the whole process, set here where the
// process is set up:
// - the heap keeps large blocks (mallopt below);
// - Qt's global thread pool, where the batch's threads run (so that Qt's own
//   image work stays in the thread that asks for it), may run them all at
//   once;
// - the batch's savers run in the SCHED_BATCH class while they save and
//   return to the pool's class when the run ends (TOrderedPipeline).
void PrepareBatchProcess(const TSheetBatchRequest& request)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), SheetBatchThreads(request)));
    // Every sheet allocates and frees the same large buffers (the chart's
    // images, the JPEG, the file's bytes): kept in the heap instead of being
    // mapped and unmapped each time, they cost no page faults and the
    // threads do not queue on the process's memory map.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

int Run(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    QTextStream err(stderr);
    // Unbuffered: a failed write shows at once, where it can be reported.
    QFile out;
    if (!out.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return kSheetWriteFailed;

    const bool batch = IsSheetBatch(arguments);
    if (batch)
        CatchSheetBatchSignals();
    // Liberation Sans is the only family drawn: fontconfig need not read the
    // whole system configuration to find it. Narrowed before the arguments
    // are read, since a name outside Windows-1252 is checked against the
    // font there.
    UseLiberationSansOnly();
    TSheetRequest request;
    TSheetBatchRequest batchRequest;
    try {
        if (batch)
            batchRequest = ParseSheetBatchArguments(arguments);
        else
            request = ParseSheetArguments(arguments, DefaultFormatSettings());
    } catch (const Exception& e) {
        return ReportUsageError(err, MessageText(e));
    }
    if (request.Help || batchRequest.Help || request.Version || batchRequest.Version) {
        const bool help = request.Help || batchRequest.Help;
        const QByteArray text = (help ? SheetHelp() + SheetBatchHelp() : SheetVersion()).toUtf8();
        if (out.write(text) == text.size())
            return kSheetOk;
        err << "valorix-sheet : "
            << (help ? QStringLiteral("l'aide n'a pas pu être affichée : %1.")
                     : QStringLiteral("la version n'a pas pu être affichée : %1."))
                   .arg(out.errorString())
            << "\n";
        err.flush();
        return kSheetWriteFailed;
    }

    // The chart is drawn off screen: no display is needed, nor used, whatever
    // platform the environment names (a desktop session's xcb or wayland
    // would abort without a display).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    // Qt sees none of the command's arguments: a surname such as "-reverse"
    // stays a surname.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    RegisterFontSubstitutes();
    if (batch)
        PrepareBatchProcess(batchRequest);
    return batch ? RunSheetBatch(batchRequest, err) : RunSheetRequest(request, out, err);
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that went away (a closed pipe) makes the write of the path
    // fail, which is reported; it must not kill the process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // A standard stream the caller closed stays unusable: a file opened later
    // would otherwise take its number and get the output. Nothing can be
    // written to an O_PATH descriptor, so printing the path then fails, as
    // it must; open() takes the lowest free number, the one being filled.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            (void)::open("/dev/null", O_PATH);
    try {
        return Run(argc, argv);
    } catch (...) {
        std::fputs("valorix-sheet : erreur interne.\n", stderr);
        return kSheetWriteFailed;
    }
}
