#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pdf/PdfStreams.h"

namespace {

// The one write loop of the writer and the safe save: every byte goes out
// through short writes, and a failure reports its errno and what was written.
TEST(WriteFully, WritesEverythingOrReportsTheFailure)
{
    const std::string bytes(200000, 'x');  // more than a pipe takes at once
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::size_t drained = 0;
    std::size_t written = 1;
    {
        // A reader that takes the bytes in small pieces, so that the writer
        // sees short writes.
        const pid_t reader = ::fork();
        ASSERT_GE(reader, 0);
        if (reader == 0) {
            ::close(pipeEnds[1]);
            char piece[1000];
            while (::read(pipeEnds[0], piece, sizeof piece) > 0) {
            }
            ::_exit(0);
        }
        ::close(pipeEnds[0]);
        EXPECT_EQ(WriteFully(pipeEnds[1], bytes.data(), bytes.size(), written), 0);
        drained = written;
        ::close(pipeEnds[1]);
        int status = 0;
        ::waitpid(reader, &status, 0);
    }
    EXPECT_EQ(drained, bytes.size());

    if (const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC); full >= 0) {
        EXPECT_EQ(WriteFully(full, bytes.data(), 10, written), ENOSPC);
        EXPECT_EQ(written, 0u);
        ::close(full);
    }
    EXPECT_EQ(WriteFully(-1, bytes.data(), 10, written), EBADF);
    EXPECT_EQ(WriteFully(-1, bytes.data(), 0, written), 0);  // nothing to write, nothing asked of the file
}

}  // namespace
