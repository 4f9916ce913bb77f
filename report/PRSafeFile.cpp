#include "report/PRSafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

// What went wrong, in words a reader of the French messages understands.
std::string Reason(int error)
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
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
    std::string suffix(8, 'x');
    for (char& c : suffix)
        c = kChars[pick(generator)];
    return suffix;
}

constexpr const char* kCreate = "Impossible de créer le fichier %s";
constexpr const char* kWrite = "Impossible d'écrire le fichier %s";
constexpr const char* kReplace = "Impossible de remplacer le fichier %s";
constexpr const char* kSave = "Impossible d'enregistrer le fichier %s";

}  // namespace

TPRSafeFile::TPRSafeFile(const std::string& target) : target_(target), final_(target)
{
    namespace fs = std::filesystem;
    if (target.empty())
        throw FileError(kCreate, target, "aucun nom de fichier");

    bool replacing = false;
    mode_t mode = 0;
    struct stat st{};
    if (::stat(target.c_str(), &st) == 0) {
        // Never rename over a folder or a device: the user meant a file.
        if (S_ISDIR(st.st_mode))
            throw FileError(kSave, target, "ce nom désigne un dossier");
        if (!S_ISREG(st.st_mode))
            throw FileError(kSave, target, "ce n'est pas un fichier ordinaire");
        // A file its owner made read-only stays refused, as writing it in
        // place would be; renaming over it would not ask.
        if (::access(target.c_str(), W_OK) != 0)
            throw FileError(kCreate, target, Reason(errno));
        replacing = true;
        mode = st.st_mode & 07777;
        // Through a symbolic link the file it points to is replaced, not the link.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            final_ = real;
            std::free(real);
        }
    } else if (errno != ENOENT) {
        throw FileError(kCreate, target, Reason(errno));
    }

    const fs::path finalPath(final_);
    const std::string base = finalPath.filename().string();
    if (base.empty() || base == "." || base == "..")
        throw FileError(kSave, target, "ce nom désigne un dossier");
    const fs::path folder = finalPath.has_parent_path() ? finalPath.parent_path() : fs::path(".");

    // A hidden name of bounded length next to the target, so that the final
    // rename stays within one file system.
    const std::string stem = "." + base.substr(0, 200) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = (folder / (stem + RandomSuffix() + ".tmp")).string();
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
            break;
        }
        if (errno != EEXIST)
            throw FileError(kCreate, target, Reason(errno));
    }
    if (fd_ < 0)
        throw FileError(kCreate, target, Reason(EEXIST));
    // The replacement keeps the permissions of the file it replaces.
    if (replacing)
        (void)::fchmod(fd_, mode);
}

TPRSafeFile::~TPRSafeFile() { Discard(); }

void TPRSafeFile::Discard() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void TPRSafeFile::Fail(const char* what, int error) const { throw FileError(what, target_, Reason(error)); }

void TPRSafeFile::Write(const char* data, std::size_t size)
{
    if (fd_ < 0)
        Fail(kWrite, EBADF);
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(kWrite, errno);
        }
        if (n == 0)
            Fail(kWrite, EIO);
        data += n;
        size -= static_cast<std::size_t>(n);
        position_ += n;
    }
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

void TPRSafeFile::Commit()
{
    if (fd_ < 0)
        Fail(kWrite, EBADF);
    // The data must be on the disk before the name points at it.
    if (::fsync(fd_) != 0)
        Fail(kWrite, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail(kWrite, errno);
    if (::rename(temporary_.c_str(), final_.c_str()) != 0)
        Fail(kReplace, errno);
    temporary_.clear();

    // Make the new name itself durable; a folder that cannot be synced
    // (some file systems refuse) still holds the complete file.
    const std::filesystem::path finalPath(final_);
    const std::string folder = finalPath.has_parent_path() ? finalPath.parent_path().string() : ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}
