#include "app/cli/SheetBatch.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>

#include "app/cli/ChartOption.h"
#include "app/cli/CsvReader.h"
#include "app/cli/SheetLabRows.h"
#include "app/cli/SheetCommand.h"
#include "app/cli/ValueOptions.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/SheetName.h"
#include "pdf/PdfRegistry.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "report/PRSafeFile.h"

namespace {

[[noreturn]] void Refuse(const QString& message) { throw EConvertError(ToAnsi(message)); }

QString Reason(int error) { return QString::fromStdString(FileErrorReason(error)); }

// Paths stay the file system's bytes (a name need not be UTF-8); messages
// and the summary show them decoded.
QString Shown(const QByteArray& path) { return QFile::decodeName(path); }

QByteArray InFolder(const QByteArray& folder, const QByteArray& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// --- the columns ---

// The columns the batch reads; the first four are required.
enum TColumn { ctCT, ctHDL, ctTG, ctAPOB, ctNom, ctPrenom, ctNaissance, ctSexe, ctExamen, kColumnCount };
constexpr const char* kColumnNames[kColumnCount] = {"ct",  "hdl",       "tg",   "apob",  "nom",
                                                    "prenom", "naissance", "sexe", "examen"};
constexpr int kRequiredColumns = 4;

// A header's name as compared: no blanks around it, small letters, no accents.
QString ColumnKey(const QString& name)
{
    QString key;
    for (const QChar c : name.trimmed().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            key += c.toLower();
    return key;
}

// --- the summary ---

// The keys of the --resultats lines, in their order, each a column of the
// summary. A key given on several lines (one BAR per bar) keeps them in its
// one cell, a line each; lines of any other key go to the last column.
constexpr const char* kResultKeys[] = {"CT",      "HDL", "TG",     "APOB",   "VLDL",    "LDL",   "PLANELLA",
                                       "VERDICT", "BAR", "NONHDL", "MARTIN", "SAMPSON", "ALERTE"};
constexpr const char* kOtherResults = "autres";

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

// --- stopping on a signal ---

std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) { gStop.store(true); }

// Catches SIGINT and SIGTERM while it lives. Without SA_RESTART, so that a
// read waiting for input returns and the reader sees the request.
class TStopSignals {
public:
    TStopSignals()
    {
        gStop.store(false);
        struct sigaction action{};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &oldInt_);
        ::sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~TStopSignals()
    {
        ::sigaction(SIGINT, &oldInt_, nullptr);
        ::sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    struct sigaction oldInt_{}, oldTerm_{};
};

// --- names ---

std::uint64_t NameHash(const QString& name)
{
    // FNV-1a over the UTF-16 units: eight bytes a name, whatever its length.
    std::uint64_t h = 14695981039346656037ull;
    for (const QChar c : name)
        h = (h ^ c.unicode()) * 1099511628211ull;
    return h;
}

// A set of 64-bit hashes in one open-addressed table, never more than half
// full: 16 to 32 bytes a name, whatever its length. (Two names of one hash
// would take a number they need not; with 64 bits that is out of reach.)
class THashSet {
public:
    // False when `hash` was there already.
    bool Insert(std::uint64_t hash)
    {
        hash = hash ? hash : 1;   // 0 marks a free slot
        if (2 * (count_ + 1) > slots_.size())
            Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            if (slots_[i] == hash)
                return false;
            if (slots_[i] == 0) {
                slots_[i] = hash;
                ++count_;
                return true;
            }
        }
    }

private:
    void Grow()
    {
        std::vector<std::uint64_t> old(std::max<std::size_t>(1024, slots_.size() * 2), 0);
        old.swap(slots_);
        count_ = 0;
        for (const std::uint64_t hash : old)
            if (hash)
                Insert(hash);
    }

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

// The names given so far, so that two rows never get the same one: the
// second row proposing a name gets " (2)" before ".pdf", the third " (3)"...
// Only hashes are kept: memory stays small for any number of rows.
class TNames {
public:
    QString Take(const TSheetRequest& request, TDateTime today, const FormatSettings& fs)
    {
        const QString proposed = ProposedFileName(request.Surname, request.FirstName, today, fs);
        const std::uint64_t base = NameHash(proposed);
        if (used_.Insert(base))
            return proposed;
        int& next = next_.try_emplace(base, 2).first->second;
        for (;; ++next) {
            const QString candidate = ProposedFileName(request.Surname, request.FirstName, today, fs, next);
            if (used_.Insert(NameHash(candidate))) {
                ++next;
                return candidate;
            }
        }
    }

private:
    THashSet used_;
    std::unordered_map<std::uint64_t, int> next_;   // only names given more than once
};

// --- the run ---

// Threads saving the files, for each one making sheets: enough that the
// files waiting for the disk never hold the workers back; at most so many.
constexpr int kSaversPerTask = 4;
constexpr int kMaxSavers = 256;

struct TJob {
    long Seq = 0;
    long Line = 0;
    std::int64_t End = 0;     // input bytes read up to the end of the row
    QString Error;            // the row was refused before its sheet
    bool ColumnError = false; // Error begins with "colonne ..."
    TSheetRequest Request;
    QByteArray Path;          // the sheet's path
};

struct TResult {
    long Line = 0;
    std::int64_t End = 0;
    bool Ok = false;
    bool ColumnError = false;
    QString File;
    QString Message;
    QStringList Results;
    QByteArray SummaryLine;   // its line of the summary, CR LF included
};

// A sheet made, waiting for its file to be saved.
struct TSave {
    long Seq = 0;
    TResult Result;
    QStringList Results;   // the result's, once the file is saved
    QByteArray Path;
    std::string Bytes;     // the PDF file
    std::string Fhir;      // --fhir: the FHIR Bundle beside it
};

class TBatchRun {
public:
    TBatchRun(const TSheetBatchRequest& request, QTextStream& err, const FormatSettings& fs)
        : request_(request), err_(err), fs_(fs)
    {
    }
    ~TBatchRun()
    {
        if (input_ >= 0)
            ::close(input_);
        if (summary_)
            std::fclose(summary_);
    }
    TBatchRun(const TBatchRun&) = delete;
    TBatchRun& operator=(const TBatchRun&) = delete;

    int Run();

private:
    void Say(const QString& message)
    {
        ClearProgress();
        err_ << "valorix-sheet : " << message << "\n";
        err_.flush();
    }
    bool OpenInput();
    bool ReadColumns(TCsvReader& reader);
    int PrepareFolder();
    TJob MakeJob(const TCsvRecord& record);
    void Dispatch(TJob job);
    void Work();
    void Save();
    void Complete(long seq, TResult result);
    void Emit(const TResult& result);
    void DrawProgress(bool force);
    void ClearProgress();
    void SyncFolder();

    const TSheetBatchRequest& request_;
    QTextStream& err_;
    const FormatSettings& fs_;

    QString inputName_;
    int input_ = -1;
    std::int64_t inputSize_ = 0;   // 0 when unknown (a pipe)
    int columns_[kColumnCount];
    QString headerNames_[kColumnCount];
    char separator_ = ';';
    bool bom_ = false;

    QByteArray folder_;    // where the sheets go, as given ("" for the current folder)
    QByteArray summaryPath_;
    std::FILE* summary_ = nullptr;
    int summaryError_ = 0;
    TNames names_;

    // Reader to workers.
    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<TJob> queue_;
    bool closed_ = false;

    // Workers to the savers.
    std::mutex saveLock_;
    std::condition_variable saveChanged_;
    std::deque<TSave> saves_;
    int composers_ = 0;   // workers still running

    // Workers and savers to the summary, in input order.
    std::mutex doneLock_;
    std::condition_variable doneChanged_;
    std::map<long, TResult> pending_;
    long dispatched_ = 0;
    long written_ = 0;
    long window_ = 0;
    bool readerWaits_ = false;   // for half of the window to be done
    std::chrono::steady_clock::time_point lastFlush_;   // of the summary
    long sheets_ = 0;
    long failures_ = 0;
    std::int64_t doneEnd_ = 0;

    // Progress on a terminal.
    bool progress_ = false;
    bool progressShown_ = false;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};

bool TBatchRun::OpenInput()
{
    if (request_.Input == "-") {
        inputName_ = QStringLiteral("l'entrée standard");
        input_ = ::dup(STDIN_FILENO);
    } else {
        inputName_ = Shown(request_.Input);
        input_ = ::open(request_.Input.constData(), O_RDONLY | O_CLOEXEC);
    }
    struct stat st{};
    if (input_ >= 0 && ::fstat(input_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(input_);
        input_ = -1;
        errno = EISDIR;
    }
    if (input_ < 0) {
        const QString reason = errno == ENOENT ? QStringLiteral("le fichier n'existe pas") : Reason(errno);
        Say(QStringLiteral("impossible de lire le fichier %1 : %2.").arg(inputName_, reason));
        return false;
    }
    if (S_ISREG(st.st_mode))
        inputSize_ = st.st_size;
    return true;
}

bool TBatchRun::ReadColumns(TCsvReader& reader)
{
    TCsvRecord header;
    if (!reader.ReadHeader(header)) {
        if (reader.Error())
            Say(QStringLiteral("impossible de lire le fichier %1 : %2.").arg(inputName_, Reason(reader.Error())));
        else
            Say(QStringLiteral("le fichier %1 est vide : il lui faut une ligne d'en-tête.").arg(inputName_));
        return false;
    }
    if (header.TooLong || header.Unterminated) {
        Say(QStringLiteral("l'en-tête du fichier %1 n'est pas lisible.").arg(inputName_));
        return false;
    }
    separator_ = reader.Separator();
    bom_ = reader.HadByteOrderMark();
    std::fill(std::begin(columns_), std::end(columns_), -1);
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const QString name = QString::fromUtf8(header.Fields[i]);
        const QString key = ColumnKey(name);
        for (int c = 0; c < kColumnCount; ++c) {
            if (key != QLatin1String(kColumnNames[c]))
                continue;
            if (columns_[c] >= 0) {
                Say(QStringLiteral("la colonne « %1 » apparaît deux fois dans l'en-tête du fichier %2.")
                        .arg(QLatin1String(kColumnNames[c]), inputName_));
                return false;
            }
            columns_[c] = static_cast<int>(i);
            headerNames_[c] = name.trimmed();
        }
    }
    for (int c = 0; c < kRequiredColumns; ++c)
        if (columns_[c] < 0) {
            Say(QStringLiteral("la colonne obligatoire « %1 » manque dans l'en-tête du fichier %2.")
                    .arg(QLatin1String(kColumnNames[c]), inputName_));
            return false;
        }
    return true;
}

int TBatchRun::PrepareFolder()
{
    folder_ = request_.Folder;
    const QByteArray folder = folder_.isEmpty() ? QByteArray(".") : folder_;
    // A missing folder is made, the last one by its own bytes.
    struct stat st{};
    if (::stat(folder.constData(), &st) != 0 && ::mkdir(folder.constData(), 0777) != 0 &&
        !(QDir().mkpath(Shown(folder)) && ::stat(folder.constData(), &st) == 0)) {
        Say(QStringLiteral("Impossible de créer le dossier %1.").arg(Shown(folder)));
        return kSheetWriteFailed;
    }
    // A file made and removed at once: the folder takes new files or the
    // batch writes nothing at all.
    const QByteArray probe = InFolder(folder, ".valorix-sheet-" + QByteArray::number(::getpid()) + ".tmp");
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Say(QStringLiteral("Impossible d'écrire dans le dossier %1 : %2.").arg(Shown(folder), Reason(errno)));
        return kSheetWriteFailed;
    }
    ::close(fd);
    ::unlink(probe.constData());

    summaryPath_ = request_.Summary.isEmpty() ? InFolder(folder_, "synthese.csv") : request_.Summary;
    // The summary never overwrites the file being read.
    struct stat in{}, out{};
    if (::fstat(input_, &in) == 0 && ::stat(summaryPath_.constData(), &out) == 0 &&
        in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        Say(QStringLiteral("la synthèse %1 est le fichier lu.").arg(Shown(summaryPath_)));
        return kSheetUsage;
    }
    summary_ = std::fopen(summaryPath_.constData(), "wbe");
    if (!summary_) {
        Say(QStringLiteral("Impossible de créer la synthèse %1 : %2.").arg(Shown(summaryPath_), Reason(errno)));
        return kSheetWriteFailed;
    }
    QByteArray head = bom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    head += CsvLine(SummaryHeader(), separator_);
    if (std::fwrite(head.constData(), 1, static_cast<std::size_t>(head.size()), summary_) !=
            static_cast<std::size_t>(head.size()) ||
        std::fflush(summary_) != 0) {
        Say(QStringLiteral("Impossible d'écrire la synthèse %1 : %2.").arg(Shown(summaryPath_), Reason(errno)));
        return kSheetWriteFailed;
    }
    return kSheetOk;
}

TJob TBatchRun::MakeJob(const TCsvRecord& record)
{
    TJob job;
    job.Line = record.Line;
    job.End = record.End;
    if (record.TooLong) {
        job.Error = QStringLiteral("la ligne dépasse %1 octets.").arg(TCsvReader::kMaxRecordBytes);
        return job;
    }
    if (record.Unterminated) {
        job.Error = QStringLiteral("un guillemet ouvert n'est pas refermé avant la fin du fichier.");
        return job;
    }
    TSheetFieldText* fields[kColumnCount];
    TSheetFields given;
    fields[ctCT] = &given.CT, fields[ctHDL] = &given.HDL, fields[ctTG] = &given.TG, fields[ctAPOB] = &given.APOB;
    fields[ctNom] = &given.Nom, fields[ctPrenom] = &given.Prenom, fields[ctNaissance] = &given.Naissance;
    fields[ctSexe] = &given.Sexe, fields[ctExamen] = &given.Examen;
    for (int c = 0; c < kColumnCount; ++c) {
        TSheetFieldText& field = *fields[c];
        field.Name = QStringLiteral("colonne ") + headerNames_[c];
        const int at = columns_[c];
        if (at < 0 || static_cast<std::size_t>(at) >= record.Fields.size())
            continue;
        const std::string& bytes = record.Fields[static_cast<std::size_t>(at)];
        QStringDecoder utf8(QStringDecoder::Utf8);
        field.Text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (utf8.hasError()) {
            job.Error = field.Name + QStringLiteral(" : le texte n'est pas en UTF-8.");
            job.ColumnError = true;
            return job;
        }
        // An empty optional cell is an option not given; an empty value is
        // refused as an empty option would be.
        field.Given = c < kRequiredColumns || !field.Text.isEmpty();
    }
    for (int c = 0; c < kRequiredColumns; ++c)
        fields[c]->Given = true;
    job.Request.Unit = request_.Unit;
    job.Request.Chart = request_.Chart;
    try {
        CheckSheetFields(given, job.Request, fs_);
    } catch (const Exception& e) {
        job.Error = FromAnsi(e.Message());
        job.ColumnError = true;
        return job;
    }
    const QString name = names_.Take(job.Request, Date(), fs_);
    job.Path = InFolder(folder_, QFile::encodeName(name));
    return job;
}

void TBatchRun::Dispatch(TJob job)
{
    {
        std::unique_lock<std::mutex> lock(doneLock_);
        // The reorder buffer and the queue never hold more than the window.
        // A full window is refilled once half of it is done: the reader
        // wakes once for many rows, not once a row.
        if (dispatched_ - written_ >= window_) {
            readerWaits_ = true;
            doneChanged_.wait(lock, [&] { return dispatched_ - written_ <= window_ / 2; });
            readerWaits_ = false;
        }
        job.Seq = dispatched_++;
    }
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        queue_.push_back(std::move(job));
    }
    queueChanged_.notify_one();
}

namespace {

// The workers never see the stop signals: only the reading thread is
// interrupted, and a sheet being written is always finished.
void BlockStopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

// The message of the failure being handled. Nothing may leave a worker: the
// row fails, the others go on.
QString FailureMessage()
{
    try {
        throw;
    } catch (const Exception& e) {
        return FromAnsi(e.Message());
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("erreur interne.");
    }
}

}  // namespace

void TBatchRun::Work()
{
    BlockStopSignals();
    // Made at the first sheet, so that its failure is that row's.
    std::optional<TSheetWriter> writer;
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(queueLock_);
            queueChanged_.wait(lock, [&] { return closed_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        TResult result;
        result.Line = job.Line;
        result.End = job.End;
        result.ColumnError = job.ColumnError;
        result.Message = job.Error;
        if (job.Error.isEmpty()) {
            struct stat st{};
            if (!request_.Replace && ::lstat(job.Path.constData(), &st) == 0) {
                result.Message =
                    QStringLiteral("le fichier %1 existe déjà ; --remplacer le remplace.").arg(Shown(job.Path));
            } else {
                try {
                    if (!writer)
                        writer.emplace();
                    TSave save;
                    save.Results = writer->Compose(job.Request, job.Path, fs_, save.Bytes);
                    if (request_.Fhir)
                        save.Fhir = SheetFhirBundle(job.Request, fs_).toStdString();
                    save.Seq = job.Seq;
                    save.Result = std::move(result);
                    save.Path = std::move(job.Path);
                    {
                        std::lock_guard<std::mutex> lock(saveLock_);
                        saves_.push_back(std::move(save));
                    }
                    saveChanged_.notify_one();
                    continue;
                } catch (...) {
                    result.Message = FailureMessage();
                }
            }
        }
        Complete(job.Seq, std::move(result));
    }
    {
        std::lock_guard<std::mutex> lock(saveLock_);
        --composers_;
    }
    saveChanged_.notify_all();
}

void TBatchRun::Save()
{
    BlockStopSignals();
    // Woken when a file's data are on the disk, a saver does not take the
    // processor from a worker at once: it waits for its turn, and the
    // workers are not switched out and in again at every file.
    {
        struct sched_param param{};
        (void)pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    }
    for (;;) {
        TSave save;
        {
            std::unique_lock<std::mutex> lock(saveLock_);
            saveChanged_.wait(lock, [&] { return composers_ == 0 || !saves_.empty(); });
            if (saves_.empty())
                return;
            save = std::move(saves_.front());
            saves_.pop_front();
        }
        try {
            SaveSheet(save.Path, save.Bytes);
            if (!save.Fhir.empty())
                SaveSheet(FhirPathBeside(save.Path), save.Fhir);
            save.Result.Ok = true;
            save.Result.File = Shown(save.Path);
            save.Result.Results = std::move(save.Results);
        } catch (...) {
            save.Result.Message = FailureMessage();
        }
        save.Bytes = std::string();
        Complete(save.Seq, std::move(save.Result));
    }
}

void TBatchRun::Complete(long seq, TResult result)
{
    // The summary's line is made before taking the lock, by the thread that
    // has the result.
    QStringList fields{QString::number(result.Line), result.File,
                       result.Ok ? QStringLiteral("ok") : QStringLiteral("erreur"), result.Message};
    fields << ResultCells(result.Results);
    result.SummaryLine = CsvLine(fields, separator_);
    result.Results.clear();
    // Results come in any order; they are written in input order, by
    // whichever thread completes the next one.
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(doneLock_);
        pending_.emplace(seq, std::move(result));
        while (!pending_.empty() && pending_.begin()->first == written_) {
            Emit(pending_.begin()->second);
            pending_.erase(pending_.begin());
            ++written_;
        }
        wake = readerWaits_ && dispatched_ - written_ <= window_ / 2;
    }
    if (wake)
        doneChanged_.notify_all();
}

void TBatchRun::Emit(const TResult& result)
{
    const QByteArray& line = result.SummaryLine;
    if (summaryError_ == 0 &&
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), summary_) !=
            static_cast<std::size_t>(line.size()))
        summaryError_ = errno ? errno : EIO;
    // Handed to the system ten times a second, not at every row: a reader
    // of the summary sees the rows done but for the last moment's, and
    // the end of the run (also on a signal) hands over the rest.
    const auto now = std::chrono::steady_clock::now();
    if (summaryError_ == 0 && now - lastFlush_ >= std::chrono::milliseconds(100)) {
        lastFlush_ = now;
        if (std::fflush(summary_) != 0)
            summaryError_ = errno ? errno : EIO;
    }
    if (result.Ok) {
        ++sheets_;
    } else {
        ++failures_;
        Say(QStringLiteral("ligne %1%2%3")
                .arg(result.Line)
                .arg(result.ColumnError ? QStringLiteral(", ") : QStringLiteral(" : "), result.Message));
    }
    doneEnd_ = result.End;
    DrawProgress(false);
}

void TBatchRun::DrawProgress(bool force)
{
    if (!progress_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && progressShown_ && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const long done = sheets_ + failures_;
    const double rate = seconds > 0 ? done / seconds : 0;
    QString text;
    if (inputSize_ > 0) {
        const double fraction = std::min(1.0, static_cast<double>(doneEnd_) / static_cast<double>(inputSize_));
        constexpr int kWidth = 20;
        const int filled = static_cast<int>(fraction * kWidth);
        text = u'[' + QString(filled, u'#') + QString(kWidth - filled, u'.') + QStringLiteral("] ");
        text += QStringLiteral("%1 % ").arg(static_cast<int>(fraction * 100));
        if (fraction > 0 && fraction < 1) {
            const long left = std::lround(seconds * (1 - fraction) / fraction);
            text += QStringLiteral("reste %1:%2 ").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
        }
    }
    text += QStringLiteral("%1 %2, %3 %4, %5 lignes/s")
                .arg(sheets_)
                .arg(sheets_ > 1 ? QStringLiteral("fiches") : QStringLiteral("fiche"))
                .arg(failures_)
                .arg(failures_ > 1 ? QStringLiteral("erreurs") : QStringLiteral("erreur"))
                .arg(static_cast<long>(std::lround(rate)));
    const QByteArray bytes = "\r" + text.toUtf8() + "\033[K";
    (void)!::write(STDERR_FILENO, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    progressShown_ = true;
}

void TBatchRun::ClearProgress()
{
    if (!progressShown_)
        return;
    (void)!::write(STDERR_FILENO, "\r\033[K", 4);
    progressShown_ = false;
}

// The sheets' names made durable at once (each sheet's own save leaves
// the folder unsynced, see TPRSafeFile::SaveManyFiles).
void TBatchRun::SyncFolder()
{
    const int fd = ::open(folder_.isEmpty() ? "." : folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

int TBatchRun::Run()
{
    if (!OpenInput())
        return kSheetUsage;
    // A laboratory file's panels are read as CSV rows (app/cli/SheetLabRows.h).
    std::optional<QByteArray> labRows;
    qsizetype labAt = 0;
    try {
        labRows = LabInputRows(input_);
    } catch (const Exception& e) {
        Say(QStringLiteral("fichier %1 refusé : %2").arg(inputName_, FromAnsi(e.Message())));
        return kSheetUsage;
    }
    if (labRows && request_.Unit != TUnit::GramsPerLitre) {
        Say(QStringLiteral("--unite ne s'emploie pas avec un fichier de laboratoire : chaque valeur y a son unité."));
        return kSheetUsage;
    }
    if (labRows)
        inputSize_ = labRows->size();
    std::optional<TStopSignals> stopSignals;
    stopSignals.emplace();
    TCsvReader reader([this, &labRows, &labAt](char* buffer, std::size_t size) -> long {
        if (labRows) {
            const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(size), labRows->size() - labAt);
            std::memcpy(buffer, labRows->constData() + labAt, static_cast<std::size_t>(n));
            labAt += n;
            return static_cast<long>(n);
        }
        for (;;) {
            const ssize_t n = ::read(input_, buffer, size);
            if (n < 0 && errno == EINTR) {
                if (gStop.load())
                    return 0;
                continue;
            }
            return static_cast<long>(n);
        }
    });
    if (!ReadColumns(reader))
        return kSheetUsage;
    if (const int status = PrepareFolder(); status != kSheetOk)
        return status;

    // The PDF writer's class registry is filled here, before any thread
    // reads it.
    RegisterPdfClasses();
    TPRSafeFile::SaveManyFiles();
    // Every sheet allocates and frees the same large buffers (the chart's
    // images, the JPEG, the file's bytes): kept in the heap instead of being
    // mapped and unmapped each time, they cost no page faults and the
    // threads do not queue on the process's memory map.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    const int tasks = request_.Tasks > 0 ? request_.Tasks : std::max(1, QThread::idealThreadCount());
    // The savers mostly wait for the disk (each file reaches it before its
    // name): the workers make the next sheets meanwhile.
    const int savers = std::min(kSaversPerTask * tasks, kMaxSavers);
    // Room for the sheets waiting for a saver besides those being made
    // and those queued for the workers.
    window_ = 8L * tasks + 4 + 2L * savers;
    progress_ = ::isatty(STDERR_FILENO) == 1;
    start_ = std::chrono::steady_clock::now();

    // The workers run in Qt's global thread pool: Qt's own image work
    // (conversions, drawing one image into another) then runs in the
    // worker itself instead of being handed to that pool by every worker
    // at once.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), tasks + savers));
    composers_ = tasks;
    for (int i = 0; i < tasks; ++i)
        pool->start([this] { Work(); });
    for (int i = 0; i < savers; ++i)
        pool->start([this] { Save(); });
    TCsvRecord record;
    while (!gStop.load() && reader.Next(record)) {
        const bool blank = !record.TooLong && !record.Unterminated &&
                           std::all_of(record.Fields.begin(), record.Fields.end(),
                                       [](const std::string& f) { return f.empty(); });
        if (!blank)
            Dispatch(MakeJob(record));
    }
    const bool interrupted = gStop.load();
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        closed_ = true;
    }
    queueChanged_.notify_all();
    pool->waitForDone();
    SyncFolder();
    stopSignals.reset();

    DrawProgress(true);
    ClearProgress();
    bool failed = failures_ > 0 || interrupted;
    if (reader.Error()) {
        Say(QStringLiteral("la lecture du fichier %1 s'est arrêtée : %2.").arg(inputName_, Reason(reader.Error())));
        failed = true;
    }
    if (summaryError_ == 0 && std::fflush(summary_) != 0)
        summaryError_ = errno ? errno : EIO;
    if (summaryError_ == 0 && ::fsync(fileno(summary_)) != 0 && errno != EINVAL)
        summaryError_ = errno;
    if (std::fclose(summary_) != 0 && summaryError_ == 0)
        summaryError_ = errno ? errno : EIO;
    summary_ = nullptr;
    if (summaryError_) {
        Say(QStringLiteral("Impossible d'écrire la synthèse %1 : %2.").arg(Shown(summaryPath_), Reason(summaryError_)));
        failed = true;
    }
    if (interrupted)
        Say(QStringLiteral("interrompu ; les lignes traitées sont dans la synthèse."));
    Say(QStringLiteral("%1 %2, %3 %4 en erreur ; synthèse : %5")
            .arg(sheets_)
            .arg(sheets_ > 1 ? QStringLiteral("fiches écrites") : QStringLiteral("fiche écrite"))
            .arg(failures_)
            .arg(failures_ > 1 ? QStringLiteral("lignes") : QStringLiteral("ligne"), Shown(summaryPath_)));
    return failed ? kSheetSomeRowsFailed : kSheetOk;
}

}  // namespace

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
    bool replace = false, fhir = false;
    static const QStringList single{QStringLiteral("--ct"),     QStringLiteral("--hdl"),
                                    QStringLiteral("--tg"),     QStringLiteral("--apob"),
                                    QStringLiteral("--nom"),    QStringLiteral("--prenom"),
                                    QStringLiteral("--naissance"), QStringLiteral("--sexe"),
                                    QStringLiteral("--examen"), QStringLiteral("-o"),
                                    QStringLiteral("--resultats")};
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
        if (arg == QLatin1String("--remplacer") || arg == QLatin1String("--fhir")) {
            bool& flag = arg == QLatin1String("--fhir") ? fhir : replace;
            if (flag)
                Refuse(QStringLiteral("l'option %1 est donnée deux fois.").arg(arg));
            flag = true;
            continue;
        }
        if (single.contains(OptionName(arguments[i])))
            Refuse(QStringLiteral("l'option %1 ne s'emploie pas avec --lot.").arg(OptionName(arguments[i])));
        if (!ReadOptionValue(arguments, i, valued))
            RefuseArgument(arg);
    }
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
    request.Fhir = fhir;
    return request;
}

int RunSheetBatch(const TSheetBatchRequest& request, QTextStream& err, const FormatSettings& fs)
{
    TBatchRun run(request, err, fs);
    return run.Run();
}

QString SheetBatchHelp()
{
    return QStringLiteral(
        "\n"
        "Fiches en lot :\n"
        "  valorix-sheet --lot FICHIER.csv [--dossier DOSSIER] [--unite g/l|mmol/l|mg/dl]\n"
        "                [--remplacer] [--taches N] [--synthese FICHIER.csv]\n"
        "                [--graphique image|vectoriel] [--fhir]\n"
        "\n"
        "  Écrit une fiche par ligne d'un fichier CSV de bilans (« - » : l'entrée\n"
        "  standard). Le fichier est du texte UTF-8 (une marque d'ordre d'octets est\n"
        "  admise) ; sa première ligne est l'en-tête ; le séparateur, « ; » ou « , »,\n"
        "  est reconnu sur l'en-tête ; un champ entre guillemets peut contenir le\n"
        "  séparateur, des sauts de ligne et des guillemets doublés. Les colonnes sont\n"
        "  lues par leur nom, dans n'importe quel ordre, sans tenir compte des\n"
        "  majuscules ni des accents : ct, hdl, tg, apob (obligatoires), nom, prenom,\n"
        "  naissance, sexe, examen (facultatives, une cellule vide vaut une option\n"
        "  absente). Les autres colonnes et les lignes vides sont ignorées.\n"
        "  Chaque ligne est vérifiée comme les options d'une fiche seule et donne la\n"
        "  même fiche, sous le nom que propose la fenêtre principale ; deux lignes\n"
        "  du même nom donnent « NOM (2).pdf », « NOM (3).pdf »... Une ligne refusée\n"
        "  n'arrête pas les autres : son numéro et le message vont sur la sortie\n"
        "  d'erreur et dans la synthèse.\n"
        "  Le fichier peut aussi être un fichier de laboratoire de plusieurs bilans\n"
        "  (Bundle FHIR, lot HL7 v2, HPRIM Santé, comme pour --import) : une fiche\n"
        "  par bilan, la ligne N de la synthèse étant le bilan N-1 ; un bilan sans\n"
        "  l'une des quatre valeurs est en erreur ; --unite ne s'y emploie pas.\n"
        "\n"
        "  --dossier DOSSIER   où écrire les fiches ; par défaut le dossier courant\n"
        "  --unite UNITÉ       l'unité des valeurs de toutes les lignes, comme pour une\n"
        "                      fiche seule\n"
        "  --remplacer         remplace les fichiers existants ; sans cette option,\n"
        "                      une ligne dont le fichier existe déjà est en erreur\n"
        "  --taches N          fiches écrites en même temps (1 à 256) ; par défaut\n"
        "                      une par cœur du processeur ; le résultat n'en dépend pas\n"
        "  --fhir              écrit aussi à côté de chaque fiche ses résultats en FHIR\n"
        "                      R4, sous le même nom en .json (voir --fhir plus haut)\n"
        "  --graphique FORME   le graphique de toutes les fiches, comme pour une fiche\n"
        "                      seule ; vectoriel écrit aussi les fiches plus vite\n"
        "  --synthese FICHIER  la synthèse, par défaut DOSSIER/synthese.csv : une\n"
        "                      ligne par ligne lue, dans l'ordre du fichier, avec le\n"
        "                      même séparateur : ligne;fichier;etat (ok ou erreur);\n"
        "                      message, puis les résultats de --resultats, une\n"
        "                      colonne par nom, de CT à ALERTE ; les lignes d'un même\n"
        "                      nom (les cinq BAR, les alertes) dans une cellule, une\n"
        "                      par ligne\n"
        "\n"
        "  Sur un terminal, une barre montre l'avancement. SIGINT ou SIGTERM arrête\n"
        "  proprement : les fiches finies restent, la synthèse tient les lignes\n"
        "  traitées.\n");
}
