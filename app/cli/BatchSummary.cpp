#include "app/cli/BatchSummary.h"

#include <algorithm>
#include <iterator>

#include <QStringDecoder>

#include "app/sheet/AnsiText.h"
#include "assessment/ResultTable.h"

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

// The summary's result columns are the rows of the table of output rows
// (assessment/ResultTable.h), in their order, named by their keys. A row of
// several texts (one BAR per bar, the alerts) keeps them in its one cell, a
// line each. The last column, "autres", stays for results outside the
// table; there are none.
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
    for (const TResultRow& row : ResultRows())
        header << QLatin1String(row.Key);
    return header << QLatin1String(kOtherResults);
}

QStringList ResultCells(const std::optional<TPanelResult>& result, const FormatSettings& fs)
{
    QStringList cells;
    for (const TResultRow& row : ResultRows()) {
        QStringList texts;
        if (result)
            for (const std::string& text : row.Texts(*result, fs))
                texts << FromAnsi(text);
        cells << texts.join(u'\n');
    }
    return cells << QString();
}
