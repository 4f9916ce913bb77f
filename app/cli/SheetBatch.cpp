#include "app/cli/SheetBatch.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include "app/cli/BatchNames.h"
#include "app/cli/BatchPipeline.h"
#include "app/cli/BatchSummary.h"
#include "app/cli/CsvReader.h"
#include "app/cli/SheetCommand.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/SheetFiles.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"

namespace {

// Paths stay the file system's bytes (a name need not be UTF-8); messages
// and the summary show them decoded.
QString Shown(const QByteArray& path) { return QFile::decodeName(path); }

QByteArray InFolder(const QByteArray& folder, const QByteArray& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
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

// The pipeline's threads never see the stop signals: only the reading
// thread is interrupted, and a sheet being written is always finished.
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
        return MessageText(e);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("erreur interne.");
    }
}

// --- the run ---

// Threads saving the files, for each one making sheets: enough that the
// files waiting for the disk never hold the workers back; at most so many.
constexpr int kSaversPerTask = 4;
constexpr int kMaxSavers = 256;

struct TJob {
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
    TResult Result;
    QStringList Results;   // the result's, once the file is saved
    QByteArray Path;
    std::string Bytes;     // the PDF file
};

int Tasks(const TSheetBatchRequest& request)
{
    return request.Tasks > 0 ? request.Tasks : std::max(1, QThread::idealThreadCount());
}

// The savers mostly wait for the disk (each file reaches it before its
// name): the workers make the next sheets meanwhile.
int Savers(int tasks) { return std::min(kSaversPerTask * tasks, kMaxSavers); }

using TPipeline = TOrderedPipeline<TJob, TSave, TResult>;

// The bar of a run on a terminal: sheets, errors, rate, and with an input
// of known size the part read and the time left.
class TProgress {
public:
    explicit TProgress(std::int64_t inputSize)
        : shown_(::isatty(STDERR_FILENO) == 1), inputSize_(inputSize), start_(std::chrono::steady_clock::now())
    {
    }
    void Draw(long sheets, long failures, std::int64_t done, bool force);
    void Clear();

private:
    const bool shown_;
    bool drawn_ = false;
    const std::int64_t inputSize_;   // 0 when unknown (a pipe)
    std::chrono::steady_clock::time_point start_, lastDraw_;
};

void TProgress::Draw(long sheets, long failures, std::int64_t doneEnd, bool force)
{
    if (!shown_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const long done = sheets + failures;
    const double rate = seconds > 0 ? done / seconds : 0;
    QString text;
    if (inputSize_ > 0) {
        const double fraction = std::min(1.0, static_cast<double>(doneEnd) / static_cast<double>(inputSize_));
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
                .arg(sheets)
                .arg(sheets > 1 ? QStringLiteral("fiches") : QStringLiteral("fiche"))
                .arg(failures)
                .arg(failures > 1 ? QStringLiteral("erreurs") : QStringLiteral("erreur"))
                .arg(static_cast<long>(std::lround(rate)));
    const QByteArray bytes = "\r" + text.toUtf8() + "\033[K";
    (void)!::write(STDERR_FILENO, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    drawn_ = true;
}

void TProgress::Clear()
{
    if (!drawn_)
        return;
    (void)!::write(STDERR_FILENO, "\r\033[K", 4);
    drawn_ = false;
}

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
        if (progress_)
            progress_->Clear();
        err_ << "valorix-sheet : " << message << "\n";
        err_.flush();
    }
    bool OpenInput();
    bool ReadColumns(TCsvReader& reader);
    int PrepareFolder();
    TJob MakeJob(const TCsvRecord& record);
    std::variant<TResult, TSave> Work(int worker, TJob& job);
    TResult Save(TSave& save);
    void Prepare(TResult& result) const;
    void Emit(const TResult& result);

    const TSheetBatchRequest& request_;
    QTextStream& err_;
    const FormatSettings& fs_;

    QString inputName_;
    int input_ = -1;
    std::int64_t inputSize_ = 0;   // 0 when unknown (a pipe)
    TBatchColumns columns_;
    char separator_ = ';';
    bool bom_ = false;

    QByteArray folder_;    // where the sheets go, as given ("" for the current folder)
    QByteArray summaryPath_;
    std::FILE* summary_ = nullptr;
    int summaryError_ = 0;
    TNames names_;

    // One writer per worker, made at its first sheet, so that its failure
    // is that row's.
    std::unique_ptr<std::optional<TSheetWriter>[]> writers_;

    // Emitted so far (under the pipeline's lock).
    std::chrono::steady_clock::time_point lastFlush_;   // of the summary
    long sheets_ = 0;
    long failures_ = 0;
    std::int64_t doneEnd_ = 0;
    std::optional<TProgress> progress_;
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
        const QString reason = errno == ENOENT ? QStringLiteral("le fichier n'existe pas") : FileErrorText(errno);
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
            Say(QStringLiteral("impossible de lire le fichier %1 : %2.").arg(inputName_, FileErrorText(reader.Error())));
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
    if (const QString refused = columns_.Read(header, inputName_); !refused.isEmpty()) {
        Say(refused);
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
        Say(QStringLiteral("Impossible d'écrire dans le dossier %1 : %2.").arg(Shown(folder), FileErrorText(errno)));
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
        Say(QStringLiteral("Impossible de créer la synthèse %1 : %2.").arg(Shown(summaryPath_), FileErrorText(errno)));
        return kSheetWriteFailed;
    }
    QByteArray head = bom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    head += CsvLine(SummaryHeader(), separator_);
    if (std::fwrite(head.constData(), 1, static_cast<std::size_t>(head.size()), summary_) !=
            static_cast<std::size_t>(head.size()) ||
        std::fflush(summary_) != 0) {
        Say(QStringLiteral("Impossible d'écrire la synthèse %1 : %2.").arg(Shown(summaryPath_), FileErrorText(errno)));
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
    TSheetFields given;
    if (const QString refused = columns_.Fields(record, given); !refused.isEmpty()) {
        job.Error = refused;
        job.ColumnError = true;
        return job;
    }
    job.Request.Unit = request_.Unit;
    job.Request.Chart = request_.Chart;
    job.Request.Archival = request_.Archival;
    try {
        CheckSheetFields(given, job.Request, fs_);
    } catch (const Exception& e) {
        job.Error = MessageText(e);
        job.ColumnError = true;
        return job;
    }
    const QString name = names_.Take(job.Request, Date(), fs_);
    job.Path = InFolder(folder_, QFile::encodeName(name));
    return job;
}

std::variant<TResult, TSave> TBatchRun::Work(int worker, TJob& job)
{
    TResult result;
    result.Line = job.Line;
    result.End = job.End;
    result.ColumnError = job.ColumnError;
    result.Message = job.Error;
    if (!job.Error.isEmpty())
        return result;
    struct stat st{};
    if (!request_.Replace && ::lstat(job.Path.constData(), &st) == 0) {
        result.Message = QStringLiteral("le fichier %1 existe déjà ; --remplacer le remplace.").arg(Shown(job.Path));
        return result;
    }
    try {
        std::optional<TSheetWriter>& writer = writers_[static_cast<std::size_t>(worker)];
        if (!writer)
            writer.emplace();
        TSave save;
        save.Results = writer->Compose(job.Request, job.Path, fs_, save.Bytes);
        save.Result = std::move(result);
        save.Path = std::move(job.Path);
        return save;
    } catch (...) {
        result.Message = FailureMessage();
        return result;
    }
}

TResult TBatchRun::Save(TSave& save)
{
    try {
        SaveSheet(save.Path, save.Bytes);
        save.Result.Ok = true;
        save.Result.File = Shown(save.Path);
        save.Result.Results = std::move(save.Results);
    } catch (...) {
        save.Result.Message = FailureMessage();
    }
    return std::move(save.Result);
}

void TBatchRun::Prepare(TResult& result) const
{
    // The summary's line is made by the thread that has the result, before
    // it waits for its turn.
    QStringList fields{QString::number(result.Line), result.File,
                       result.Ok ? QStringLiteral("ok") : QStringLiteral("erreur"), result.Message};
    fields << ResultCells(result.Results);
    result.SummaryLine = CsvLine(fields, separator_);
    result.Results.clear();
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
    progress_->Draw(sheets_, failures_, doneEnd_, false);
}

int TBatchRun::Run()
{
    if (!OpenInput())
        return kSheetUsage;
    std::optional<TStopSignals> stopSignals;
    stopSignals.emplace();
    TCsvReader reader([this](char* buffer, std::size_t size) -> long {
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

    PrepareManySheets();
    const int tasks = Tasks(request_);
    const int savers = Savers(tasks);
    // Room for the sheets waiting for a saver besides those being made
    // and those queued for the workers.
    const long window = 8L * tasks + 4 + 2L * savers;
    writers_ = std::make_unique<std::optional<TSheetWriter>[]>(static_cast<std::size_t>(tasks));
    progress_.emplace(inputSize_);

    TPipeline::TStages stages;
    stages.Work = [this](int worker, TJob& job) { return Work(worker, job); };
    stages.Save = [this](TSave& save) { return Save(save); };
    stages.Prepare = [this](TResult& result) { Prepare(result); };
    stages.Emit = [this](TResult& result) { Emit(result); };
    stages.ThreadStart = BlockStopSignals;
    // A writer goes in the thread that made it.
    stages.WorkerEnd = [this](int worker) { writers_[static_cast<std::size_t>(worker)].reset(); };
    bool interrupted = false;
    {
        TPipeline pipeline(tasks, savers, window, std::move(stages));
        // The workers run in Qt's global thread pool: Qt's own image work
        // (conversions, drawing one image into another) then runs in the
        // worker itself instead of being handed to that pool by every
        // worker at once. The program's main lets the pool run them all.
        pipeline.Start(*QThreadPool::globalInstance());
        TCsvRecord record;
        while (!gStop.load() && reader.Next(record)) {
            const bool blank = !record.TooLong && !record.Unterminated &&
                               std::all_of(record.Fields.begin(), record.Fields.end(),
                                           [](const std::string& f) { return f.empty(); });
            if (!blank)
                pipeline.Push(MakeJob(record));
        }
        interrupted = gStop.load();
        pipeline.Finish();
    }
    SyncSheetFolder(folder_);
    stopSignals.reset();

    progress_->Draw(sheets_, failures_, doneEnd_, true);
    progress_->Clear();
    bool failed = failures_ > 0 || interrupted;
    if (reader.Error()) {
        Say(QStringLiteral("la lecture du fichier %1 s'est arrêtée : %2.").arg(inputName_, FileErrorText(reader.Error())));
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
        Say(QStringLiteral("Impossible d'écrire la synthèse %1 : %2.").arg(Shown(summaryPath_), FileErrorText(summaryError_)));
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

int SheetBatchThreads(const TSheetBatchRequest& request)
{
    const int tasks = Tasks(request);
    return tasks + Savers(tasks);
}

int RunSheetBatch(const TSheetBatchRequest& request, QTextStream& err, const FormatSettings& fs)
{
    TBatchRun run(request, err, fs);
    return run.Run();
}
