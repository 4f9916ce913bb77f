// A FUSE file system for the tests: the folder BACKING seen at MOUNTPOINT,
// as a file system that has no hard links (link gives EPERM), no unnamed
// files (no O_TMPFILE), no rename flags (RENAME_NOREPLACE gives EINVAL) and
// no fallocate, as some network and FAT-like file systems are.
//
//   valorix-nolinkfs BACKING MOUNTPOINT READY_FD
//
// Writes one byte to READY_FD once the file system answers, then serves
// requests (in the foreground, one thread) until it is unmounted.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

int backing = -1;
int ready = -1;

/* The path inside the backing folder: "/a/b" -> "a/b", "/" -> ".". */
const char* Inside(const char* path)
{
    while (*path == '/')
        ++path;
    return *path ? path : ".";
}

int Result(int value)
{
    return value < 0 ? -errno : 0;
}

void* Init(struct fuse_conn_info* conn, struct fuse_config* config)
{
    (void)conn;
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    if (ready >= 0) {
        (void)!::write(ready, "1", 1);
        close(ready);
        ready = -1;
    }
    return nullptr;
}

int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    if (fi)
        return Result(fstat(static_cast<int>(fi->fh), st));
    return Result(fstatat(backing, Inside(path), st, AT_SYMLINK_NOFOLLOW));
}

int Access(const char* path, int mode)
{
    return Result(faccessat(backing, Inside(path), mode, AT_SYMLINK_NOFOLLOW));
}

int ReadLink(const char* path, char* buffer, size_t size)
{
    const ssize_t n = readlinkat(backing, Inside(path), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
            enum fuse_readdir_flags flags)
{
    (void)offset, (void)fi, (void)flags;
    const int fd = openat(backing, Inside(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return -errno;
    }
    for (struct dirent* e; (e = readdir(dir));) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
        if (fill(buffer, e->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)))
            break;
    }
    closedir(dir);
    return 0;
}

int MakeDir(const char* path, mode_t mode)
{
    return Result(mkdirat(backing, Inside(path), mode));
}

int Unlink(const char* path)
{
    return Result(unlinkat(backing, Inside(path), 0));
}

int RemoveDir(const char* path)
{
    return Result(unlinkat(backing, Inside(path), AT_REMOVEDIR));
}

int SymLink(const char* target, const char* path)
{
    return Result(symlinkat(target, backing, Inside(path)));
}

int Rename(const char* from, const char* to, unsigned int flags)
{
    if (flags)
        return -EINVAL;
    return Result(renameat(backing, Inside(from), backing, Inside(to)));
}

int Link(const char* from, const char* to)
{
    (void)from, (void)to;
    return -EPERM;
}

int ChangeMode(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    if (fi)
        return Result(fchmod(static_cast<int>(fi->fh), mode));
    return Result(fchmodat(backing, Inside(path), mode, 0));
}

int ChangeOwner(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi)
{
    if (fi)
        return Result(fchown(static_cast<int>(fi->fh), uid, gid));
    return Result(fchownat(backing, Inside(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int Truncate(const char* path, off_t size, struct fuse_file_info* fi)
{
    if (fi)
        return Result(ftruncate(static_cast<int>(fi->fh), size));
    const int fd = openat(backing, Inside(path), O_WRONLY);
    if (fd < 0)
        return -errno;
    const int result = Result(ftruncate(fd, size));
    close(fd);
    return result;
}

int SetTimes(const char* path, const struct timespec times[2], struct fuse_file_info* fi)
{
    if (fi)
        return Result(futimens(static_cast<int>(fi->fh), times));
    return Result(utimensat(backing, Inside(path), times, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    const int fd = openat(backing, Inside(path), fi->flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Open(const char* path, struct fuse_file_info* fi)
{
    const int fd = openat(backing, Inside(path), fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path;
    const ssize_t n = pread(static_cast<int>(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path;
    const ssize_t n = pwrite(static_cast<int>(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int StatFs(const char* path, struct statvfs* st)
{
    (void)path;
    return Result(fstatvfs(backing, st));
}

int Release(const char* path, struct fuse_file_info* fi)
{
    (void)path;
    close(static_cast<int>(fi->fh));
    return 0;
}

int Sync(const char* path, int dataOnly, struct fuse_file_info* fi)
{
    (void)path;
    return Result(dataOnly ? fdatasync(static_cast<int>(fi->fh)) : fsync(static_cast<int>(fi->fh)));
}

fuse_operations Operations()
{
    fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.readlink = ReadLink;
    ops.mkdir = MakeDir;
    ops.unlink = Unlink;
    ops.rmdir = RemoveDir;
    ops.symlink = SymLink;
    ops.rename = Rename;
    ops.link = Link;
    ops.chmod = ChangeMode;
    ops.chown = ChangeOwner;
    ops.truncate = Truncate;
    ops.open = Open;
    ops.read = Read;
    ops.write = Write;
    ops.statfs = StatFs;
    ops.release = Release;
    ops.fsync = Sync;
    ops.readdir = ReadDir;
    ops.init = Init;
    ops.access = Access;
    ops.create = Create;
    ops.utimens = SetTimes;
    return ops;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT READY_FD\n", argv[0]);
        return 2;
    }
    backing = open(argv[1], O_PATH | O_DIRECTORY);
    if (backing < 0) {
        std::perror(argv[1]);
        return 1;
    }
    ready = std::atoi(argv[3]);
    char foreground[] = "-f", oneThread[] = "-s", option[] = "-o", permissions[] = "default_permissions";
    char* args[] = {argv[0], foreground, oneThread, option, permissions, argv[2], nullptr};
    const fuse_operations operations = Operations();
    return fuse_main(6, args, &operations, nullptr);
}
