/*
 * Queues finished PDF files through a printing module loaded at run time, and words the failures
 * in French. DefaultPrinter, ServiceAnswers and Submit all go through Module(), which finds,
 * checks and keeps the module, so each of them can throw before the module is asked anything. A
 * refused job comes back as a code in the module's answer; PrintRefusalMessage turns it into the
 * sentence that Submit throws.
 */
#include "app/PrintSpooler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "app/sheet/AnsiText.h"
#include "platform/Exception.h"

namespace {

// Being noreturn, this lets Module() end on a call to it without returning a value.
[[noreturn]] void ModuleFails(const QString& detail)
{
    throw Exception(ToAnsi(QStringLiteral("L'impression est impossible : ") + detail +
                           QStringLiteral(" Réinstallez Valorix.")));
}

}  // namespace

QString PrintRefusalMessage(TPrintRefusal refusal, const QString& queue, const QString& spoolerText)
{
    QString sentence;
    switch (refusal) {
    case TPrintRefusal::NotAccepting:
        sentence = QStringLiteral(
                       "l'imprimante « %1 » n'accepte pas de travaux pour le moment. "
                       "Faites-la remettre en service, puis imprimez à nouveau.")
                       .arg(queue);
        break;
    // Queue and reason go in through one arg call: with two calls in a row, a "%2" inside the
    // queue's name would be taken for the second place marker.
    case TPrintRefusal::Stopped:
        // The reason the queue was stopped for, when one was given.
        sentence =
            spoolerText.isEmpty()
                ? QStringLiteral("l'imprimante « %1 » est arrêtée. Relancez-la, puis imprimez à nouveau.")
                      .arg(queue)
                : QStringLiteral(
                      "l'imprimante « %1 » est arrêtée (motif indiqué : « %2 »). Relancez-la, "
                      "puis imprimez à nouveau.")
                      .arg(queue, spoolerText);
        break;
    case TPrintRefusal::NotFound:
        sentence = QStringLiteral(
                       "l'imprimante « %1 » est introuvable. Vérifiez l'imprimante par "
                       "défaut dans les réglages d'impression.")
                       .arg(queue);
        break;
    case TPrintRefusal::Unreachable:
        sentence = QStringLiteral(
                       "le service d'impression ne répond pas (imprimante « %1 »). "
                       "Vérifiez que le service CUPS est démarré.")
                       .arg(queue);
        break;
    case TPrintRefusal::NotAuthorised:
        sentence = QStringLiteral("vous n'êtes pas autorisé à imprimer sur l'imprimante « %1 ».").arg(queue);
        break;
    case TPrintRefusal::Other:
        sentence = QStringLiteral("l'imprimante « %1 » a refusé le travail.").arg(queue);
        break;
    }
    QString message = QStringLiteral("L'impression a échoué : ") + sentence;
    // Joined after the arg calls, so percent signs in the spooler's text stay as they are.
    if (refusal == TPrintRefusal::Other && !spoolerText.isEmpty())
        message += QStringLiteral(" Réponse du service d'impression : ") + spoolerText;
    return message;
}

QStringList PrintModulePaths(const QString& programDir, const QString& buildRoot)
{
    // Plain 8-bit literals, so that the packaging checks can read the path
    // the program carries.
    QStringList paths{
        QDir::cleanPath(QDir(programDir).filePath(QString::fromUtf8(VALORIX_PRINT_MODULE_FROM_PROGRAM)))};
    // The build folder only for a program that runs from inside it: an
    // installed program never loads code from the folder it was built in,
    // which may be gone, or another user's, by the time it runs.
    const QString program = QDir::cleanPath(programDir);
    const QString root = QDir::cleanPath(buildRoot);
    // The slash keeps a sibling folder out: for the root /src/build, /src/build/app matches but
    // /src/build2/app does not. The emptiness tests come first because an empty root plus the
    // slash would be a prefix of every absolute path.
    if (!buildRoot.isEmpty() && !programDir.isEmpty() && (program == root || program.startsWith(root + u'/')))
        paths.append(QString::fromUtf8(VALORIX_PRINT_MODULE_IN_BUILD));
    return paths;
}

QStringList PrintModulePaths()
{
    // Links are resolved so that the two folders can be compared as text. canonicalFilePath gives
    // an empty string for a folder that does not exist, which leaves the build path out of the
    // list.
    return PrintModulePaths(QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath(),
                            QFileInfo(QString::fromUtf8(VALORIX_BUILD_ROOT)).canonicalFilePath());
}

TPrintSpooler::TPrintSpooler() : TPrintSpooler(PrintModulePaths()) {}

TPrintSpooler::TPrintSpooler(QStringList modulePaths) : modulePaths_(std::move(modulePaths)) {}

// Defined here, where QLibrary is a complete type; the header only declares it, and the unique_ptr
// needs the full class to delete it.
TPrintSpooler::~TPrintSpooler() = default;

// The first path that is a file decides: if it fails to load or has another version, the call
// throws and later paths are not tried. The members are set only after both checks, so a failed
// call leaves nothing behind and the next one searches again.
const TPrintModule& TPrintSpooler::Module() const
{
    if (module_)
        return *module_;
    for (const QString& path : modulePaths_) {
        if (!QFileInfo(path).isFile())
            continue;
        auto library = std::make_unique<QLibrary>(path);
        // resolve loads the library itself, so a null entry covers both a failed load and an
        // absent symbol.
        const auto entry = reinterpret_cast<TPrintModuleEntry>(library->resolve(kPrintModuleEntry));
        if (!entry)
            ModuleFails(QStringLiteral("le module d'impression « %1 » ne peut pas être chargé (%2).")
                            .arg(QDir::toNativeSeparators(path), library->errorString()));
        const TPrintModule* module = entry();
        // Checked before any function of the table is called, as a table of another version may be
        // laid out differently.
        if (!module || module->Version != kPrintModuleVersion)
            ModuleFails(QStringLiteral("le module d'impression « %1 » ne correspond pas à cette version "
                                       "du programme.")
                            .arg(QDir::toNativeSeparators(path)));
        library_ = std::move(library);
        module_ = module;
        return *module_;
    }
    // Reached when no path is a file. The message names the first path's file, or an empty name
    // for an empty list.
    const QString name = modulePaths_.isEmpty() ? QString() : QFileInfo(modulePaths_.front()).fileName();
    ModuleFails(QStringLiteral("le module d'impression « %1 » est introuvable.").arg(name));
}

QString TPrintSpooler::DefaultPrinter() const
{
    return Module().DefaultPrinter();
}

bool TPrintSpooler::ServiceAnswers() const
{
    return Module().ServiceAnswers();
}

QString NoPrinterMessage(bool serviceAnswers)
{
    if (serviceAnswers)
        return QStringLiteral("Aucune imprimante n'est disponible.");
    return QStringLiteral(
        "L'impression est impossible : le service d'impression ne répond pas. "
        "Vérifiez que le service CUPS est démarré.");
}

void TPrintSpooler::Submit(const QString& printer, const QString& pdfFile, const QString& jobName, int copies)
{
    // Module() may throw here, before any job is queued.
    const TPrintAnswer answer = Module().Submit(printer, pdfFile, jobName, copies);
    if (!answer.Accepted)
        throw Exception(ToAnsi(PrintRefusalMessage(answer.Refusal, printer, answer.SpoolerText)));
}
