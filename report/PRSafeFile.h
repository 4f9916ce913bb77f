#pragma once
// Replacing a file safely: the bytes go into a new temporary file in the
// target's folder, which is flushed to the disk and renamed over the target
// only when complete. Until then an earlier file of that name stays as it
// was, and a failure never leaves the temporary file behind.
//
// The temporary file is private (0600) while it is written; the replacement
// gets the mode, and where the process may the owner and group, of the file
// it replaces. SIGTERM, SIGINT and SIGHUP remove it before the process dies
// (when those signals have their default action). A process killed outright
// leaves it behind; the next save into that folder removes such leftovers:
// files of this class's name pattern, owned by the same user, whose process
// is gone and which no process holds locked. Every temporary file the
// process holds is known to that cleanup, however many are written at once.

#include <cstdint>
#include <string>

#include <sys/stat.h>

#include "pdf/PdfStreams.h"

// What a failed file operation's errno means, in words a reader of the
// French messages understands (UTF-8).
std::string FileErrorReason(int error);

// How a safe file takes its name.
struct TSafeFileOptions {
    // False: the file gets its name only if no file of that name exists at
    // the moment of the rename (CommitNew), so that two writers never
    // replace each other's files.
    bool Replace = true;
    // False: a symbolic link of the target's name is replaced itself; the
    // file it points to, wherever it is, stays as it was.
    bool FollowLinks = true;
    // True, without Replace: while it is written the file has no name at
    // all (O_TMPFILE, where the file system has it), and CommitNew gives it
    // its name with one link. Nothing is left behind however the process
    // ends, and the folder is touched once instead of at the temporary
    // file's creation and again at its rename, which matters to thousands
    // of files saved at once into one folder. The file is made with its
    // final mode: nobody can open a file without a name.
    bool Unnamed = false;
};

// A folder that many files are saved into, for a program that saves
// thousands: opened once, so that each file finds it by this descriptor
// instead of by its path; swept of the leftovers of killed writers once,
// when it opens (not at every save); and synced once, by Sync, when the
// program is done, instead of after every file (each file's data still
// reach the disk before its name). Files saved through it never follow a
// symbolic link of their name.
class TSafeFolder {
public:
    // `path` is the folder ("" for the current one). Failures throw
    // EFileError naming it.
    explicit TSafeFolder(const std::string& path);
    ~TSafeFolder();
    TSafeFolder(const TSafeFolder&) = delete;
    TSafeFolder& operator=(const TSafeFolder&) = delete;

    int Descriptor() const { return fd_; }
    // The path of the file `name` of the folder, as messages show it.
    std::string PathOf(const std::string& name) const;
    // The mode a file created here now gets (the process's mask, read once).
    mode_t NewFileMode() const { return newFileMode_; }
    // Makes the names given so far durable.
    void Sync() const;

private:
    std::string path_;
    int fd_ = -1;
    mode_t newFileMode_ = 0600;
};

class TPRSafeFile final : public TPdfByteStream {
public:
    // Refuses a target that exists but is not a regular file (a folder, a
    // device), then creates the temporary file. Failures throw EFileError
    // with a French message naming `target` and the errno.
    explicit TPRSafeFile(const std::string& target, TSafeFileOptions options = {});
    // The same for the file `name` of `folder`, which must outlive this
    // object; links are never followed (options.FollowLinks is not read).
    TPRSafeFile(const TSafeFolder& folder, const std::string& name, TSafeFileOptions options);
    // Removes the temporary file unless Commit succeeded.
    ~TPRSafeFile() override;
    TPRSafeFile(const TPRSafeFile&) = delete;
    TPRSafeFile& operator=(const TPRSafeFile&) = delete;

    using TPdfByteStream::Write;
    void Write(const char* data, std::size_t size) override;
    void Seek(std::int64_t position) override;
    std::int64_t Position() const override { return position_; }
    std::int64_t Size() const override { return size_; }

    // Keeps room for the file to grow to `size` bytes on the disk, so that
    // writes up to it cannot fail for a full disk; the room not used is
    // given back when the file is committed. Returns 0, or the errno
    // (ENOSPC; EOPNOTSUPP where the file system cannot reserve room).
    int Reserve(std::int64_t size);
    // Cuts the file to `size` bytes and writes on from there.
    void Truncate(std::int64_t size);

    // Flushes and closes the temporary file and renames it over the target.
    // Without TSafeFileOptions::Replace, as CommitNew, failing when the name
    // is taken.
    void Commit();
    // Flushes and closes the temporary file and gives it the target's name
    // if no file has it (renameat2 with RENAME_NOREPLACE; where the file
    // system lacks it, a new hard link then unlink; where it has no hard
    // links either, the name created exclusively, then the file renamed
    // onto it). False when a file has the name: the temporary file is then
    // removed and nothing else changes.
    bool CommitNew();
    // The same with `name`, in the target's folder, in place of the
    // target's name; when it is taken, the file stays uncommitted so that
    // another name may be tried.
    bool CommitNewAs(const std::string& name);

    const std::string& Target() const { return target_; }
    // The temporary file while it exists, else empty (also for an unnamed one).
    const std::string& TemporaryPath() const { return temporary_; }

private:
    [[noreturn]] void Fail(const char* what, int error) const;
    void CreateTemporary(const std::string& folderPath);
    void Discard() noexcept;
    void SyncData();
    void Flush();
    bool LinkUnnamed(const std::string& name);
    int NameExclusively(const std::string& name);
    void Committed(const std::string& name);

    std::string target_;     // as the caller named it, for the messages
    std::string final_;      // the path renamed onto (symbolic links followed)
    std::string finalName_;  // its last component, in folder_
    std::string temporary_;
    std::string temporaryName_;  // in folder_
    int folder_ = -1;            // the folder of both names (O_PATH)
    bool ownsFolder_ = true;     // false: a TSafeFolder's, neither closed nor synced here
    int fd_ = -1;
    struct TTemporaryEntry* slot_ = nullptr;  // lets a signal remove the temporary file
    TSafeFileOptions options_;
    bool replacing_ = false;
    bool unnamed_ = false;     // the file is an O_TMPFILE, without a name until CommitNew
    bool synced_ = false;      // its data are on the disk
    struct stat replaced_ {};  // the file replaced, when replacing_
    mode_t mode_ = 0600;       // given to the file at Commit
    std::int64_t reserved_ = 0;
    std::int64_t position_ = 0;
    std::int64_t size_ = 0;
};
