#include "app/cli/SheetCommand.h"

#include <string>

#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include "app/cli/ChartOption.h"
#include "app/cli/ValueOptions.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/FailureText.h"
#include "app/sheet/ResultSheet.h"
#include "app/sheet/SexName.h"
#include "app/sheet/SheetName.h"
#include "app/sheet/SheetText.h"
#include "assessment/Calculation.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Version.h"

namespace {

[[noreturn]] void Refuse(const QString& message)
{
    throw ETextRefused(message);
}

// A day/month/year text already checked by CheckedDate, or today's date
// as the settings write it.
QDate DayMonthYear(const QString& text)
{
    if (text.size() != 10)
        return QDate();
    return QDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt());
}

// Nobody is examined before being born: a birth date after the examination
// is a typing error, which the sheet must not carry.
void RefuseBirthAfterExam(const QString& option, const QString& birth, const QString& exam)
{
    const QDate born = DayMonthYear(birth), examined = DayMonthYear(exam);
    if (born.isValid() && examined.isValid() && born > examined)
        Refuse(
            QStringLiteral("%1 : la date de naissance « %2 » est postérieure à la date de l'examen « %3 ».")
                .arg(option, birth, exam));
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

QString CheckedDate(const QString& option, const QString& text)
{
    // \A and \z: "$" would let a final newline through.
    static const QRegularExpression pattern(QStringLiteral("\\A(\\d{2})/(\\d{2})/(\\d{4})\\z"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() ||
        !QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
        Refuse(QStringLiteral("%1 : « %2 » n'est pas une date JJ/MM/AAAA valide.").arg(option, text));
    return text;
}

TSheetFieldText& TSheetFields::Measured(TAnalyte analyte)
{
    switch (analyte) {
    case TAnalyte::CT:
        return CT;
    case TAnalyte::HDL:
        return HDL;
    case TAnalyte::TG:
        return TG;
    case TAnalyte::ApoB:
        break;
    }
    return APOB;
}

const TSheetFieldText& TSheetFields::Measured(TAnalyte analyte) const
{
    return const_cast<TSheetFields&>(*this).Measured(analyte);
}

void CheckSheetFields(const TSheetFields& fields, TSheetRequest& request, const FormatSettings& fs)
{
    const auto measured = [&](const TSheetFieldText& field, TAnalyte analyte) {
        return ToAnsi(MeasuredValueText(field.Name, field.Text, analyte, request.Unit, fs));
    };
    request.Texts.CT = measured(fields.CT, TAnalyte::CT);
    request.Texts.HDL = measured(fields.HDL, TAnalyte::HDL);
    request.Texts.TG = measured(fields.TG, TAnalyte::TG);
    // Without an ApoB the sheet says "non dosée".
    request.Texts.APOB = fields.APOB.Given ? measured(fields.APOB, TAnalyte::ApoB) : std::string();

    PatientIdentity& id = request.Identity;
    // The name fields' texts, in NFC, for the proposed file name and (UTF-8)
    // for the sheet, which refuses what it cannot print.
    request.Surname = UpperCaseLetters(NfcText(fields.Nom.Text));
    request.FirstName = NfcText(fields.Prenom.Text);
    CheckSheetText(fields.Nom.Name, request.Surname);
    CheckSheetText(fields.Prenom.Name, request.FirstName);
    id.Surname = request.Surname.toStdString();
    id.FirstName = request.FirstName.toStdString();
    // An empty date field reads as blanks around its separators.
    id.BirthDate = fields.Naissance.Given
                       ? SheetUtf8(CheckedDate(fields.Naissance.Name, fields.Naissance.Text))
                       : std::string("  /  /    ");
    id.ExamDate = fields.Examen.Given ? SheetUtf8(CheckedDate(fields.Examen.Name, fields.Examen.Text))
                                      : cp1252::ToUtf8(DateToStr(Date(), fs));
    if (fields.Naissance.Given)
        RefuseBirthAfterExam(fields.Naissance.Name, fields.Naissance.Text,
                             QString::fromStdString(id.ExamDate));
    if (fields.Sexe.Given) {
        const QString sex = SexCaption(fields.Sexe.Text);
        if (sex.isEmpty())
            Refuse(QStringLiteral("%1 : « %2 » n'est ni « Masculin » ni « Féminin » (M, H, Homme, F, Femme).")
                       .arg(fields.Sexe.Name, fields.Sexe.Text));
        id.Sex = SheetUtf8(sex);
    }
    if (fields.Risque.Given)
        id.Risk = CheckedRisk(fields.Risque.Name, fields.Risque.Text);
}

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

QString SheetVersion()
{
    return QStringLiteral(
               "valorix-sheet (Valorix) %1\n"
               "© 2026 Camille Exemple, tous droits réservés.\n")
        .arg(QLatin1String(kVersion));
}

int ReportUsageError(QTextStream& err, const QString& message)
{
    err << "valorix-sheet : " << message << "\n"
        << QStringLiteral("Essayez « valorix-sheet --help » pour en savoir plus.") << "\n";
    err.flush();
    return kSheetUsage;
}

TPanelResult TSheetWriter::Compose(const TSheetRequest& request, const QByteArray& path,
                                   const FormatSettings& fs, std::string& bytes, const TWritingTime* at)
{
    // One moment for the whole document: its creation, as a new template
    // would take it, and its modification when it is written.
    const TWritingTimeScope moment(at ? *at : WritingTime());
    sheet_.PReport1->SetCreationDate(Now());
    LipidFieldTexts texts = request.Texts;
    LipidPanel panel;
    ResultChart chart1;
    TPanelResult result = Calculate(texts, panel, chart1, fs, request.Identity.Risk);
    sheet_.SetArchival(request.Archival);

    ResultChart chart2;
    QImage imageCopy;
    FillSheet(sheet_, chart1, chart2, imageCopy, request.Identity, texts, fs, request.Chart);
    bytes = sheet_.Compose(path.toStdString());
    return result;
}

void SaveSheet(const QByteArray& path, std::string_view bytes)
{
    TResultSheet::Save(path.toStdString(), bytes);
}

TPanelResult WriteSheet(const TSheetRequest& request, const QByteArray& path, const FormatSettings& fs)
{
    TSheetWriter writer;
    std::string bytes;
    TPanelResult result = writer.Compose(request, path, fs, bytes);
    SaveSheet(path, bytes);
    return result;
}

int RunSheetRequest(const TSheetRequest& request, QIODevice& out, QTextStream& err, const FormatSettings& fs)
{
    try {
        const QByteArray path =
            request.Output.isEmpty()
                ? QFile::encodeName(ProposedFileName(request.Surname, request.FirstName, Date(), fs))
                : request.Output;
        const TPanelResult result = WriteSheet(request, path, fs);
        // Success is the file written and its path printed: a caller that
        // never sees the path has lost the sheet.
        QByteArray printed = path + '\n';
        if (!request.Fhir.isEmpty()) {
            SaveSheet(request.Fhir, SheetFhirBundle(request, fs).toStdString());
            printed += request.Fhir + '\n';
        }
        if (request.Results)
            for (const QString& line : ResultLineTexts(result, fs))
                printed += line.toUtf8() + '\n';
        if (out.write(printed) != printed.size()) {
            err << "valorix-sheet : "
                << QStringLiteral("la fiche %1 est écrite, mais son chemin n'a pas pu être affiché : %2.")
                       .arg(QFile::decodeName(path), out.errorString())
                << "\n";
            err.flush();
            return kSheetWriteFailed;
        }
        return kSheetOk;
    } catch (...) {
        err << "valorix-sheet : " << FailureText(std::current_exception(), QStringLiteral("erreur interne."))
            << "\n";
    }
    err.flush();
    return kSheetWriteFailed;
}

QString SheetHelp()
{
    return QStringLiteral(
        "Usage : valorix-sheet --ct VALEUR --hdl VALEUR --tg VALEUR [--apob VALEUR]\n"
        "                      [--nom TEXTE] [--prenom TEXTE] [--naissance JJ/MM/AAAA]\n"
        "                      [--sexe Masculin|Féminin] [--examen JJ/MM/AAAA]\n"
        "                      [--risque faible|modere|eleve|tres-eleve]\n"
        "                      [--unite g/l|mmol/l|mg/dl] [-o FICHIER.pdf] [--resultats]\n"
        "                      [--graphique image|vectoriel] [--pdfa] [--fhir FICHIER.json]\n"
        "        valorix-sheet --import FICHIER [--panneau N] [options ci-dessus]\n"
        "        valorix-sheet --lot FICHIER.csv ...   (voir « Fiches en lot » plus bas)\n"
        "\n"
        "Écrit la fiche de résultats PDF de Valorix 3.0 d'un bilan lipidique, la même\n"
        "que la commande « Exporter » de la fenêtre principale, sans écran ni fenêtre.\n"
        "\n"
        "Valeurs mesurées (les trois premières obligatoires sans --import), en g/l ou\n"
        "selon --unite :\n"
        "  --ct VALEUR         cholestérol total\n"
        "  --hdl VALEUR        cholestérol HDL\n"
        "  --tg VALEUR         triglycérides\n"
        "  --apob VALEUR       apolipoprotéines B ; sans elle, la fiche dit « non dosée »\n"
        "                      et le LDL de Planella, qui en a besoin, « non\n"
        "                      calculable » (alerte planella-apob)\n"
        "  Chaque valeur va de 0,09 à 9,99, avec au plus deux décimales après une\n"
        "  virgule ou un point (2,15 ou 2.15). La fiche montre la valeur telle qu'elle\n"
        "  est donnée, le point devenant une virgule.\n"
        "  --unite UNITÉ       l'unité des quatre valeurs : g/l (par défaut), mmol/l\n"
        "                      ou mg/dl. Avec mmol/l, le cholestérol total et le HDL\n"
        "                      sont convertis à 1 mmol/l = 0,3867 g/l, les\n"
        "                      triglycérides à 1 mmol/l = 0,8857 g/l, et l'ApoB se\n"
        "                      donne en g/l ; avec mg/dl, les quatre valeurs sont en\n"
        "                      mg/dl (100 mg/dl = 1 g/l). Une valeur convertie a au\n"
        "                      plus six chiffres et six décimales ; elle est arrondie\n"
        "                      au centième de g/l (la moitié vers le haut), doit alors\n"
        "                      aller de 0,09 à 9,99 g/l, et la fiche la montre ainsi,\n"
        "                      en g/l avec deux décimales.\n"
        "\n"
        "Fichier de laboratoire :\n"
        "  --import FICHIER    lit le bilan d'un fichier de résultats : FHIR R4 (JSON),\n"
        "                      message HL7 v2 ORU^R01, fichier HPRIM Santé ou HPRIM\n"
        "                      Médecin. Il donne le patient, la date du prélèvement\n"
        "                      (date de l'examen) et les valeurs mesurées qu'il\n"
        "                      contient ; une option donnée en plus remplace ce que\n"
        "                      dit le fichier ou le complète (une ApoB qu'il n'a pas\n"
        "                      est « non dosée », sauf avec --apob ; le sexe, qu'un\n"
        "                      fichier HPRIM Médecin ne donne pas, vient de --sexe).\n"
        "                      Le LDL et les rapports du laboratoire ne servent à\n"
        "                      aucun calcul. Sont refusés (code 2, rien n'est écrit) :\n"
        "                      un fichier d'un autre genre, de plus de 16 Mo, sans\n"
        "                      résultat lipidique (un fichier HPRIM Médecin qui n'a\n"
        "                      que le texte du compte rendu, sans partie ****LAB****),\n"
        "                      de plusieurs bilans sans --panneau (ils sont listés ;\n"
        "                      --lot en fait une fiche chacun), deux valeurs\n"
        "                      différentes d'une même analyse, une valeur censurée\n"
        "                      (<0,10), non numérique, d'unité inconnue ou hors de\n"
        "                      0,09 à 9,99 g/l une fois convertie ; un CT, un HDL ou\n"
        "                      des TG qui manquent au fichier et à la ligne de\n"
        "                      commande.\n"
        "  --panneau N         le bilan de numéro N de la liste d'un fichier de\n"
        "                      plusieurs bilans (1 pour le premier).\n"
        "\n"
        "Patient (facultatif) :\n"
        "  --nom TEXTE         nom, écrit en majuscules comme dans la fenêtre principale\n"
        "  --prenom TEXTE      prénom\n"
        "  --naissance DATE    date de naissance, JJ/MM/AAAA, au plus tard l'examen\n"
        "  --sexe SEXE         Masculin ou Féminin (aussi M, H, Homme, F, Femme)\n"
        "  --examen DATE       date de l'examen, JJ/MM/AAAA ; par défaut aujourd'hui\n"
        "  --risque CATÉGORIE  la catégorie de risque cardiovasculaire que le médecin\n"
        "                      choisit : faible, modere, eleve ou tres-eleve (majuscules\n"
        "                      et accents admis). La fiche dit alors, sous\n"
        "                      « Remarques », si le LDL de Friedewald est à l'objectif\n"
        "                      de la catégorie (recommandations ESC/EAS 2019 : au-dessous\n"
        "                      de 1,16, 1,00, 0,70 et 0,55 g/l) ou de combien il doit\n"
        "                      baisser ; sans elle, rien de l'objectif n'apparaît\n"
        "\n"
        "Sortie :\n"
        "  -o FICHIER.pdf      le fichier à écrire ; un fichier existant de ce nom n'est\n"
        "                      remplacé que par une fiche complète. Sans -o, la fiche\n"
        "                      prend dans le dossier courant le nom que propose la\n"
        "                      fenêtre principale : nom, prénom et date du jour,\n"
        "                      par exemple « DUPONT Marie_15 12 2025.pdf ».\n"
        "  --fhir FICHIER.json écrit aussi les résultats en FHIR R4 (JSON) : un Bundle\n"
        "                      avec le patient (et ses identifiants du fichier de\n"
        "                      laboratoire, INS compris), un DiagnosticReport dont la\n"
        "                      conclusion est le verdict, et une Observation par valeur\n"
        "                      (codes LOINC quand ils existent, deux décimales), les\n"
        "                      alertes en notes ; une valeur calculée impossible (un\n"
        "                      LDL négatif) y est absente, avec sa raison.\n"
        "                      Son chemin est affiché après celui de la fiche.\n"
        "  --graphique FORME   le graphique de la fiche : image (par défaut), une image\n"
        "                      JPEG du graphique, la même fiche que la fenêtre\n"
        "                      principale ; ou vectoriel, le même graphique en traits\n"
        "                      et en texte PDF : net à tout agrandissement et à\n"
        "                      l'impression, un fichier plus petit, plus vite écrit,\n"
        "                      ses libellés lisibles par une recherche dans le PDF.\n"
        "                      Choisir vectoriel pour des fiches à imprimer ou à\n"
        "                      archiver ; image pour des fiches identiques octet\n"
        "                      pour octet à celles de la fenêtre.\n"
        "  --resultats         affiche aussi les résultats calculés, une ligne chacun,\n"
        "                      en g/l ; d'abord les valeurs mesurées utilisées :\n"
        "                        CT=2,15\n"
        "                        HDL=0,45\n"
        "                        TG=1,25\n"
        "                        APOB=0,95   (vide si elle n'est pas dosée)\n"
        "                      puis les valeurs déduites et le verdict :\n"
        "                        VLDL=0,25\n"
        "                        LDL=1,45\n"
        "                        PLANELLA=1,23   (vide sans ApoB)\n"
        "                        VERDICT=Bilan lipidique normal   (vide si aucune règle)\n"
        "                      puis une ligne par barre du graphique, de CT à LDL\n"
        "                      (aucune barre LDL au-dessus de 3,50 g/l de TG sans\n"
        "                      ApoB : elle montrerait le LDL de Planella) :\n"
        "                        BAR=CT;2,15;orange   (libellé ; valeur ; orange ou rouge)\n"
        "                      puis le cholestérol non-HDL et le LDL selon\n"
        "                      Martin/Hopkins et selon Sampson (vide après « = »\n"
        "                      quand il n'est pas calculable : TG de 4,00 g/l ou\n"
        "                      plus pour Martin/Hopkins, au-dessus de 8,00 g/l pour\n"
        "                      Sampson) :\n"
        "                        NONHDL=1,70\n"
        "                        MARTIN=1,45\n"
        "                        SAMPSON=1,47\n"
        "                      et une ligne par alerte (code ; message) :\n"
        "                        ALERTE=friedewald-tg;Triglycérides au-dessus de 3,40 g/l : ...\n"
        "                      Les codes : friedewald-tg (TG au-dessus de 3,40 g/l),\n"
        "                      ldl-negatif (LDL de Friedewald négatif), planella-apob\n"
        "                      (ApoB non dosée), martin-tg, sampson-tg, hdl-superieur\n"
        "                      (HDL égal ou supérieur au CT), aucune-regle (aucune\n"
        "                      règle du tableau des verdicts ne s'applique).\n"
        "                      Avec --risque enfin, l'objectif LDL :\n"
        "                        RISQUE=eleve\n"
        "                        OBJECTIF_LDL=0,70   (g/l ; le LDL doit être au-dessous)\n"
        "                        OBJECTIF=non-atteint   (atteint, non-atteint, non-evaluable)\n"
        "                        BAISSE=30   (la baisse du LDL nécessaire, en %, au moins 1 ;\n"
        "                                    vide si l'objectif n'est pas non-atteint)\n"
        "  --pdfa              écrit la fiche en PDF/A-2a et PDF/UA-1, la forme\n"
        "                      d'archivage accessible : toutes les polices\n"
        "                      incorporées, métadonnées XMP, profil de couleur sRGB,\n"
        "                      structure balisée pour les lecteurs d'écran\n"
        "                      (aussi avec --lot)\n"
        "  -h, --help          affiche cette aide\n"
        "  -V, --version       affiche la version du programme\n"
        "\n"
        "Une option prend sa valeur dans l'argument suivant ou, pour une option\n"
        "longue, après « = » (--ct=2,15, --nom=) ; -o la prend aussi collée\n"
        "(-ofiche.pdf). « -- » termine les options ; le programme ne prend aucun\n"
        "argument après lui.\n"
        "\n"
        "En cas de succès, le chemin du fichier écrit est affiché sur la sortie standard.\n"
        "\n"
        "Codes de retour :\n"
        "  0  la fiche est écrite ; en lot, chaque ligne a donné sa fiche\n"
        "  1  la fiche n'a pas pu être écrite, ou son chemin n'a pas pu être affiché\n"
        "     (le message dit pourquoi) ; en lot, le dossier ne peut pas être écrit\n"
        "     et rien n'est écrit\n"
        "  2  ligne de commande refusée ; rien n'est écrit ; en lot aussi un fichier\n"
        "     refusé (illisible, sans en-tête, colonne obligatoire absente)\n"
        "  3  en lot : des lignes sont en erreur, ou le lot a été interrompu ; les\n"
        "     autres fiches sont écrites\n"
        "\n"
        "Exemple :\n"
        "  valorix-sheet --ct 2,15 --hdl 0,45 --tg 1,25 --apob 0,95 --nom Dupont \\\n"
        "                --prenom Marie --sexe Féminin -o fiche.pdf --resultats\n"
        "  valorix-sheet --unite mmol/l --ct 5,56 --hdl 1,16 --tg 1,41 --apob 0,95\n");
}
