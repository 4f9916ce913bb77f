#include "app/cli/BatchSummary.h"

#include <algorithm>
#include <iterator>

#include <cerrno>

#include <QRegularExpression>
#include <QStringDecoder>

#include "app/sheet/AnsiText.h"
#include "app/sheet/SheetFiles.h"
#include "assessment/ResultTable.h"
#include "platform/Exception.h"
#include "report/PRSafeFile.h"

namespace {

constexpr const char* kIdentityColumns[kColumnCount - ctNom] = {"nom",  "prenom", "naissance",
                                                                "sexe", "examen", "risque"};

QLatin1String ColumnName(int column)
{
    return QLatin1String(column < ctNom ? kAnalytes[column].Column : kIdentityColumns[column - ctNom]);
}

// A header's name as compared: no blanks around it, small letters, no accents.
QString ColumnKey(const QString& name)
{
    QString key;
    // Form D splits an accented letter into letter and mark, and the mark is dropped: " Prénom "
    // gives "prenom".
    for (const QChar c : name.trimmed().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            key += c.toLower();
    return key;
}

// The summary's result columns are the rows of the table of output rows
// (assessment/ResultTable.h), in their order, named by their keys. A row of
// several texts (one BAR per bar, the alerts) keeps them in its one cell, a
// line each.

}  // namespace

QString TBatchColumns::Read(const TCsvRecord& header, const QString& ofInput)
{
    std::fill(std::begin(at_), std::end(at_), -1);
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const QString name = QString::fromUtf8(header.Fields[i]);
        const QString key = ColumnKey(name);
        for (int c = 0; c < kColumnCount; ++c) {
            if (key != ColumnName(c))
                continue;
            if (at_[c] >= 0)
                return QStringLiteral("la colonne « %1 » apparaît deux fois dans l'en-tête %2.")
                    .arg(ColumnName(c), ofInput);
            at_[c] = static_cast<int>(i);
            names_[c] = name.trimmed();
        }
    }
    for (int c = 0; c < kRequiredColumns; ++c)
        if (at_[c] < 0)
            return QStringLiteral("la colonne obligatoire « %1 » manque dans l'en-tête %2.")
                .arg(ColumnName(c), ofInput);
    return {};
}

QString TBatchColumns::Fields(const TCsvRecord& record, TSheetFields& given) const
{
    TSheetFieldText* fields[kColumnCount];
    for (const TAnalyteFacts& facts : kAnalytes)
        fields[static_cast<int>(facts.Analyte)] = &given.Measured(facts.Analyte);
    fields[ctNom] = &given.Nom, fields[ctPrenom] = &given.Prenom, fields[ctNaissance] = &given.Naissance;
    fields[ctSexe] = &given.Sexe, fields[ctExamen] = &given.Examen, fields[ctRisque] = &given.Risque;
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
        // Doubling comes before the outer quotes are added, or those would be doubled too: a"b
        // becomes "a""b".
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

QStringList SummaryHeader(bool withRisk)
{
    QStringList header{QStringLiteral("ligne"), QStringLiteral("fichier"), QStringLiteral("etat"),
                       QStringLiteral("message")};
    for (const TResultRow& row : ResultRows())
        if (withRisk || !(row.Shown & rsWithRisk))
            header << QLatin1String(row.Key);
    return header;
}

QStringList ResultCells(const std::optional<TPanelResult>& result, const FormatSettings& fs, bool withRisk)
{
    QStringList cells;
    for (const TResultRow& row : ResultRows()) {
        if (!withRisk && (row.Shown & rsWithRisk))
            continue;
        QStringList texts;
        if (result)
            for (const std::string& text : row.Texts(*result, fs))
                texts << FromAnsi(text);
        cells << texts.join(u'\n');
    }
    return cells;
}

QString SpreadsheetText(const QString& text)
{
    // A negative number ("-0,08", a negative LDL) is no formula: it stays a
    // number for the spreadsheet.
    static const QRegularExpression negative(QStringLiteral("\\A-\\d+([,.]\\d+)?\\z"));
    // So "-0,08" passes unchanged, while "-1+2" and a lone "-" get the apostrophe.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text[0]) && !negative.match(text).hasMatch())
        return u'\'' + text;
    return text;
}

namespace {

constexpr qsizetype kSummaryBuffer = qsizetype{64} * 1024;

// "NAME (n).EXT" for "NAME.EXT" ("NAME (n)" without an extension).
QByteArray Numbered(const QByteArray& name, int n)
{
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray number = " (" + QByteArray::number(n) + ')';
    // A dot at the start opens no extension: ".csv" gives ".csv (2)", but "a.b.csv" gives "a.b
    // (2).csv".
    if (dot <= 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

// Why a file operation failed, in French: the errno's words, else the
// whole message.
QString ReasonOf(const EFileError& e)
{
    return e.Error() != 0 ? FileErrorText(e.Error()) : FromAnsi(e.Message());
}

}  // namespace

TSummaryFile::TSummaryFile() = default;
TSummaryFile::~TSummaryFile() = default;

QString TSummaryFile::Open(const QByteArray& path, bool replace, const QByteArray& head, std::int64_t room)
{
    asked_ = path_ = path;
    replace_ = replace;
    TSafeFileOptions options;
    options.Replace = replace;
    options.FollowLinks = false;
    options.Unnamed = true;
    try {
        file_ = std::make_unique<TPRSafeFile>(path.toStdString(), options);
        // The header and the first rows' room, before the first sheet takes
        // any of the disk; on a disk with less, what it has (the rows that
        // do not fit are then missing, and the run says so).
        for (;; room /= 2) {
            const int error = file_->Reserve(head.size() + room);
            if (error == 0) {
                reserved_ = head.size() + room;
                break;
            }
            if (error != ENOSPC && error != EDQUOT) {
                reservable_ = false;
                break;
            }
            if (room == 0)
                return FileErrorText(error);
        }
        file_->Write(head.constData(), static_cast<std::size_t>(head.size()));
        whole_ = head.size();
    } catch (const EFileError& e) {
        file_.reset();
        return ReasonOf(e);
    }
    return {};
}

void TSummaryFile::Add(const QByteArray& record, long line)
{
    if (error_ != 0 || !file_)
        return;
    buffer_ += record;
    bufferLastLine_ = line;
    if (buffer_.size() >= kSummaryBuffer)
        WriteOut();
}

bool TSummaryFile::KeepRoom(std::int64_t room)
{
    if (!reservable_ || error_ != 0 || !file_)
        return true;
    const std::int64_t used = whole_ + buffer_.size();
    if (reserved_ - used >= room)
        return true;
    const int error = file_->Reserve(used + 2 * room);
    if (error == 0) {
        reserved_ = used + 2 * room;
        return true;
    }
    if (error == ENOSPC || error == EDQUOT)
        return false;
    reservable_ = false;
    return true;
}

bool TSummaryFile::WriteOut()
{
    if (error_ != 0 || !file_)
        return false;
    if (buffer_.isEmpty())
        return true;
    try {
        file_->Write(buffer_.constData(), static_cast<std::size_t>(buffer_.size()));
    } catch (const EFileError& e) {
        error_ = e.Error() != 0 ? e.Error() : EIO;
        // The buffer holds whole records: the file goes back to the end of
        // the last of them already there.
        try {
            file_->Truncate(whole_);
            // NOLINTNEXTLINE(bugprone-empty-catch): the write's error above is the one reported
        } catch (const EFileError&) {
        }
        buffer_.clear();
        return false;
    }
    whole_ += buffer_.size();
    lastLine_ = bufferLastLine_;
    buffer_.clear();
    return true;
}

QString TSummaryFile::Commit()
{
    if (!file_)
        return FileErrorText(EBADF);
    WriteOut();
    try {
        if (replace_) {
            file_->Commit();
        } else {
            const QByteArray name = asked_.mid(asked_.lastIndexOf('/') + 1);
            const QByteArray folder = asked_.left(asked_.size() - name.size());
            for (int n = 1;; ++n) {
                const QByteArray candidate = n == 1 ? name : Numbered(name, n);
                if (file_->CommitNewAs(candidate.toStdString())) {
                    path_ = folder + candidate;
                    break;
                }
                if (n == 10000)
                    return FileErrorText(EEXIST);
            }
        }
    } catch (const EFileError& e) {
        file_.reset();
        return ReasonOf(e);
    }
    file_.reset();
    return {};
}
