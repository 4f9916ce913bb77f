#include "report/PRSafeFile.h"

#include <algorithm>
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

// The message as Windows-1252 text. The path is a file-system path (UTF-8).
EFileError FileError(const char* pattern, const std::string& path, const std::string& reason, int error = 0)
{
    std::string text = pattern;
    text.replace(text.find("%s"), 2, path);
    text += " : " + reason + ".";
    return EFileError(cp1252::FromUtf8(text), error);
}

EFileError FileError(const char* pattern, const std::string& path, int error)
{
    return FileError(pattern, path, FileErrorReason(error), error);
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

TSafeFolder::TSafeFolder(const std::string& path) : path_(path)
{
    fd_ = ::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        throw FileError(kCreate, path.empty() ? std::string(".") : path, errno);
    newFileMode_ = 0666 & ~CurrentUmask();
    SweepLeftovers(fd_);
}

TSafeFolder::~TSafeFolder()
{
    ::close(fd_);
}

std::string TSafeFolder::PathOf(const std::string& name) const
{
    if (path_.empty())
        return name;
    return path_.back() == '/' ? path_ + name : path_ + "/" + name;
}

void TSafeFolder::Sync() const
{
    const int dir = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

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
            throw FileError(kSave, target, "ce nom désigne un dossier", EISDIR);
        if (!S_ISREG(st.st_mode))
            throw FileError(kSave, target, "ce n'est pas un fichier ordinaire");
        // A file its owner made read-only stays refused, as writing it in
        // place would be; renaming over it would not ask.
        if (::access(target.c_str(), W_OK) != 0)
            throw FileError(kCreate, target, errno);
        replacing_ = true;
        replaced_ = st;
        mode_ = st.st_mode & 07777;
        // Through a symbolic link the file it points to is replaced, not the link.
        if (char* real = follow ? ::realpath(target.c_str(), nullptr) : nullptr) {
            final_ = real;
            std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's malloc'ed result
        }
    } else if (found != 0 && errno != ENOENT) {
        throw FileError(kCreate, target, errno);
    } else {
        // What creating the file directly would have given it.
        mode_ = 0666 & ~CurrentUmask();
    }

    const fs::path finalPath(final_);
    finalName_ = finalPath.filename().string();
    if (finalName_.empty() || finalName_ == "." || finalName_ == "..")
        throw FileError(kSave, target, "ce nom désigne un dossier", EISDIR);
    const fs::path folder = finalPath.has_parent_path() ? finalPath.parent_path() : fs::path(".");

    // Both names live in one folder, held open, so that the final rename
    // stays within one file system and a signal can remove the temporary
    // file whatever the current directory is.
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        throw FileError(kCreate, target, errno);
    SweepLeftovers(folder_);
    CreateTemporary(folder.string());
}

TPRSafeFile::TPRSafeFile(const TSafeFolder& folder, const std::string& name, TSafeFileOptions options)
    : target_(folder.PathOf(name)),
      final_(target_),
      finalName_(name),
      folder_(folder.Descriptor()),
      ownsFolder_(false),
      options_(options)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw FileError(kSave, target_, "ce nom désigne un dossier", EISDIR);
    mode_ = folder.NewFileMode();
    // Links are never followed: one of the name is replaced as a name.
    struct stat st {};
    if (options.Replace && ::fstatat(folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISLNK(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            throw FileError(kSave, target_, "ce nom désigne un dossier", EISDIR);
        if (!S_ISREG(st.st_mode))
            throw FileError(kSave, target_, "ce n'est pas un fichier ordinaire");
        if (::faccessat(folder_, name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
            throw FileError(kCreate, target_, errno);
        replacing_ = true;
        replaced_ = st;
        mode_ = st.st_mode & 07777;
    }
    CreateTemporary(folder.PathOf(""));
}

void TPRSafeFile::CreateTemporary(const std::string& folderPath)
{
    if (options_.Unnamed && !options_.Replace && CanLinkUnnamed()) {
        // Made with its final mode: a file without a name cannot be opened
        // by anyone else, so it needs no private stage.
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_);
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
            temporary_ = (std::filesystem::path(folderPath) / candidate).string();
            break;
        }
        error = errno;
        DisarmEntry(slot_);
        if (error != EEXIST)
            break;
    }
    if (fd_ < 0) {
        Discard();
        throw FileError(kCreate, target_, error);
    }
    // The lock tells a later save that this file is alive (see SweepLeftovers).
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    (void)::fcntl(fd_, F_OFD_SETLK, &lock);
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
    if (folder_ >= 0 && ownsFolder_)
        ::close(folder_);
    folder_ = -1;
}

void TPRSafeFile::Fail(const char* what, int error) const
{
    throw FileError(what, target_, error);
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

int TPRSafeFile::Reserve(std::int64_t size)
{
    if (fd_ < 0)
        return EBADF;
    if (size <= reserved_)
        return 0;
    // Room on the disk past the end of the file, which keeps its size.
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0)
        return errno;
    reserved_ = size;
    return 0;
}

void TPRSafeFile::Truncate(std::int64_t size)
{
    if (fd_ < 0)
        Fail(kWrite, EBADF);
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        Fail(kWrite, errno);
    size_ = size;
    reserved_ = std::min(reserved_, size);  // what lay past the cut may be gone
    Seek(size);
}

void TPRSafeFile::SyncData()
{
    if (fd_ < 0)
        Fail(kWrite, EBADF);
    if (synced_)
        return;
    // The room reserved and not used goes back to the disk (a truncation to
    // the same size frees what lies past the end).
    if (reserved_ > size_)
        (void)::ftruncate(fd_, static_cast<off_t>(size_));
    // Only the complete file gets its final owner and mode, the ones of the
    // file it replaces. Giving a file away needs privileges; without them a
    // group the user belongs to is still kept. An unnamed new file was made
    // with its mode.
    if (replacing_ && ::fchown(fd_, replaced_.st_uid, replaced_.st_gid) != 0)
        (void)::fchown(fd_, static_cast<uid_t>(-1), replaced_.st_gid);
    if (!unnamed_ || replacing_)
        (void)::fchmod(fd_, mode_);
    // The data must be on the disk before the name points at it.
    if (::fsync(fd_) != 0)
        Fail(kWrite, errno);
    synced_ = true;
}

void TPRSafeFile::Flush()
{
    if (fd_ < 0 && synced_)
        return;  // flushed for an earlier name that was taken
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
    Committed(finalName_);
}

bool TPRSafeFile::CommitNew()
{
    if (CommitNewAs(finalName_))
        return true;
    Discard();
    return false;
}

bool TPRSafeFile::CommitNewAs(const std::string& name)
{
    if (unnamed_)
        return LinkUnnamed(name);
    Flush();
    int error = 0;
    if (::renameat2(folder_, temporaryName_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
            // A file system without it: a new link fails as well when the
            // name is taken; the temporary name then goes.
            error = ::linkat(folder_, temporaryName_.c_str(), folder_, name.c_str(), 0) == 0 ? 0 : errno;
            if (error == 0)
                (void)::unlinkat(folder_, temporaryName_.c_str(), 0);
            else if (error == EPERM || error == ENOTSUP || error == ENOSYS || error == EMLINK)
                error = NameExclusively(name);  // no hard links either
        }
    }
    if (error == EEXIST)
        return false;
    if (error != 0)
        Fail(kSave, error);
    Committed(name);
    return true;
}

int TPRSafeFile::NameExclusively(const std::string& name)
{
    // The name is made ours first, as an empty file that only an exclusive
    // creation makes: a writer that does the same finds it taken. The
    // complete file then replaces that empty one.
    const int placeholder =
        ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (placeholder < 0)
        return errno;
    struct stat made {};
    const bool known = ::fstat(placeholder, &made) == 0;
    ::close(placeholder);
    if (::renameat(folder_, temporaryName_.c_str(), folder_, name.c_str()) == 0)
        return 0;
    const int error = errno;
    // The empty file goes again, if it is still the one made here.
    struct stat now {};
    if (known && ::fstatat(folder_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        (void)::unlinkat(folder_, name.c_str(), 0);
    return error;
}

bool TPRSafeFile::LinkUnnamed(const std::string& name)
{
    SyncData();
    // Linking an unnamed file by its descriptor takes a privilege; its
    // entry in /proc does not, and fails as well when the name is taken.
    int error = ::linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    if (error == ENOENT || error == EPERM) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        error = ::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
    if (error == EEXIST)
        return false;
    if (error != 0)
        Fail(kSave, error);
    // The data reached the disk before the link: the file is complete
    // under its name whatever closing says.
    ::close(fd_);
    fd_ = -1;
    Committed(name);
    return true;
}

void TPRSafeFile::Committed(const std::string& name)
{
    temporaryName_.clear();
    temporary_.clear();
    ReleaseEntry(slot_);
    slot_ = nullptr;
    finalName_ = name;

    // Make the new name itself durable; a folder that cannot be synced
    // (some file systems refuse) still holds the complete file. A folder
    // saved into many times (TSafeFolder) is synced once by its owner.
    if (ownsFolder_) {
        const int dir = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
        ::close(folder_);
    }
    folder_ = -1;
}
