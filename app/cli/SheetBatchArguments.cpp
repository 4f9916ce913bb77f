#include "app/cli/SheetBatchArguments.h"

#include <QRegularExpression>

#include "app/cli/ChartOption.h"
#include "app/cli/SheetArguments.h"
#include "app/cli/ValueOptions.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/SheetText.h"
#include "platform/Exception.h"

namespace {

// Being noreturn, it can stand as a bare statement under an `if`: the code after it may count on
// the condition being false.
[[noreturn]] void Refuse(const QString& message)
{
    throw ETextRefused(message);
}

}  // namespace

// Both spellings count, `--lot a.csv` and `--lot=a.csv`, while `--lots` does not. The scan stops
// where options end, so a `--lot` after that point does not select the batch.
bool IsSheetBatch(const QList<QByteArray>& arguments)
{
    for (const QByteArray& arg : arguments) {
        if (EndsOptions(arg))
            return false;
        if (arg == "--lot" || arg.startsWith("--lot="))
            return true;
    }
    return false;
}

TSheetBatchRequest ParseSheetBatchArguments(const QList<QByteArray>& arguments)
{
    TSheetBatchRequest request;
    TOptionValue lot("--lot"), dossier("--dossier"), synthese("--synthese"), taches("--taches"),
        unite("--unite");
    TOptionValue graphique("--graphique");
    const QList<TOptionValue*> valued = {&lot, &dossier, &synthese, &taches, &unite, &graphique};
    bool replace = false;
    static const QStringList single{
        QStringLiteral("--ct"),        QStringLiteral("--hdl"),  QStringLiteral("--tg"),
        QStringLiteral("--apob"),      QStringLiteral("--nom"),  QStringLiteral("--prenom"),
        QStringLiteral("--naissance"), QStringLiteral("--sexe"), QStringLiteral("--examen"),
        QStringLiteral("--risque"),    QStringLiteral("-o"),     QStringLiteral("--resultats")};
    for (const QByteArray& arg : arguments) {
        if (EndsOptions(arg))
            break;
        if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-V") {
            (arg == "--help" || arg == "-h" ? request.Help : request.Version) = true;
            return request;
        }
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString arg = QString::fromLocal8Bit(arguments[i]);
        if (EndsOptions(arguments[i])) {
            RefuseOperands(arguments, i);
            break;
        }
        if (arg == QLatin1String("--remplacer")) {
            if (replace)
                Refuse(QStringLiteral("l'option %1 est donnée deux fois.").arg(arg));
            replace = true;
            continue;
        }
        if (arg == QLatin1String("--pdfa")) {
            request.Archival = true;
            continue;
        }
        if (arg == QLatin1String("--fhir")) {
            if (request.Fhir)
                Refuse(QStringLiteral("l'option %1 est donnée deux fois.").arg(arg));
            request.Fhir = true;
            continue;
        }
        if (single.contains(OptionName(arguments[i])))
            Refuse(QStringLiteral("l'option %1 ne s'emploie pas avec --lot.").arg(OptionName(arguments[i])));
        if (!ReadOptionValue(arguments, i, valued))
            RefuseArgument(arg);
    }
    // The texts (not the paths) must be UTF-8, as on a single sheet's command line.
    for (const TOptionValue* v : {&taches, &unite, &graphique})
        if (v->Given && !IsValidUtf8(v->Bytes))
            Refuse(
                QStringLiteral("%1 : le texte n'est pas de l'UTF-8 valide.").arg(QLatin1String(v->Option)));
    if (lot.Bytes.isEmpty())
        Refuse(QStringLiteral("--lot : le nom du fichier est vide."));
    if (dossier.Given && dossier.Bytes.isEmpty())
        Refuse(QStringLiteral("--dossier : le nom du dossier est vide."));
    if (synthese.Given && synthese.Bytes.isEmpty())
        Refuse(QStringLiteral("--synthese : le nom du fichier est vide."));
    if (taches.Given) {
        static const QRegularExpression digits(QStringLiteral("\\A\\d{1,3}\\z"));
        const QString text = taches.Text;
        const int n = digits.match(text).hasMatch() ? text.toInt() : 0;
        if (n < 1 || n > 256)
            Refuse(QStringLiteral("--taches : « %1 » n'est pas un nombre de tâches de 1 à 256.").arg(text));
        request.Tasks = n;
    }
    if (unite.Given)
        request.Unit = CheckedUnit(QLatin1String(unite.Option), unite.Text);
    if (graphique.Given)
        request.Chart = CheckedChartKind(QLatin1String(graphique.Option), graphique.Text);
    request.Input = lot.Bytes;
    request.Folder = dossier.Bytes;
    request.Summary = synthese.Bytes;
    request.Replace = replace;
    return request;
}

QString SheetBatchHelp()
{
    return QStringLiteral(
        "\n"
        "Fiches en lot :\n"
        "  valorix-sheet --lot FICHIER.csv [--dossier DOSSIER] [--unite g/l|mmol/l|mg/dl]\n"
        "                [--remplacer] [--taches N] [--synthese FICHIER.csv]\n"
        "                [--graphique image|vectoriel] [--pdfa] [--fhir]\n"
        "\n"
        "  Écrit une fiche par ligne d'un fichier CSV de bilans (« - » : l'entrée\n"
        "  standard). Le fichier est du texte UTF-8 (une marque d'ordre d'octets est\n"
        "  admise) ; sa première ligne est l'en-tête ; le séparateur, « ; » ou « , »,\n"
        "  est reconnu sur l'en-tête ; un champ entre guillemets peut contenir le\n"
        "  séparateur, des sauts de ligne et des guillemets doublés. Les colonnes sont\n"
        "  lues par leur nom, dans n'importe quel ordre, sans tenir compte des\n"
        "  majuscules ni des accents : ct, hdl, tg (obligatoires), apob, nom, prenom,\n"
        "  naissance, sexe, examen, risque (facultatives, une cellule vide vaut une\n"
        "  option absente : sans apob, l'ApoB est « non dosée »). Les autres colonnes\n"
        "  et les lignes vides sont ignorées. Avec une colonne risque, la synthèse a\n"
        "  aussi les colonnes RISQUE, OBJECTIF_LDL, OBJECTIF et BAISSE.\n"
        "  Chaque ligne est vérifiée comme les options d'une fiche seule et donne la\n"
        "  même fiche, sous le nom que propose la fenêtre principale ; deux lignes\n"
        "  du même nom donnent « NOM (2).pdf », « NOM (3).pdf »... Une ligne refusée\n"
        "  n'arrête pas les autres : son numéro et le message vont sur la sortie\n"
        "  d'erreur et dans la synthèse.\n"
        "  Le fichier peut aussi être un fichier de laboratoire de plusieurs bilans\n"
        "  (Bundle FHIR, lot HL7 v2, HPRIM Santé ou Médecin, comme pour --import) :\n"
        "  une fiche par bilan, numéroté comme dans la liste de --import (la colonne\n"
        "  « ligne » de la synthèse porte ce numéro) ; un bilan sans CT, HDL ou TG\n"
        "  est en erreur, le message nommant ce qui manque, un bilan sans ApoB a sa\n"
        "  fiche (ApoB « non dosée ») ; --unite ne s'y emploie pas.\n"
        "\n"
        "  --dossier DOSSIER   où écrire les fiches ; par défaut le dossier courant\n"
        "  --unite UNITÉ       l'unité des valeurs de toutes les lignes, comme pour une\n"
        "                      fiche seule\n"
        "  --remplacer         remplace les fichiers existants et la synthèse ; sans\n"
        "                      cette option, rien n'est remplacé : une ligne dont\n"
        "                      le fichier existe déjà est en erreur, sauf s'il tient\n"
        "                      déjà la même fiche (un lot relancé)\n"
        "  --taches N          fiches écrites en même temps (1 à 256) ; par défaut, et\n"
        "                      au plus, une par cœur du processeur dont le programme\n"
        "                      dispose ; le résultat n'en dépend pas\n"
        "  --fhir              écrit aussi à côté de chaque fiche ses résultats en FHIR\n"
        "                      R4, sous le même nom en .json (voir --fhir plus haut)\n"
        "  --graphique FORME   le graphique de toutes les fiches, comme pour une fiche\n"
        "                      seule ; vectoriel écrit aussi les fiches plus vite\n"
        "  --pdfa              toutes les fiches en PDF/A-2a, comme pour une fiche seule\n"
        "  --synthese FICHIER  la synthèse, par défaut DOSSIER/synthese.csv : une\n"
        "                      ligne par ligne lue, dans l'ordre du fichier, avec le\n"
        "                      même séparateur : ligne;fichier;etat (ok ou erreur);\n"
        "                      message, puis les résultats de --resultats, une\n"
        "                      colonne par nom, de CT à ALERTE ; les lignes d'un même\n"
        "                      nom (les cinq BAR, les alertes) dans une cellule, une\n"
        "                      par ligne ; si elle existe, synthese (2).csv...\n"
        "\n"
        "  Sur un terminal, une barre montre l'avancement. SIGINT, SIGTERM ou SIGHUP\n"
        "  arrête proprement : les fiches finies restent, la synthèse tient les\n"
        "  lignes traitées.\n");
}
