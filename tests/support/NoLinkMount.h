#pragma once
// A folder seen through a file system without hard links, unnamed files or
// rename flags (tests/support/NoLinkFs.cpp), mounted for one test and
// unmounted after it. Needs root and the FUSE helper, which the build makes
// when libfuse3 is installed; Why() says what is missing otherwise.

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class TNoLinkMount {
public:
    TNoLinkMount(const std::string& backing, const std::string& at) : at_(at)
    {
#ifndef VALORIX_NOLINKFS
        why_ = "needs the FUSE helper valorix-nolinkfs (package libfuse3-dev)";
        (void)backing;
#else
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            why_ = "needs root and /dev/fuse to mount a file system without hard links";
            return;
        }
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(pipe[1], 3);
            const char* program = VALORIX_NOLINKFS;
            ::execl(program, program, backing.c_str(), at.c_str(), "3", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe[1]);
        // The helper writes its byte once the mount answers; at its end
        // (a refused mount) the pipe just closes.
        char byte = 0;
        ssize_t n;
        while ((n = ::read(pipe[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        ::close(pipe[0]);
        mounted_ = n == 1;
        if (!mounted_)
            why_ = "the FUSE file system could not be mounted here";
#endif
    }
    ~TNoLinkMount()
    {
        if (child_ <= 0)
            return;
        if (!mounted_ || ::umount2(at_.c_str(), 0) != 0) {
            (void)::umount2(at_.c_str(), MNT_DETACH);
            ::kill(child_, SIGTERM);
        }
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    TNoLinkMount(const TNoLinkMount&) = delete;
    TNoLinkMount& operator=(const TNoLinkMount&) = delete;

    bool Mounted() const
    {
        return mounted_;
    }
    const std::string& Why() const
    {
        return why_;
    }

private:
    std::string at_;
    std::string why_;
    pid_t child_ = -1;
    bool mounted_ = false;
};

}  // namespace testsupport
