#include "app/cli/SheetArguments.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include "app/cli/ChartOption.h"
#include "app/cli/SheetImport.h"
#include "app/cli/ValueOptions.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/SheetText.h"

namespace {

[[noreturn]] void Refuse(const QString& message)
{
    throw ETextRefused(message);
}

// Whether two paths name one file: the same file when both exist (through
// links too), else the same absolute path.
bool SameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {
    }, sb{};
    if (::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const auto absolute = [](const QByteArray& path) {
        return QDir::cleanPath(QFileInfo(QFile::decodeName(path)).absoluteFilePath());
    };
    return absolute(a) == absolute(b);
}

// A file written must be neither the laboratory file read nor the other
// file written: the second writing would replace the first, or the
// laboratory's own results.
void RefuseOneFileTwice(const TOptionValue& output, const TOptionValue& fhir, const TOptionValue& import)
{
    for (const TOptionValue* written : {&output, &fhir})
        for (const TOptionValue* other : {&import, &output})
            if (written != other && written->Given && other->Given && !written->Bytes.isEmpty() &&
                SameFile(written->Bytes, other->Bytes))
                Refuse(QStringLiteral("%1 : « %2 » est aussi le fichier de %3.")
                           .arg(QLatin1String(written->Option), QFile::decodeName(written->Bytes),
                                QLatin1String(other->Option)));
}

}  // namespace

bool ReadOptionValue(const QList<QByteArray>& arguments, qsizetype& i, const QList<TOptionValue*>& options)
{
    const QByteArray& arg = arguments[i];
    for (TOptionValue* v : options) {
        const QByteArrayView name(v->Option);
        // The value in the same argument, when the option's spelling has one:
        // "--ct=2,15" (long) or "-ofiche.pdf" (short, one letter).
        const bool longName = name.startsWith("--");
        const bool joined = arg.size() > name.size() && arg.startsWith(name) &&
                            (longName ? arg[name.size()] == '=' : name.size() == 2);
        if (arg != name && !joined)
            continue;
        if (v->Given)
            Refuse(QStringLiteral("l'option %1 est donnée deux fois.").arg(QLatin1String(v->Option)));
        if (joined) {
            v->Bytes = arg.mid(name.size() + (longName ? 1 : 0));
        } else {
            if (i + 1 >= arguments.size())
                Refuse(QStringLiteral("l'option %1 demande une valeur.").arg(QLatin1String(v->Option)));
            v->Bytes = arguments[++i];
        }
        v->Text = QString::fromLocal8Bit(v->Bytes);
        v->Given = true;
        return true;
    }
    return false;
}

QString OptionName(const QByteArray& arg)
{
    if (arg.startsWith("--") && arg.contains('='))
        return QString::fromLocal8Bit(arg.left(arg.indexOf('=')));
    if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-')
        return QString::fromLocal8Bit(arg.left(2));
    return QString::fromLocal8Bit(arg);
}

bool EndsOptions(const QByteArray& arg)
{
    return arg == "--";
}

void RefuseOperands(const QList<QByteArray>& arguments, qsizetype end)
{
    if (end + 1 < arguments.size())
        Refuse(QStringLiteral("argument inattendu « %1 ».").arg(QString::fromLocal8Bit(arguments[end + 1])));
}

void RefuseArgument(const QString& arg)
{
    if (arg.startsWith(u'-'))
        Refuse(QStringLiteral("option inconnue « %1 ».").arg(arg));
    Refuse(QStringLiteral("argument inattendu « %1 ».").arg(arg));
}

TSheetRequest ParseSheetArguments(const QList<QByteArray>& arguments, const FormatSettings& fs)
{
    TSheetRequest request;
    TOptionValue ct("--ct"), hdl("--hdl"), tg("--tg"), apob("--apob"), nom("--nom"), prenom("--prenom"),
        naissance("--naissance"), sexe("--sexe"), examen("--examen"), output("-o"), unite("--unite");
    TOptionValue graphique("--graphique"), import("--import"), fhir("--fhir"), panneau("--panneau"),
        risque("--risque");
    const QList<TOptionValue*> valued = {&ct,        &hdl,  &tg,      &apob,   &nom,   &prenom,
                                         &naissance, &sexe, &examen,  &output, &unite, &graphique,
                                         &import,    &fhir, &panneau, &risque};
    bool results = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString arg = QString::fromLocal8Bit(arguments[i]);
        // Help ends the reading: what follows it is not looked at, but a
        // fault before it (`--bogus --help`) has been refused already.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            request.Help = true;
            return request;
        }
        if (arg == QLatin1String("--version") || arg == QLatin1String("-V")) {
            request.Version = true;
            return request;
        }
        if (EndsOptions(arguments[i])) {
            RefuseOperands(arguments, i);
            break;
        }
        if (arg == QLatin1String("--resultats")) {
            results = true;
            continue;
        }
        if (arg == QLatin1String("--pdfa")) {
            request.Archival = true;
            continue;
        }
        if (!ReadOptionValue(arguments, i, valued))
            RefuseArgument(arg);
    }
    // A text that is no valid UTF-8 would print as something else than was
    // given (the path of -o is the file system's and is not checked).
    for (const TOptionValue* v : valued)
        if (v->Given && v != &output && !IsValidUtf8(v->Bytes))
            Refuse(
                QStringLiteral("%1 : le texte n'est pas de l'UTF-8 valide.").arg(QLatin1String(v->Option)));
    // The values are checked once every argument is read, so that help
    // needs none of them.
    for (const TOptionValue* v : {&ct, &hdl, &tg})
        if (!v->Given && !import.Given)
            Refuse(QStringLiteral("l'option %1 est obligatoire.").arg(QLatin1String(v->Option)));

    request.Results = results;
    if (unite.Given)
        request.Unit = CheckedUnit(QLatin1String(unite.Option), unite.Text);
    const auto field = [](const TOptionValue& v) {
        return TSheetFieldText{QLatin1String(v.Option), v.Text, v.Given};
    };
    const TSheetFields fields = {field(ct),     field(hdl),       field(tg),   field(apob),   field(nom),
                                 field(prenom), field(naissance), field(sexe), field(examen), field(risque)};
    RefuseOneFileTwice(output, fhir, import);
    int number = 0;
    if (panneau.Given) {
        if (!import.Given)
            Refuse(QStringLiteral("--panneau ne s'emploie qu'avec --import."));
        // \A and \z: "$" would let a final newline through.
        static const QRegularExpression digits(QStringLiteral("\\A[1-9][0-9]{0,5}\\z"));
        if (!digits.match(panneau.Text).hasMatch())
            Refuse(QStringLiteral("--panneau : « %1 » n'est pas un numéro de bilan (1, 2, 3...).")
                       .arg(panneau.Text));
        number = panneau.Text.toInt();
    }
    if (import.Given)
        ImportLabPanel(import.Bytes, number, fields, request, fs);
    else
        CheckSheetFields(fields, request, fs);
    if (output.Given && output.Bytes.isEmpty())
        Refuse(QStringLiteral("-o : le nom du fichier est vide."));
    if (fhir.Given && fhir.Bytes.isEmpty())
        Refuse(QStringLiteral("--fhir : le nom du fichier est vide."));
    request.Fhir = fhir.Bytes;
    // The path is the file system's, byte for byte: decoding it through the
    // locale and back would name another file when it is not UTF-8.
    request.Output = output.Bytes;
    if (graphique.Given)
        request.Chart = CheckedChartKind(QLatin1String(graphique.Option), graphique.Text);
    return request;
}

int ReportUsageError(QTextStream& err, const QString& message)
{
    err << "valorix-sheet : " << message << "\n"
        << QStringLiteral("Essayez « valorix-sheet --help » pour en savoir plus.") << "\n";
    err.flush();
    return kSheetUsage;
}
