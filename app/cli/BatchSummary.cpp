#include "app/cli/BatchSummary.h"

#include <algorithm>
#include <iterator>

#include <QStringDecoder>

namespace {

constexpr const char* kColumnNames[kColumnCount] = {"ct",     "hdl",       "tg",   "apob",  "nom",
                                                    "prenom", "naissance", "sexe", "examen"};

// A header's name as compared: no blanks around it, small letters, no accents.
QString ColumnKey(const QString& name)
{
    QString key;
    for (const QChar c : name.trimmed().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            key += c.toLower();
    return key;
}

// The keys of the --resultats lines, in their order, each a column of the
// summary. A key given on several lines (one BAR per bar) keeps them in its
// one cell, a line each; lines of any other key go to the last column.
constexpr const char* kResultKeys[] = {"CT",      "HDL", "TG",     "APOB",   "VLDL",    "LDL",   "PLANELLA",
                                       "VERDICT", "BAR", "NONHDL", "MARTIN", "SAMPSON", "ALERTE"};
constexpr const char* kOtherResults = "autres";

}  // namespace

QString TBatchColumns::Read(const TCsvRecord& header, const QString& inputName)
{
    std::fill(std::begin(at_), std::end(at_), -1);
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const QString name = QString::fromUtf8(header.Fields[i]);
        const QString key = ColumnKey(name);
        for (int c = 0; c < kColumnCount; ++c) {
            if (key != QLatin1String(kColumnNames[c]))
                continue;
            if (at_[c] >= 0)
                return QStringLiteral("la colonne « %1 » apparaît deux fois dans l'en-tête du fichier %2.")
                    .arg(QLatin1String(kColumnNames[c]), inputName);
            at_[c] = static_cast<int>(i);
            names_[c] = name.trimmed();
        }
    }
    for (int c = 0; c < kRequiredColumns; ++c)
        if (at_[c] < 0)
            return QStringLiteral("la colonne obligatoire « %1 » manque dans l'en-tête du fichier %2.")
                .arg(QLatin1String(kColumnNames[c]), inputName);
    return {};
}

QString TBatchColumns::Fields(const TCsvRecord& record, TSheetFields& given) const
{
    TSheetFieldText* fields[kColumnCount];
    fields[ctCT] = &given.CT, fields[ctHDL] = &given.HDL, fields[ctTG] = &given.TG,
    fields[ctAPOB] = &given.APOB;
    fields[ctNom] = &given.Nom, fields[ctPrenom] = &given.Prenom, fields[ctNaissance] = &given.Naissance;
    fields[ctSexe] = &given.Sexe, fields[ctExamen] = &given.Examen;
    for (int c = 0; c < kColumnCount; ++c) {
        TSheetFieldText& field = *fields[c];
        field.Name = QStringLiteral("colonne ") + names_[c];
        const int at = at_[c];
        if (at < 0 || static_cast<std::size_t>(at) >= record.Fields.size())
            continue;
        const std::string& bytes = record.Fields[static_cast<std::size_t>(at)];
        QStringDecoder utf8(QStringDecoder::Utf8);
        field.Text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (utf8.hasError())
            return field.Name + QStringLiteral(" : le texte n'est pas en UTF-8.");
        // An empty optional cell is an option not given; an empty value is
        // refused as an empty option would be.
        field.Given = c < kRequiredColumns || !field.Text.isEmpty();
    }
    for (int c = 0; c < kRequiredColumns; ++c)
        fields[c]->Given = true;
    return {};
}

QByteArray CsvField(const QString& text, char separator)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(separator) || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

QByteArray CsvLine(const QStringList& fields, char separator)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += CsvField(fields[i], separator);
    }
    return line + "\r\n";
}

QStringList SummaryHeader()
{
    QStringList header{QStringLiteral("ligne"), QStringLiteral("fichier"), QStringLiteral("etat"),
                       QStringLiteral("message")};
    for (const char* key : kResultKeys)
        header << QLatin1String(key);
    return header << QLatin1String(kOtherResults);
}

QStringList ResultCells(const QStringList& results)
{
    constexpr std::size_t kKeys = std::size(kResultKeys);
    QStringList cells(kKeys + 1);
    for (const QString& line : results) {
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals);
        std::size_t column = kKeys;
        for (std::size_t k = 0; k < kKeys; ++k)
            if (key == QLatin1String(kResultKeys[k]))
                column = k;
        QString& cell = cells[static_cast<qsizetype>(column)];
        if (!cell.isEmpty())
            cell += u'\n';
        cell += column == kKeys ? line : line.mid(equals + 1);
    }
    return cells;
}
