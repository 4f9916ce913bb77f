#include "report/PRSafeFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

std::string FileErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "le disque est plein";
    case EACCES:
    case EPERM:
        return "accès refusé";
    case EROFS:
        return "le support est en lecture seule";
    case ENOENT:
        return "le dossier n'existe pas";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case EEXIST:
        return "un fichier de ce nom existe déjà";
    case EISDIR:
        return "ce nom désigne un dossier";
    case ENAMETOOLONG:
        return "le nom est trop long";
    case EFBIG:
        return "le fichier est trop grand";
    case EIO:
        return "erreur d'entrée-sortie";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    default:
        return "erreur système " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

namespace {

std::string Reason(int error)
{
    return FileErrorReason(error);
}

// The message as Windows-1252 text. The path is a file-system path (UTF-8).
EFileError FileError(const char* pattern, const std::string& path, const std::string& reason)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, path);
    text += " : " + reason + ".";
    return EFileError(cp1252::FromUtf8(text));
}

std::string RandomSuffix()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One per thread: several files may be saved at once.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string suffix(8, 'x');
    for (char& c : suffix)
        c = kChars[pick(generator)];
    return suffix;
}

// Temporary names: "." NAME ".valorix-" PID "-" 8 letters or digits ".tmp".
// The process id tells a later save whether the writer is still alive.
constexpr std::string_view kMarker = ".valorix-";
constexpr std::string_view kExtension = ".tmp";

std::string TemporaryName(const std::string& base)
{
    // A bounded length keeps the name under the 255-byte limit of a name.
    return "." + base.substr(0, 200) + std::string(kMarker) + std::to_string(::getpid()) + "-" +
           RandomSuffix() + std::string(kExtension);
}

// The process id inside a temporary name of ours, or 0 for any other name.
pid_t WriterOf(std::string_view name)
{
    if (name.size() < 2 || name[0] != '.' || !name.ends_with(kExtension))
        return 0;
    name.remove_suffix(kExtension.size());
    if (name.size() < 9 || name[name.size() - 9] != '-')
        return 0;
    for (const char c : name.substr(name.size() - 8))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return 0;
    name.remove_suffix(9);
    const std::size_t marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0)
        return 0;
    const std::string_view digits = name.substr(marker + kMarker.size());
    if (digits.empty() || digits.size() > 9 || digits[0] == '0')
        return 0;
    pid_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Whether some open file description holds a lock on the file. Every writer
// locks its temporary file while it lives, which protects it also from a
// process that cannot see the writer's process id (another pid namespace,
// another machine on a network folder).
bool IsLocked(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;  // not ours to judge
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// Removes the temporary files that killed writers (SIGKILL, a power cut)
// left in the folder: only names of our pattern, regular files of this
// user, whose process no longer exists and that nobody holds locked.
void SweepLeftovers(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const pid_t self = ::getpid();
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = WriterOf(entry->d_name);
        if (writer <= 0 || writer == self)
            continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != user)
            continue;
        if (!IsLocked(fd, entry->d_name))
            (void)::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

std::atomic<bool> gManyFiles{false};

// Sweeps the folder, or for many files only at the first save into it.
void SweepLeftoversOf(int folder)
{
    if (gManyFiles.load()) {
        struct stat st {};
        if (::fstat(folder, &st) != 0)
            return;
        static std::mutex lock;
        static std::set<std::pair<dev_t, ino_t>> swept;
        std::lock_guard<std::mutex> guard(lock);
        if (!swept.insert({st.st_dev, st.st_ino}).second)
            return;
    }
    SweepLeftovers(folder);
}

// The temporary files a signal must remove: chunks of entries chained
// once made and never freed, so that the handler can walk them at any
// moment: it only reads them, takes no lock and calls nothing but
// async-signal-safe functions. A new chunk is chained when every entry is
// taken, so that every temporary file is known whatever the number of
// files written at once. An entry is filled while kClaimed and becomes
// visible to the handler when kArmed.
enum : int { kFree, kClaimed, kArmed };

}  // namespace

struct TTemporaryEntry {
    std::atomic<int> state{kFree};
    pid_t owner = 0;  // a forked child must not remove its parent's file
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};

namespace {

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<void*>::is_always_lock_free);

struct TTemporaryChunk {
    TTemporaryEntry entries[32];
    std::atomic<TTemporaryChunk*> next{nullptr};
};

TTemporaryChunk gTemporaries;

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void RemoveTemporariesAndDie(int signal)
{
    const int savedErrno = errno;
    const pid_t self = ::getpid();
    for (TTemporaryChunk* chunk = &gTemporaries; chunk; chunk = chunk->next.load(std::memory_order_acquire))
        for (TTemporaryEntry& entry : chunk->entries)
            if (entry.state.load(std::memory_order_acquire) == kArmed && entry.owner == self)
                (void)::unlinkat(entry.folder, entry.name, 0);
    // Die of the signal as if no handler had been there.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    errno = savedErrno;
    ::raise(signal);  // delivered as the handler returns
}

// Takes over the signals that would kill the process by default. A signal
// the program ignores (nohup) or handles itself is left to the program: the
// save then goes on, or ends through the program's own cleanup.
void InstallSignalCleanup()
{
    for (const int signal : kCleanupSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = RemoveTemporariesAndDie;
        sigemptyset(&cleanup.sa_mask);
        for (const int other : kCleanupSignals)
            sigaddset(&cleanup.sa_mask, other);
        cleanup.sa_flags = SA_RESTART;
        ::sigaction(signal, &cleanup, nullptr);
    }
}

// A free entry, in a new chunk when all are taken.
TTemporaryEntry* ClaimEntry()
{
    for (TTemporaryChunk* chunk = &gTemporaries;;) {
        for (TTemporaryEntry& entry : chunk->entries) {
            int expected = kFree;
            if (entry.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel))
                return &entry;
        }
        TTemporaryChunk* next = chunk->next.load(std::memory_order_acquire);
        if (!next) {
            auto* made = new TTemporaryChunk;  // never freed: the handler may walk it at any time
            if (chunk->next.compare_exchange_strong(next, made, std::memory_order_acq_rel))
                next = made;
            else
                delete made;  // another thread chained one first: `next` is it
        }
        chunk = next;
    }
}

void ArmEntry(TTemporaryEntry* entry, int folder, const std::string& name)
{
    entry->state.store(kClaimed, std::memory_order_release);
    entry->owner = ::getpid();
    entry->folder = folder;
    std::memcpy(entry->name, name.c_str(), name.size() + 1);
    entry->state.store(kArmed, std::memory_order_release);
}

void DisarmEntry(TTemporaryEntry* entry)
{
    entry->state.store(kClaimed, std::memory_order_release);
}

void ReleaseEntry(TTemporaryEntry* entry)
{
    if (entry)
        entry->state.store(kFree, std::memory_order_release);
}

// The process's file mode creation mask, read without changing it where
// the system tells it (changing it would race with other threads).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Read once for many files: /proc/self/status is not free, and a program
// saving thousands of files does not change its mask between them.
mode_t UmaskAtFirstSave()
{
    static const mode_t mask = CurrentUmask();
    return mask;
}

// Whether an unnamed file can get a name here: through /proc when the
// process lacks the privilege to link a descriptor (checked once).
bool CanLinkUnnamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

constexpr const char* kCreate = "Impossible de créer le fichier %s";
constexpr const char* kWrite = "Impossible d'écrire le fichier %s";
constexpr const char* kReplace = "Impossible de remplacer le fichier %s";
constexpr const char* kSave = "Impossible d'enregistrer le fichier %s";

}  // namespace

TPRSafeFile::TPRSafeFile(const std::string& target, TSafeFileOptions options)
    : target_(target), final_(target), options_(options)
{
    namespace fs = std::filesystem;
    if (target.empty())
        throw FileError(kCreate, target, "aucun nom de fichier");

    // Without replacing, whatever has the name stays as it is (CommitNew
    // finds it); not following links, a link of that name is replaced as a
    // name, not as the file it points to.
    const bool follow = options.Replace && options.FollowLinks;
    struct stat st {};
    int found = -1;
    errno = ENOENT;
    if (options.Replace)
        found = follow ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st);
    // A link not followed is replaced as a name: the new file is made as a
    // new one would be.
    if (found == 0 && (follow || !S_ISLNK(st.st_mode))) {
        // Never rename over a folder or a device: the user meant a file.
        if (S_ISDIR(st.st_mode))
            throw FileError(kSave, target, "ce nom désigne un dossier");
        if (!S_ISREG(st.st_mode))
            throw FileError(kSave, target, "ce n'est pas un fichier ordinaire");
        // A file its owner made read-only stays refused, as writing it in
        // place would be; renaming over it would not ask.
        if (::access(target.c_str(), W_OK) != 0)
            throw FileError(kCreate, target, Reason(errno));
        replacing_ = true;
        replaced_ = st;
        mode_ = st.st_mode & 07777;
        // Through a symbolic link the file it points to is replaced, not the link.
        if (char* real = follow ? ::realpath(target.c_str(), nullptr) : nullptr) {
            final_ = real;
            std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's malloc'ed result
        }
    } else if (found != 0 && errno != ENOENT) {
        throw FileError(kCreate, target, Reason(errno));
    } else {
        // What creating the file directly would have given it.
        mode_ = 0666 & ~(gManyFiles.load() ? UmaskAtFirstSave() : CurrentUmask());
    }

    const fs::path finalPath(final_);
    finalName_ = finalPath.filename().string();
    if (finalName_.empty() || finalName_ == "." || finalName_ == "..")
        throw FileError(kSave, target, "ce nom désigne un dossier");
    const fs::path folder = finalPath.has_parent_path() ? finalPath.parent_path() : fs::path(".");

    // Both names live in one folder, held open, so that the final rename
    // stays within one file system and a signal can remove the temporary
    // file whatever the current directory is.
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        throw FileError(kCreate, target, Reason(errno));
    SweepLeftoversOf(folder_);

    if (options.Unnamed && !options.Replace && CanLinkUnnamed()) {
        // Private while it is written, as a named one.
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            unnamed_ = true;
            return;
        }
        // A file system without unnamed files: a named temporary file.
    }

    InstallSignalCleanup();
    slot_ = ClaimEntry();
    int error = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = TemporaryName(finalName_);
        // Armed before the file exists, so that no moment is left in which
        // a signal would miss it. The name carries our process id and a
        // random part: if it exists already, it is nobody else's file.
        ArmEntry(slot_, folder_, candidate);
        // Private while it is written: nobody else can open it and keep
        // reading it after it got its final mode.
        fd_ = ::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temporaryName_ = candidate;
            temporary_ = (folder / candidate).string();
            break;
        }
        error = errno;
        DisarmEntry(slot_);
        if (error != EEXIST)
            break;
    }
    if (fd_ < 0) {
        Discard();
        throw FileError(kCreate, target, Reason(error));
    }
    // The lock tells a later save that this file is alive (see SweepLeftovers).
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    (void)::fcntl(fd_, F_OFD_SETLK, &lock);
}

void TPRSafeFile::SaveManyFiles()
{
    gManyFiles.store(true);
}

void TPRSafeFile::SweepFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    SweepLeftoversOf(fd);
    ::close(fd);
}

TPRSafeFile::~TPRSafeFile()
{
    Discard();
}

void TPRSafeFile::Discard() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryName_.empty()) {
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
        temporaryName_.clear();
        temporary_.clear();
    }
    ReleaseEntry(slot_);
    slot_ = nullptr;
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

void TPRSafeFile::Fail(const char* what, int error) const
{
    throw FileError(what, target_, Reason(error));
}
void TPRSafeFile::Write(const char* data, std::size_t size)
{
    if (fd_ < 0)
        Fail(kWrite, EBADF);
    std::size_t written = 0;
    const int error = WriteFully(fd_, data, size, written);
    position_ += static_cast<std::int64_t>(written);
    if (error != 0)
        Fail(kWrite, error);
    if (position_ > size_)
        size_ = position_;
}

void TPRSafeFile::Seek(std::int64_t position)
{
    if (position < 0)
        position = 0;
    if (fd_ < 0)
        Fail(kWrite, EBADF);
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0)
        Fail(kWrite, errno);
    position_ = position;
}

void TPRSafeFile::SyncData()
{
    if (fd_ < 0)
        Fail(kWrite, EBADF);
    // Only the complete file gets its final owner and mode, the ones of the
    // file it replaces. Giving a file away needs privileges; without them a
    // group the user belongs to is still kept.
    if (replacing_ && ::fchown(fd_, replaced_.st_uid, replaced_.st_gid) != 0)
        (void)::fchown(fd_, static_cast<uid_t>(-1), replaced_.st_gid);
    (void)::fchmod(fd_, mode_);
    // The data must be on the disk before the name points at it.
    if (::fsync(fd_) != 0)
        Fail(kWrite, errno);
}

void TPRSafeFile::Flush()
{
    SyncData();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail(kWrite, errno);
}

void TPRSafeFile::Commit()
{
    if (!options_.Replace) {
        if (!CommitNew())
            Fail(kSave, EEXIST);
        return;
    }
    Flush();
    if (::renameat(folder_, temporaryName_.c_str(), folder_, finalName_.c_str()) != 0)
        Fail(kReplace, errno);
    Committed();
}

bool TPRSafeFile::CommitNew()
{
    if (unnamed_)
        return LinkUnnamed();
    Flush();
    if (::renameat2(folder_, temporaryName_.c_str(), folder_, finalName_.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
            // A file system without it: a new link fails as well when the
            // name is taken; the temporary name then goes.
            error =
                ::linkat(folder_, temporaryName_.c_str(), folder_, finalName_.c_str(), 0) == 0 ? 0 : errno;
            if (error == 0)
                (void)::unlinkat(folder_, temporaryName_.c_str(), 0);
        }
        if (error == EEXIST) {
            Discard();
            return false;
        }
        if (error != 0)
            Fail(kSave, error);
    }
    Committed();
    return true;
}

bool TPRSafeFile::LinkUnnamed()
{
    SyncData();
    // Linking an unnamed file by its descriptor takes a privilege; its
    // entry in /proc does not, and fails as well when the name is taken.
    int error = ::linkat(fd_, "", folder_, finalName_.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    if (error == ENOENT || error == EPERM) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        error =
            ::linkat(AT_FDCWD, self.c_str(), folder_, finalName_.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
    if (error == EEXIST) {
        Discard();
        return false;
    }
    if (error != 0)
        Fail(kSave, error);
    // The data reached the disk before the link: the file is complete
    // under its name whatever closing says.
    ::close(fd_);
    fd_ = -1;
    Committed();
    return true;
}

void TPRSafeFile::Committed()
{
    temporaryName_.clear();
    temporary_.clear();
    ReleaseEntry(slot_);
    slot_ = nullptr;

    // Make the new name itself durable; a folder that cannot be synced
    // (some file systems refuse) still holds the complete file. A program
    // saving many files syncs their folder once, when it is done.
    const int dir = gManyFiles.load() ? -1 : ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    ::close(folder_);
    folder_ = -1;
}
