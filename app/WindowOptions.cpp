/*
 * Answers the help and version options and gives the program's messages on standard error their
 * common form. The option scan works on the raw arguments, so it can run before an application
 * object exists. Qt's log messages, once routed, pass through the same printing function as the
 * program's own.
 */
#include "app/WindowOptions.h"

#include <cstdio>
#include <cstring>

#include <QByteArray>

#include "platform/Version.h"

namespace {

// The program's name in its messages, as GNU tools write theirs in French.
constexpr const char* kPrefix = "valorix : ";

// Qt's own warnings keep their category and Qt's pattern behind the prefix.
void QtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    SayOnStandardError(qFormatLogMessage(type, context, message));
}

}  // namespace

QString WindowHelp()
{
    return QStringLiteral(
        "Usage : valorix [OPTION]...\n"
        "\n"
        "Ouvre la fenêtre principale de Valorix 3.0 : l'identité du patient, les\n"
        "quatre valeurs mesurées (CT, HDL, TG, ApoB), le calcul du VLDL et du LDL,\n"
        "le verdict et son graphique, le compte rendu imprimé et la fiche PDF.\n"
        "Valorix a besoin d'un écran (DISPLAY ou WAYLAND_DISPLAY).\n"
        "\n"
        "Un FICHIER donné après les options, un fichier de résultats de laboratoire\n"
        "(FHIR R4, HL7 v2 ou HPRIM Santé), s'ouvre au démarrage comme avec Ctrl+O.\n"
        "\n"
        "  -h, --help          affiche cette aide\n"
        "  -V, --version       affiche la version du programme\n"
        "  --                  termine les options\n"
        "\n"
        "Les options communes aux programmes Qt sont admises, par exemple\n"
        "-platform NOM.\n"
        "\n"
        "Codes de retour :\n"
        "  0  le programme a été fermé par la commande « Quitter »\n"
        "  1  aucun écran n'est disponible\n"
        "\n"
        "La fiche de résultats PDF s'écrit aussi sans écran : valorix-sheet --help.\n");
}

QString WindowVersion()
{
    return QStringLiteral(
               "valorix (Valorix) %1\n"
               "© 2026 Camille Exemple, tous droits réservés.\n")
        .arg(QLatin1String(kVersion));
}

int AnswerWindowOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // With "valorix -- --help" the scan stops here and the window opens.
        if (std::strcmp(arg, "--") == 0)
            return -1;
        const bool help = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
        const bool version = std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0;
        // Other arguments are passed over, so "-platform offscreen -V" still reaches the version.
        if (!help && !version)
            continue;
        const QByteArray text = (help ? WindowHelp() : WindowVersion()).toUtf8();
        // The flush brings out a failure that buffering would hide until exit, such as a full
        // disk; only a complete write returns 0.
        if (std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout) ==
                static_cast<size_t>(text.size()) &&
            std::fflush(stdout) == 0)
            return 0;
        SayOnStandardError(help ? QStringLiteral("l'aide n'a pas pu être affichée.")
                                : QStringLiteral("la version n'a pas pu être affichée."));
        return 1;
    }
    return -1;
}

void SayOnStandardError(const QString& message)
{
    // The message is an argument, not the format, so a percent sign in it prints as it is. The
    // converted bytes live until the call ends.
    std::fprintf(stderr, "%s%s\n", kPrefix, message.toLocal8Bit().constData());
}

void RouteQtMessagesToStandardError()
{
    // The handler prints through stdio rather than Qt's logging, so it does not call itself.
    qInstallMessageHandler(QtMessage);
}
