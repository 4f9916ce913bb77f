#include "app/cli/SheetImport.h"

#include <cstdio>

#include <QFile>
#include <QFileInfo>

#include "app/cli/ValueOptions.h"
#include "app/lab/LabFile.h"
#include "app/sheet/AnsiText.h"
#include "platform/Exception.h"

namespace {

// Marked noreturn because SinglePanel ends on this call without returning a panel.
[[noreturn]] void Refuse(const QString& message)
{
    throw ETextRefused(message);
}

// Whether a sheet needs the value: only an ApoB may be missing, the sheet
// then says "non dosée".
bool Needed(TAnalyte analyte)
{
    return analyte != TAnalyte::ApoB;
}

}  // namespace

const TLabPanel& ChosenPanel(const TLabFile& file, const QString& name, int number)
{
    if (number == 0 && file.Panels.size() == 1)
        return file.Panels[0];
    if (number >= 1 && number <= file.Panels.size())
        return file.Panels[number - 1];
    // A batch of thousands of panels is named by its first ones and a count.
    constexpr qsizetype kListed = 50;
    QString list;
    for (qsizetype i = 0; i < std::min(file.Panels.size(), kListed); ++i)
        list += QStringLiteral("\n  %1. %2").arg(i + 1).arg(file.Panels[i].Caption());
    if (file.Panels.size() > kListed)
        list += QStringLiteral("\n  ... et %1 autres.").arg(file.Panels.size() - kListed);
    if (number != 0)
        Refuse(QStringLiteral("--panneau : le fichier « %1 » n'a pas de bilan %2 ; ses bilans :%3")
                   .arg(name)
                   .arg(number)
                   .arg(list));
    Refuse(QStringLiteral("--import : le fichier « %1 » contient %2 bilans ; --panneau N choisit celui de "
                          "numéro N, --lot en fait une fiche chacun :%3")
               .arg(name)
               .arg(file.Panels.size())
               .arg(list));
}

QString MissingValueText(TAnalyte analyte, const TLabValue& value)
{
    const QString named = QString::fromUtf8(AnalyteFacts(analyte).Named);
    return value.Absence == TLabAbsence::NotInFile
               ? named
               : QStringLiteral("%1 (%2)").arg(named, LabAbsenceText(value.Absence));
}

QString LackingValues(const TLabPanel& panel)
{
    QStringList missing;
    for (const TAnalyteFacts& facts : kAnalytes)
        if (Needed(facts.Analyte) && !panel.Value(facts.Analyte).Present)
            missing << MissingValueText(facts.Analyte, panel.Value(facts.Analyte));
    QStringList lacking;
    if (!missing.isEmpty())
        lacking << QStringLiteral("le fichier ne donne pas %1").arg(missing.join(QStringLiteral(", ")));
    if (!panel.CollectionDateRefusal.isEmpty())
        lacking << QStringLiteral("date de prélèvement %1").arg(panel.CollectionDateRefusal);
    if (!panel.BirthDateRefusal.isEmpty())
        lacking << QStringLiteral("date de naissance %1").arg(panel.BirthDateRefusal);
    return lacking.isEmpty() ? QString() : lacking.join(QStringLiteral(" ; ")) + u'.';
}

TSheetFields PanelFields(const TLabPanel& panel, const TSheetFields& given, TUnit unit,
                         const FormatSettings& fs)
{
    TSheetFields fields = given;
    QStringList missing, options;
    for (const TAnalyteFacts& facts : kAnalytes) {
        TSheetFieldText& field = fields.Measured(facts.Analyte);
        const TLabValue& value = panel.Value(facts.Analyte);
        if (field.Given) {
            field.Text = MeasuredValueText(field.Name, field.Text, facts.Analyte, unit, fs);
        } else if (value.Present) {
            field.Text = HundredthsText(value.Hundredths, QChar::fromLatin1(fs.DecimalSeparator));
        } else if (Needed(facts.Analyte)) {
            missing << MissingValueText(facts.Analyte, value);
            options << field.Name;
        }
        field.Given = field.Given || value.Present;
    }
    if (!missing.isEmpty())
        Refuse(QStringLiteral("--import : le fichier ne donne pas %1 ; donnez %2 avec %3.")
                   .arg(missing.join(QStringLiteral(", ")),
                        missing.size() > 1 ? QStringLiteral("leurs valeurs") : QStringLiteral("sa valeur"),
                        options.join(QStringLiteral(", "))));
    // A date of the file that is no day is never replaced by today's.
    const auto whole = [](const TSheetFieldText& field, const QString& refusal, const char* what,
                          const char* option) {
        if (!field.Given && !refusal.isEmpty())
            Refuse(QStringLiteral(
                       "--import : %1 du fichier : %2 ; la fiche demande une date complète, donnez-la "
                       "avec %3.")
                       .arg(QString::fromUtf8(what), refusal, QString::fromUtf8(option)));
    };
    whole(fields.Examen, panel.CollectionDateRefusal, "la date de prélèvement", "--examen");
    whole(fields.Naissance, panel.BirthDateRefusal, "la date de naissance", "--naissance");
    // A text of the file is refused under the file's name, not under an
    // option the command line did not have.
    const auto fill = [](TSheetFieldText& field, const QString& text, const char* what) {
        if (!field.Given && !text.isEmpty()) {
            field.Name = QStringLiteral("--import (%1)").arg(QString::fromUtf8(what));
            field.Text = text;
            field.Given = true;
        }
    };
    fill(fields.Nom, panel.Family, "nom");
    fill(fields.Prenom, panel.Given, "prénom");
    fill(fields.Naissance, panel.BirthDate, "date de naissance");
    fill(fields.Sexe, panel.Sex, "sexe");
    fill(fields.Examen, panel.CollectionDate, "date de l'examen");
    return fields;
}

void ImportLabPanel(const QByteArray& path, int number, const TSheetFields& fields, TSheetRequest& request,
                    const FormatSettings& fs)
{
    const QString name = QFile::decodeName(path);
    TLabFile file;
    try {
        file = ReadLabFile(name);
    } catch (const ELabFileError& e) {
        Refuse(QStringLiteral("--import : ") + e.Text());
    }
    for (const QString& warning : file.Warnings)
        std::fprintf(stderr, "valorix-sheet : --import : %s\n", warning.toLocal8Bit().constData());
    const QString shortName = QFileInfo(name).fileName();
    const TLabPanel& panel = ChosenPanel(file, shortName, number);
    const TSheetFields all = PanelFields(panel, fields, request.Unit, fs);
    // The examination is then today's, as for a sheet typed in: said, as
    // the window's line says it, since a result file usually dates it.
    if (!all.Examen.Given)
        std::fprintf(stderr,
                     "valorix-sheet : --import : le fichier ne donne pas la date du prélèvement : la fiche "
                     "porte la date du jour (--examen JJ/MM/AAAA la donne).\n");
    request.Identifiers = panel.Identifiers;
    request.Source = QStringLiteral("%1, bilan %2").arg(shortName).arg(&panel - file.Panels.constData() + 1);
    // Every measured text is in g/l now, whichever unit the command line's
    // were given in.
    const TUnit unit = request.Unit;
    request.Unit = TUnit::GramsPerLitre;
    CheckSheetFields(all, request, fs);
    request.Unit = unit;
}
