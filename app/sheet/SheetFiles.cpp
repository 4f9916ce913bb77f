#include "app/sheet/SheetFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pdf/PdfFormat.h"
#include "report/PRSafeFile.h"

TSheetFolder::TSheetFolder(const QByteArray& path)
    : folder_(std::make_unique<TSafeFolder>(path.toStdString()))
{
}

TSheetFolder::~TSheetFolder() = default;

QByteArray TSheetFolder::PathOf(const QByteArray& name) const
{
    return QByteArray::fromStdString(folder_->PathOf(name.toStdString()));
}

THeldFile TSheetFolder::Read(const QByteArray& name, std::string& bytes) const
{
    const int fd =
        ::openat(folder_->Descriptor(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? THeldFile::Absent : THeldFile::Other;
    struct stat st {};
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (whole) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        // A file that grew meanwhile is no file of a whole sheet either.
        char more = 0;
        whole = got == bytes.size() && ::read(fd, &more, 1) == 0;
    }
    ::close(fd);
    return whole ? THeldFile::Regular : THeldFile::Other;
}

TBatchSave TSheetFolder::Save(const QByteArray& name, std::string_view bytes, bool replace) const
{
    TSafeFileOptions options;
    options.Replace = replace;
    options.Unnamed = true;
    TPRSafeFile file(*folder_, name.toStdString(), options);
    file.Write(bytes.data(), bytes.size());
    if (replace) {
        file.Commit();
        return TBatchSave::Saved;
    }
    if (file.CommitNew())
        return TBatchSave::Saved;
    // Another writer took the name meanwhile: perhaps with the same bytes.
    std::string held;
    return Read(name, held) == THeldFile::Regular && held == bytes ? TBatchSave::Same : TBatchSave::Taken;
}

void TSheetFolder::Remove(const QByteArray& name) const
{
    (void)::unlinkat(folder_->Descriptor(), name.constData(), 0);
}

void TSheetFolder::Sync() const
{
    folder_->Sync();
}

bool SheetWritingTime(std::string_view pdf, TWritingTime& time)
{
    constexpr std::string_view kCreated = "/CreationDate (";
    const std::size_t at = pdf.find(kCreated);
    if (at == std::string_view::npos)
        return false;
    const std::string_view rest = pdf.substr(at + kCreated.size());
    const std::size_t end = rest.find(')');  // npos when there is none
    return end <= 32 && ReadDateString(rest.substr(0, end), time);
}

QString FileErrorText(int error)
{
    return QString::fromStdString(FileErrorReason(error));
}
