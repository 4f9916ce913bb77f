#include "app/cli/SheetBatch.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QThread>
#include <QThreadPool>

#include "app/cli/BatchNames.h"
#include "app/cli/BatchPipeline.h"
#include "app/cli/BatchSummary.h"
#include "app/cli/CsvReader.h"
#include "app/cli/SheetFhir.h"
#include "app/cli/SheetImport.h"
#include "app/cli/SheetLabRows.h"
#include "app/cli/SheetRequest.h"
#include "app/cli/SheetWriter.h"
#include "app/cli/ValueOptions.h"
#include "app/lab/FhirWriter.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/FailureText.h"
#include "app/sheet/SheetFiles.h"
#include "app/sheet/SheetFonts.h"
#include "pdf/PdfRegistry.h"
#include "platform/Exception.h"

namespace {

// Paths stay the file system's bytes (a name need not be UTF-8); messages
// and the summary show them decoded.
QString Shown(const QByteArray& path)
{
    return QFile::decodeName(path);
}

QByteArray InFolder(const QByteArray& folder, const QByteArray& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// --- stopping on a signal ---

std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int)
{
    gStop.store(true);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pipeline's threads never see the stop signals: only the reading
// thread is interrupted, and a sheet being written is always finished.
void BlockStopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    for (const int signal : kStopSignals)
        sigaddset(&stop, signal);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

// A message on one line: a refused value may hold line breaks and other
// control characters, which are shown as escapes instead.
QString OneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\r')
            line += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

// The message of the failure being handled. Nothing may leave a worker: the
// row fails, the others go on.
QString FailureMessage()
{
    return FailureText(std::current_exception(), QStringLiteral("erreur interne."));
}

// --- the run ---

// Threads saving the files, for each one making sheets: enough that the
// files waiting for the disk never hold the workers back; at most so many.
// A batch waits for its flushes far more than it computes, and flushes that
// wait together are done together (one journal commit with a journal, one
// flush of the disk's cache without): on ext4 with and without a journal,
// 10,000 sheets at 4 tasks went 1.8-2.2 times faster (vector chart) and
// 1.4-2.3 times (image chart) with 16 savers a task than with 4, and 8 lay
// between; 32 a task were faster in two of those four cases, slower in the
// other two, and took 11 MB more.
constexpr int kSaversPerTask = 16;
// Whatever --taches asks for, at most so many workers and savers: each
// worker keeps a page template and the sheets in flight are bounded by the
// window, so that the memory of a run stays bounded too; more threads than
// that would only wait for the processors and the disk.
constexpr int kMaxWorkers = 32;
constexpr int kMaxSavers = 64;

// Room kept in the summary for each row on its way (see TSummaryFile): a
// row of results with alerts takes about 600 bytes.
constexpr std::int64_t kSummaryRoomPerRow = 1024;

struct TJob {
    long Line = 0;
    std::int64_t End = 0;      // input bytes read up to the end of the row
    QString Error;             // the row was refused before its sheet
    bool ColumnError = false;  // Error begins with "colonne ..."
    TSheetRequest Request;
    QByteArray Name;  // the sheet's name in the folder
    QByteArray Path;  // its path, as messages show it
};

struct TResult {
    long Line = 0;
    std::int64_t End = 0;
    bool Ok = false;
    bool ColumnError = false;
    QString File;
    QString Message;
    std::optional<TPanelResult> Results;  // once the file is saved
    QByteArray SummaryLine;               // its line of the summary, CR LF included
};

// A sheet made, waiting for its file to be saved.
struct TSave {
    TResult Result;
    TPanelResult Results;  // the result's, once the file is saved
    QByteArray Name, Path;
    std::string Bytes;  // the PDF file
    std::string Fhir;   // --fhir: the FHIR Bundle beside it
    // Known already when a file of the name was there (a re-run).
    std::optional<TBatchSave> Sheet, Bundle;
};

// The processors this process may run on (taskset, a container's CPU set),
// not the machine's.
int AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, QThread::idealThreadCount());
}

// One task per available core, and no more whatever --taches asks: a task
// beyond the cores adds no speed (each makes sheets on a processor), only a
// page template, savers and sheets in flight.
int Tasks(const TSheetBatchRequest& request)
{
    const int cores = AvailableCores();
    return std::min({kMaxWorkers, cores, request.Tasks > 0 ? request.Tasks : cores});
}

// The savers mostly wait for the disk (each file reaches it before its
// name): the workers make the next sheets meanwhile.
int Savers(int tasks)
{
    return std::min(kSaversPerTask * tasks, kMaxSavers);
}

using TPipeline = TOrderedPipeline<TJob, TSave, TResult>;

// The bar of a run on a terminal: sheets, errors, rate, and with an input
// of known size the part read and the time left.
class TProgress {
public:
    explicit TProgress(std::int64_t inputSize)
        : shown_(::isatty(STDERR_FILENO) == 1),
          inputSize_(inputSize),
          start_(std::chrono::steady_clock::now())
    {
    }
    void Draw(long sheets, long failures, std::int64_t done, bool force);
    void Clear();

private:
    const bool shown_;
    bool drawn_ = false;
    const std::int64_t inputSize_;  // 0 when unknown (a pipe)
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
    }
    TBatchRun(const TBatchRun&) = delete;
    TBatchRun& operator=(const TBatchRun&) = delete;

    int Run();

private:
    // The input as a message names it: `file` with the file's name in
    // place of %1, or `standardInput` ("l'entrée standard": never "le
    // fichier l'entrée standard").
    QString Named(const char* file, const char* standardInput) const
    {
        return standardInput_ ? QString::fromUtf8(standardInput) : QString::fromUtf8(file).arg(inputName_);
    }
    void Say(const QString& message)
    {
        if (progress_)
            progress_->Clear();
        err_ << "valorix-sheet : " << OneLine(message) << "\n";
        err_.flush();
    }
    bool OpenInput();
    bool ReadColumns(TCsvReader& reader);
    int PrepareFolder();
    void RemoveMadeFolders();
    TJob MakeJob(const TCsvRecord& record);
    std::variant<TResult, TSave> Work(int worker, TJob& job);
    TResult Save(TSave& save);
    void Prepare(TResult& result) const;
    void Emit(const TResult& result);

    const TSheetBatchRequest& request_;
    QTextStream& err_;
    const FormatSettings& fs_;

    QString inputName_;
    bool standardInput_ = false;
    int input_ = -1;
    std::int64_t inputSize_ = 0;  // 0 when unknown (a pipe)
    TBatchColumns columns_;
    char separator_ = ';';
    bool bom_ = false;

    QByteArray folder_;              // where the sheets go, as given ("" for the current folder)
    QList<QByteArray> madeFolders_;  // made by this run, the deepest last
    std::optional<TSheetFolder> out_;
    TSummaryFile summary_;
    int tasks_ = 1, savers_ = 1;
    long window_ = 1;  // rows between the reader and the summary at most
    // The summary's disk has no room for the rows to come: no more are read.
    std::atomic<bool> noRoom_{false};
    TNames names_;

    // A laboratory file given as the input: its panels, and the number of
    // the next one a row stands for (its rows are LabPanelRows's).
    std::optional<TLabFile> lab_;
    long labPanel_ = 0;

    // One writer per worker, made at its first sheet, so that its failure
    // is that row's.
    std::unique_ptr<std::optional<TSheetWriter>[]> writers_;

    // Emitted so far (under the pipeline's lock).
    long sheets_ = 0;
    long failures_ = 0;
    std::int64_t doneEnd_ = 0;
    std::optional<TProgress> progress_;
};

bool TBatchRun::OpenInput()
{
    if (request_.Input == "-") {
        inputName_ = QStringLiteral("l'entrée standard");
        standardInput_ = true;
        input_ = ::dup(STDIN_FILENO);
    } else {
        inputName_ = Shown(request_.Input);
        input_ = ::open(request_.Input.constData(), O_RDONLY | O_CLOEXEC);
    }
    struct stat st {};
    if (input_ >= 0 && ::fstat(input_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(input_);
        input_ = -1;
        errno = EISDIR;
    }
    if (input_ < 0) {
        const QString reason =
            errno == ENOENT ? QStringLiteral("le fichier n'existe pas") : FileErrorText(errno);
        Say(QStringLiteral("impossible de lire %1 : %2.")
                .arg(Named("le fichier %1", "l'entrée standard"), reason));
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
            Say(QStringLiteral("impossible de lire %1 : %2.")
                    .arg(Named("le fichier %1", "l'entrée standard"), FileErrorText(reader.Error())));
        else
            Say(QStringLiteral("%1 est vide : il lui faut une ligne d'en-tête.")
                    .arg(Named("le fichier %1", "l'entrée standard")));
        return false;
    }
    if (header.TooLong || header.Unterminated) {
        Say(QStringLiteral("l'en-tête %1 n'est pas lisible.")
                .arg(Named("du fichier %1", "de l'entrée standard")));
        return false;
    }
    separator_ = reader.Separator();
    bom_ = reader.HadByteOrderMark();
    if (const QString refused = columns_.Read(header, Named("du fichier %1", "de l'entrée standard"));
        !refused.isEmpty()) {
        Say(refused);
        return false;
    }
    return true;
}

int TBatchRun::PrepareFolder()
{
    folder_ = request_.Folder;
    const QByteArray folder = folder_.isEmpty() ? QByteArray(".") : folder_;
    // A missing folder is made, with the missing folders above it; those
    // made go again if the batch cannot write (exit 1 leaves nothing).
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) {
        QList<QByteArray> missing;
        for (QByteArray up = folder; !up.isEmpty() && ::stat(up.constData(), &st) != 0;) {
            missing.prepend(up);
            const qsizetype slash =
                up.endsWith('/') ? up.lastIndexOf('/', up.size() - 2) : up.lastIndexOf('/');
            up = slash > 0 ? up.left(slash) : QByteArray();
        }
        for (const QByteArray& path : missing) {
            if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST) {
                Say(QStringLiteral("Impossible de créer le dossier %1.").arg(Shown(folder)));
                RemoveMadeFolders();
                return kSheetWriteFailed;
            }
            madeFolders_ << path;
        }
    }
    // A file made and removed at once: the folder takes new files or the
    // batch writes nothing at all.
    const QByteArray probe = InFolder(folder, ".valorix-sheet-" + QByteArray::number(::getpid()) + ".tmp");
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Say(QStringLiteral("Impossible d'écrire dans le dossier %1 : %2.")
                .arg(Shown(folder), FileErrorText(errno)));
        RemoveMadeFolders();
        return kSheetWriteFailed;
    }
    ::close(fd);
    ::unlink(probe.constData());
    try {
        out_.emplace(folder_);
    } catch (const EFileError& e) {
        Say(FromAnsi(e.Message()));
        RemoveMadeFolders();
        return kSheetWriteFailed;
    }

    const QByteArray summaryPath =
        request_.Summary.isEmpty() ? InFolder(folder_, "synthese.csv") : request_.Summary;
    // The summary never replaces the file being read.
    struct stat in {
    }, out{};
    if (request_.Replace && ::fstat(input_, &in) == 0 && ::stat(summaryPath.constData(), &out) == 0 &&
        in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        Say(QStringLiteral("la synthèse %1 est le fichier lu.").arg(Shown(summaryPath)));
        RemoveMadeFolders();
        return kSheetUsage;
    }
    QByteArray head = bom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    head += CsvLine(SummaryHeader(columns_.HasRisk()), separator_);
    if (const QString refused =
            summary_.Open(summaryPath, request_.Replace, head, 2 * window_ * kSummaryRoomPerRow);
        !refused.isEmpty()) {
        Say(QStringLiteral("Impossible de créer la synthèse %1 : %2.").arg(Shown(summaryPath), refused));
        RemoveMadeFolders();
        return kSheetWriteFailed;
    }
    return kSheetOk;
}

void TBatchRun::RemoveMadeFolders()
{
    // Only empty ones: rmdir leaves a folder that holds anything.
    for (auto it = madeFolders_.crbegin(); it != madeFolders_.crend(); ++it)
        (void)::rmdir(it->constData());
    madeFolders_.clear();
}

TJob TBatchRun::MakeJob(const TCsvRecord& record)
{
    TJob job;
    job.Line = record.Line;
    job.End = record.End;
    if (record.Unterminated) {
        // What the quote swallowed is said: the rows in it give no sheet.
        job.Error = record.Lines > 1
                        ? QStringLiteral(
                              "un guillemet ouvert n'est pas refermé : les %1 lignes jusqu'à la fin du "
                              "fichier sont lues comme une seule.")
                              .arg(record.Lines)
                        : QStringLiteral("un guillemet ouvert n'est pas refermé avant la fin du fichier.");
        return job;
    }
    if (record.TooLong) {
        job.Error = QStringLiteral("la ligne dépasse %1 octets.").arg(TCsvReader::kMaxRecordBytes);
        return job;
    }
    if (lab_) {
        // A laboratory file's panel is named by its number in the list
        // --import --panneau shows, and the message names what it lacks.
        const TLabPanel& panel = lab_->Panels[labPanel_++];
        job.Line = labPanel_;
        job.Request.Identifiers = panel.Identifiers;
        job.Request.Source = QStringLiteral("%1, bilan %2").arg(inputName_).arg(labPanel_);
        if (const QString lacking = LackingValues(panel); !lacking.isEmpty()) {
            job.Error = panel.Caption() + QStringLiteral(" : ") + lacking;
            return job;
        }
    } else {
        job.Request.Source = QStringLiteral("%1, ligne %2").arg(inputName_).arg(record.Line);
    }
    TSheetFields given;
    if (const QString refused = columns_.Fields(record, given); !refused.isEmpty()) {
        job.Error = refused;
        job.ColumnError = true;
        return job;
    }
    // A laboratory file has no columns: a refused text is named as
    // --import names it.
    if (lab_) {
        const std::pair<TSheetFieldText*, const char*> named[] = {{&given.Nom, "nom"},
                                                                  {&given.Prenom, "prénom"},
                                                                  {&given.Naissance, "date de naissance"},
                                                                  {&given.Sexe, "sexe"},
                                                                  {&given.Examen, "date de l'examen"}};
        for (const auto& [field, name] : named)
            field->Name = QString::fromUtf8(name);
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
    // With an examination date the name carries it, so that a re-run on
    // another day finds the sheets of the first; without one, today's date.
    job.Name =
        QFile::encodeName(names_.Take(job.Request.Surname, job.Request.FirstName, ExamDay(job.Request), fs_));
    job.Path = InFolder(folder_, job.Name);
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
    try {
        std::optional<TSheetWriter>& writer = writers_[static_cast<std::size_t>(worker)];
        if (!writer)
            writer.emplace();
        TSave save;
        // Without --remplacer a file of the sheet's name may hold this very
        // sheet, from a run that was interrupted: the sheet is made at the
        // moment that file was written, and is done if the two agree.
        std::string held;
        const THeldFile sheet = request_.Replace ? THeldFile::Absent : out_->Read(job.Name, held);
        TWritingTime at = WritingTime();
        if (sheet == THeldFile::Regular)
            (void)SheetWritingTime(held, at);
        save.Results = writer->Compose(job.Request, job.Path, fs_, save.Bytes, &at);
        if (sheet != THeldFile::Absent)
            save.Sheet =
                sheet == THeldFile::Regular && held == save.Bytes ? TBatchSave::Same : TBatchSave::Taken;
        if (request_.Fhir && save.Sheet != TBatchSave::Taken) {
            const THeldFile bundle =
                request_.Replace ? THeldFile::Absent : out_->Read(FhirPathBeside(job.Name), held);
            at = WritingTime();
            if (bundle == THeldFile::Regular)
                (void)FhirBundleWritingTime(held, at);
            save.Fhir = SheetFhirBundle(job.Request, fs_, at).toStdString();
            if (bundle != THeldFile::Absent)
                save.Bundle =
                    bundle == THeldFile::Regular && held == save.Fhir ? TBatchSave::Same : TBatchSave::Taken;
        }
        save.Result = std::move(result);
        save.Name = std::move(job.Name);
        save.Path = std::move(job.Path);
        return save;
    } catch (...) {
        result.Message = FailureMessage();
        return result;
    }
}

TResult TBatchRun::Save(TSave& save)
{
    const QString taken = QStringLiteral("le fichier %1 existe déjà ; --remplacer le remplace.");
    TBatchSave sheet = TBatchSave::Taken;
    try {
        sheet = save.Sheet ? *save.Sheet : out_->Save(save.Name, save.Bytes, request_.Replace);
    } catch (...) {
        save.Result.Message = FailureMessage();
        return std::move(save.Result);
    }
    if (sheet == TBatchSave::Taken) {
        save.Result.Message = taken.arg(Shown(save.Path));
        return std::move(save.Result);
    }
    if (!save.Fhir.empty()) {
        const QByteArray fhir = FhirPathBeside(save.Name);
        try {
            const TBatchSave bundle =
                save.Bundle ? *save.Bundle : out_->Save(fhir, save.Fhir, request_.Replace);
            if (bundle == TBatchSave::Taken) {
                // The sheet is written: the summary names it.
                save.Result.File = Shown(save.Path);
                save.Result.Message = taken.arg(Shown(out_->PathOf(fhir)));
                return std::move(save.Result);
            }
        } catch (...) {
            // A sheet written now goes with its Bundle; one that was there
            // before stays, and the summary names it.
            save.Result.Message = FailureMessage();
            if (sheet == TBatchSave::Saved) {
                out_->Remove(save.Name);
                save.Result.Message += QStringLiteral(" La fiche %1 n'est pas gardée.").arg(Shown(save.Path));
            } else {
                save.Result.File = Shown(save.Path);
            }
            return std::move(save.Result);
        }
    }
    save.Result.Ok = true;
    save.Result.File = Shown(save.Path);
    save.Result.Results = std::move(save.Results);
    return std::move(save.Result);
}

void TBatchRun::Prepare(TResult& result) const
{
    // The summary's line is made by the thread that has the result, before
    // it waits for its turn.
    QStringList fields{QString::number(result.Line), result.File,
                       result.Ok ? QStringLiteral("ok") : QStringLiteral("erreur"), result.Message};
    fields << ResultCells(result.Results, fs_, columns_.HasRisk());
    for (QString& field : fields)
        field = SpreadsheetText(field);
    result.SummaryLine = CsvLine(fields, separator_);
    result.Results.reset();
}

void TBatchRun::Emit(const TResult& result)
{
    summary_.Add(result.SummaryLine, result.Line);
    // Every row on its way has its room in the summary before the next
    // sheet takes more of the disk; without it, no further row is read.
    if (!summary_.KeepRoom(window_ * kSummaryRoomPerRow))
        noRoom_.store(true);
    if (result.Ok) {
        ++sheets_;
    } else {
        ++failures_;
        Say(QStringLiteral("%1 %2%3%4")
                .arg(lab_ ? QStringLiteral("bilan") : QStringLiteral("ligne"))
                .arg(result.Line)
                .arg(result.ColumnError ? QStringLiteral(", ") : QStringLiteral(" : "), result.Message));
    }
    doneEnd_ = result.End;
    if (progress_)
        progress_->Draw(sheets_, failures_, doneEnd_, false);
}

int TBatchRun::Run()
{
    if (!OpenInput())
        return kSheetUsage;
    // A laboratory file's panels are read as CSV rows (app/cli/SheetLabRows.h);
    // the CSV of a pipe begins with what was read to tell.
    TBatchInput input;
    try {
        input = ReadBatchInput(input_);
    } catch (const ELabFileError& e) {
        Say(QStringLiteral("%1 : %2").arg(Named("fichier %1 refusé", "entrée standard refusée"), e.Text()));
        return kSheetUsage;
    }
    lab_ = std::move(input.Lab);
    if (lab_)
        for (const QString& warning : lab_->Warnings)
            Say(QStringLiteral("%1 : %2").arg(Named("fichier %1", "entrée standard"), warning));
    // What is read before the input: a laboratory file's rows, which are
    // the whole input, or a pipe's start, which the pipe continues.
    const bool lab = lab_.has_value();
    const QByteArray served = lab ? LabPanelRows(*lab_) : input.Head;
    qsizetype servedAt = 0;
    if (lab && request_.Unit != TUnit::GramsPerLitre) {
        Say(QStringLiteral(
            "--unite ne s'emploie pas avec un fichier de laboratoire : chaque valeur y a son unité."));
        return kSheetUsage;
    }
    if (lab)
        inputSize_ = served.size();
    // The stop flag is read before every read, so that an input that never
    // ends a line (/dev/zero, a pipe that stalls mid-line) stops too; a
    // read waiting for input returns on the signal (no SA_RESTART).
    bool stoppedReading = false;
    TCsvReader reader([this, &stoppedReading, &served, &servedAt, lab](char* buffer,
                                                                       std::size_t size) -> long {
        if (lab || servedAt < served.size()) {
            if (gStop.load()) {
                stoppedReading = true;
                return 0;
            }
            const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(size), served.size() - servedAt);
            std::memcpy(buffer, served.constData() + servedAt, static_cast<std::size_t>(n));
            servedAt += n;
            return static_cast<long>(n);
        }
        for (;;) {
            if (gStop.load()) {
                stoppedReading = true;
                return 0;
            }
            const ssize_t n = ::read(input_, buffer, size);
            if (n < 0 && errno == EINTR)
                continue;
            return static_cast<long>(n);
        }
    });
    if (!ReadColumns(reader)) {
        if (!stoppedReading)
            return kSheetUsage;
        Say(QStringLiteral("interrompu avant la première ligne ; aucune fiche n'est écrite."));
        return kSheetSomeRowsFailed;
    }
    // Fonts that draw nothing would give every sheet boxes or blanks:
    // nothing is written. A name that needs the embedded font finds it
    // missing or damaged on its own row.
    if (const QString problem = SheetFontProblem(request_.Archival); !problem.isEmpty()) {
        Say(problem + QStringLiteral(" ; aucune fiche n'est écrite."));
        return kSheetWriteFailed;
    }
    tasks_ = Tasks(request_);
    savers_ = Savers(tasks_);
    // Room for the sheets waiting for a saver besides those being made
    // and those queued for the workers.
    window_ = 8L * tasks_ + 4 + 2L * savers_;
    if (const int status = PrepareFolder(); status != kSheetOk)
        return status;

    // The PDF writer's class registry, filled before the threads read it.
    RegisterPdfClasses();
    writers_ = std::make_unique<std::optional<TSheetWriter>[]>(static_cast<std::size_t>(tasks_));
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
    long lastRead = 0;
    {
        TPipeline pipeline(tasks_, savers_, window_, std::move(stages));
        // The workers run in Qt's global thread pool: Qt's own image work
        // (conversions, drawing one image into another) then runs in the
        // worker itself instead of being handed to that pool by every
        // worker at once. The program's main lets the pool run them all.
        pipeline.Start(*QThreadPool::globalInstance());
        TCsvRecord record;
        bool more = true;
        while (!gStop.load() && !noRoom_.load() && (more = reader.Next(record))) {
            const bool blank = !record.TooLong && !record.Unterminated &&
                               std::all_of(record.Fields.begin(), record.Fields.end(),
                                           [](const std::string& f) { return f.empty(); });
            if (!blank) {
                lastRead = record.Line;
                pipeline.Push(MakeJob(record));
            }
        }
        // A signal after the last row changes nothing: every row is done.
        interrupted = more || stoppedReading || noRoom_.load();
        pipeline.Finish();
    }
    out_->Sync();

    progress_->Draw(sheets_, failures_, doneEnd_, true);
    progress_->Clear();
    bool failed = failures_ > 0 || interrupted;
    if (reader.Error()) {
        Say(QStringLiteral("la lecture %1 s'est arrêtée : %2.")
                .arg(Named("du fichier %1", "de l'entrée standard"), FileErrorText(reader.Error())));
        failed = true;
    }
    if (noRoom_.load())
        Say(QStringLiteral("le disque de la synthèse %1 est plein : la lecture s'arrête après la ligne %2.")
                .arg(Shown(summary_.Asked()))
                .arg(lastRead));
    // Named whatever happened: it holds every row done, up to the last
    // whole record if the disk was full.
    const QString named = summary_.Commit();
    const auto holds = [this] {
        return summary_.LastLine() > 0
                   ? QStringLiteral("elle contient l'en-tête et les lignes du fichier lu jusqu'à la ligne %1")
                         .arg(summary_.LastLine())
                   : QStringLiteral("elle ne contient que l'en-tête");
    };
    if (summary_.Error()) {
        Say(QStringLiteral("Impossible d'écrire toute la synthèse %1 : %2 ; %3.")
                .arg(Shown(summary_.Path()), FileErrorText(summary_.Error()), holds()));
        failed = true;
    }
    if (!named.isEmpty()) {
        Say(QStringLiteral("Impossible d'enregistrer la synthèse %1 : %2 ; elle n'est pas écrite.")
                .arg(Shown(summary_.Asked()), named));
        failed = true;
    } else if (summary_.Path() != summary_.Asked()) {
        Say(QStringLiteral("la synthèse %1 existe déjà ; celle-ci est %2 (--remplacer la remplace).")
                .arg(Shown(summary_.Asked()), Shown(summary_.Path())));
    }
    if (interrupted && named.isEmpty())
        Say(QStringLiteral("interrompu ; les lignes traitées sont dans la synthèse."));
    else if (interrupted)
        Say(QStringLiteral("interrompu."));
    Say(QStringLiteral("%1 %2, %3 %4 en erreur ; %5")
            .arg(sheets_)
            .arg(sheets_ > 1 ? QStringLiteral("fiches écrites") : QStringLiteral("fiche écrite"))
            .arg(failures_)
            .arg(failures_ > 1 ? QStringLiteral("lignes") : QStringLiteral("ligne"),
                 named.isEmpty() ? QStringLiteral("synthèse : ") + Shown(summary_.Path())
                                 : QStringLiteral("aucune synthèse")));
    return failed ? kSheetSomeRowsFailed : kSheetOk;
}

}  // namespace

void CatchSheetBatchSignals()
{
    // Without SA_RESTART, so that a read waiting for input returns and the
    // reader sees the request. A signal the caller ignores (nohup) stays
    // ignored.
    for (const int signal : kStopSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN &&
            !(current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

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
