#include "app/cli/BatchSummary.h"

#include <algorithm>
#include <iterator>

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

#include "app/sheet/AnsiText.h"
#include "assessment/ResultTable.h"

namespace {

constexpr const char* kIdentityColumns[kColumnCount - ctNom] = {"nom", "prenom", "naissance", "sexe",
                                                                "examen"};

QLatin1String ColumnName(int column)
{
    return QLatin1String(column < ctNom ? kAnalytes[column].Column : kIdentityColumns[column - ctNom]);
}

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
            if (key != ColumnName(c))
                continue;
            if (at_[c] >= 0)
                return QStringLiteral("la colonne « %1 » apparaît deux fois dans l'en-tête du fichier %2.")
                    .arg(ColumnName(c), inputName);
            at_[c] = static_cast<int>(i);
            names_[c] = name.trimmed();
        }
    }
    for (int c = 0; c < kRequiredColumns; ++c)
        if (at_[c] < 0)
            return QStringLiteral("la colonne obligatoire « %1 » manque dans l'en-tête du fichier %2.")
                .arg(ColumnName(c), inputName);
    return {};
}

QString TBatchColumns::Fields(const TCsvRecord& record, TSheetFields& given) const
{
    TSheetFieldText* fields[kColumnCount];
    for (const TAnalyteFacts& facts : kAnalytes)
        fields[static_cast<int>(facts.Analyte)] = &given.Measured(facts.Analyte);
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

QString SpreadsheetText(const QString& text)
{
    // A negative number ("-0,08", a negative LDL) is no formula: it stays a
    // number for the spreadsheet.
    static const QRegularExpression negative(QStringLiteral("\\A-\\d+([,.]\\d+)?\\z"));
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text[0]) && !negative.match(text).hasMatch())
        return u'\'' + text;
    return text;
}

namespace {

constexpr qsizetype kSummaryBuffer = qsizetype{64} * 1024;

QByteArray RandomLetters()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray letters(8, 'x');
    for (char& c : letters)
        c = kChars[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kChars) - 1)];
    return letters;
}

// "NAME (n).EXT" for "NAME.EXT" ("NAME (n)" without an extension).
QByteArray Numbered(const QByteArray& name, int n)
{
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray number = " (" + QByteArray::number(n) + ')';
    if (dot <= 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

}  // namespace

TSummaryFile::~TSummaryFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.isEmpty())
        (void)::unlinkat(folder_, temporary_.constData(), 0);
    if (folder_ >= 0)
        ::close(folder_);
}

int TSummaryFile::Open(const QByteArray& path)
{
    asked_ = path_ = path;
    const qsizetype slash = path.lastIndexOf('/');
    folderPath_ = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return EISDIR;
    folder_ = ::open(folderPath_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return errno;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = '.' + name.left(200) + ".valorix-" + QByteArray::number(::getpid()) +
                                     '-' + RandomLetters() + ".tmp";
        fd_ = ::openat(folder_, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temporary_ = candidate;
            break;
        }
        if (errno != EEXIST)
            return errno;
    }
    if (fd_ < 0)
        return EEXIST;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    (void)::fcntl(fd_, F_OFD_SETLK, &lock);
    return 0;
}

void TSummaryFile::Add(const QByteArray& record)
{
    if (error_ != 0 || fd_ < 0)
        return;
    buffer_ += record;
    if (buffer_.size() >= kSummaryBuffer)
        WriteOut();
}

bool TSummaryFile::WriteOut()
{
    if (error_ != 0 || fd_ < 0)
        return false;
    qsizetype written = 0;
    while (written < buffer_.size()) {
        const ssize_t n =
            ::write(fd_, buffer_.constData() + written, static_cast<std::size_t>(buffer_.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            // The buffer holds whole records: the file goes back to the
            // end of the last of them already there.
            (void)::ftruncate(fd_, static_cast<off_t>(whole_));
            (void)::lseek(fd_, static_cast<off_t>(whole_), SEEK_SET);
            buffer_.clear();
            return false;
        }
        written += n;
    }
    whole_ += buffer_.size();
    buffer_.clear();
    return true;
}

int TSummaryFile::Commit(bool replace)
{
    if (fd_ < 0)
        return EBADF;
    WriteOut();
    // Given the mode a file created directly would have (the mask is read
    // by setting it: the batch's other threads are done by now).
    const mode_t mask = ::umask(022);
    ::umask(mask);
    (void)::fchmod(fd_, 0666 & ~mask);
    int error = ::fsync(fd_) != 0 && errno != EINVAL ? errno : 0;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error != 0)
        return error;
    const QByteArray name = asked_.mid(asked_.lastIndexOf('/') + 1);
    const QByteArray folder = asked_.left(asked_.size() - name.size());
    for (int n = 1;; ++n) {
        const QByteArray candidate = n == 1 ? name : Numbered(name, n);
        int result = 0;
        if (replace) {
            result =
                ::renameat(folder_, temporary_.constData(), folder_, candidate.constData()) == 0 ? 0 : errno;
        } else if (::renameat2(folder_, temporary_.constData(), folder_, candidate.constData(),
                               RENAME_NOREPLACE) != 0) {
            result = errno;
            if (result == EINVAL || result == ENOSYS || result == ENOTSUP) {
                result = ::linkat(folder_, temporary_.constData(), folder_, candidate.constData(), 0) == 0
                             ? 0
                             : errno;
                if (result == 0)
                    (void)::unlinkat(folder_, temporary_.constData(), 0);
            }
        }
        if (result == EEXIST && !replace && n < 10000)
            continue;
        if (result != 0)
            return result;
        path_ = folder + candidate;
        temporary_.clear();
        break;
    }
    const int dir = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return 0;
}
