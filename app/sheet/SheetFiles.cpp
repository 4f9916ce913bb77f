/*
 * Saves finished sheets in bulk and decides whether a file already on disk is the same sheet.
 * SaveBatchSheet writes through TPRSafeFile and, when the name is occupied, asks SameSheet, which
 * reads that file and hands both byte strings to the caller's rule. SameSheetBytes, the default
 * rule, walks them in step and skips the marks of the writing time that MomentAt finds.
 * PrepareManySheets comes before the saves, SyncSheetFolder after them.
 */
#include "app/sheet/SheetFiles.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pdf/PdfRegistry.h"
#include "report/PRSafeFile.h"

void PrepareManySheets(const QByteArray& folder)
{
    RegisterPdfClasses();
    TPRSafeFile::SaveManyFiles();
    TPRSafeFile::SweepFolder(folder.toStdString());
}

void SyncSheetFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

TBatchSave SaveBatchSheet(const QByteArray& path, std::string_view bytes, bool replace, TSameWriting same)
{
    const std::string target = path.toStdString();
    if (!replace) {
        // Mostly a re-run: nothing to write when the sheet is there.
        struct stat st {};
        // lstat sees a symbolic link itself, so even a dangling one occupies the name; SameSheet
        // then refuses to open it and the result is Taken.
        if (::lstat(target.c_str(), &st) == 0)
            return SameSheet(path, bytes, same) ? TBatchSave::Same : TBatchSave::Taken;
    }
    TSafeFileOptions options;
    options.Replace = replace;
    options.FollowLinks = false;
    options.Unnamed = true;
    TPRSafeFile file(target, options);
    file.Write(bytes.data(), bytes.size());
    if (replace) {
        file.Commit();
        return TBatchSave::Saved;
    }
    // The name may have been taken since the lstat above, so this call's result decides.
    if (file.CommitNew())
        return TBatchSave::Saved;
    // Another writer took the name meanwhile.
    return SameSheet(path, bytes, same) ? TBatchSave::Same : TBatchSave::Taken;
}

namespace {

// The length of a date literal "(D:...)" at `at`, or 0.
std::size_t DateAt(std::string_view text, std::size_t at)
{
    if (text.substr(at, 3) != "(D:")
        return 0;
    // The whole mark may be at most 32 characters long; "(D:20250102)" gives 12.
    for (std::size_t k = at + 3; k < text.size() && k < at + 32; ++k) {
        const char c = text[k];
        if (c == ')')
            return k + 1 - at;
        if (!((c >= '0' && c <= '9') || c == 'Z' || c == '+' || c == '-' || c == '\''))
            return 0;
    }
    return 0;
}

// The length at `at` of `open`, a short text of `allowed` characters and
// `close`, or 0.
std::size_t BetweenAt(std::string_view text, std::size_t at, std::string_view open, std::string_view close,
                      std::string_view allowed, std::size_t longest)
{
    if (text.substr(at, open.size()) != open)
        return 0;
    // The closing text is tested before the character, since its "<" or "]" need not be in
    // `allowed`.
    for (std::size_t k = at + open.size(); k < text.size() && k <= at + open.size() + longest; ++k) {
        if (text.substr(k, close.size()) == close)
            return k + close.size() - at;
        if (allowed.find(text[k]) == std::string_view::npos)
            return 0;
    }
    return 0;
}

// The length of a mark of the moment of writing at `at`, or 0: a date
// literal, and in an archival sheet the metadata's dates and the document
// ID, which is made from them.
std::size_t MomentAt(std::string_view text, std::size_t at)
{
    constexpr std::string_view kXmpDate = "0123456789-:TZ+";
    // Each mark begins with one of these three characters, so other bytes skip the searches; a new
    // kind of mark must pass here too.
    if (at >= text.size() || (text[at] != '(' && text[at] != '<' && text[at] != '/'))
        return 0;
    if (const std::size_t n = DateAt(text, at))
        return n;
    if (const std::size_t n = BetweenAt(text, at, "<xmp:CreateDate>", "</xmp:CreateDate>", kXmpDate, 32))
        return n;
    if (const std::size_t n = BetweenAt(text, at, "<xmp:ModifyDate>", "</xmp:ModifyDate>", kXmpDate, 32))
        return n;
    return BetweenAt(text, at, "/ID [", "]", "0123456789ABCDEFabcdef<> ", 80);
}

}  // namespace

bool SameSheet(const QByteArray& file, std::string_view bytes, TSameWriting same)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the fstat check then
    // rejects it.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    std::string held;
    bool readable =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) == bytes.size();
    if (readable) {
        held.resize(bytes.size());
        std::size_t got = 0;
        // A read may return less than asked. If the file ends early, having shrunk since fstat,
        // `got` stays short and the answer is no.
        while (got < held.size()) {
            const ssize_t n = ::read(fd, held.data() + got, held.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        readable = got == held.size();
    }
    ::close(fd);
    return readable && same(held, bytes);
}

bool SameSheetBytes(std::string_view held, std::string_view bytes)
{
    if (held.size() != bytes.size())
        return false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t moment = MomentAt(bytes, i);
        // Both sides need a mark of equal length at the same offset; otherwise the bytes are
        // compared singly and the first difference decides.
        if (moment > 0 && MomentAt(held, i) == moment) {
            i += moment;
            continue;
        }
        if (bytes[i] != held[i])
            return false;
        ++i;
    }
    return true;
}

QString FileErrorText(int error)
{
    return QString::fromStdString(FileErrorReason(error));
}
