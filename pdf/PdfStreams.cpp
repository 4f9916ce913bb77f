/*
 * Moves bytes from the PDF writer to their destination. TPdfWriteStream gathers small writes in a
 * buffer and passes them to its sink in blocks, while the memory and file streams put them at a
 * current position that Seek can move back for overwriting. Buffered bytes reach the sink only
 * through Flush, so flush before the sink is repositioned or closed. File failures surface as
 * EFileError.
 */
#include "pdf/PdfStreams.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

int WriteFully(int fd, const char* data, std::size_t size, std::size_t& written)
{
    written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            // A signal came before any byte was taken: the same range is tried again, as the count
            // has not moved.
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// --- TPdfMemoryStream ---

void TPdfMemoryStream::Write(const char* data, std::size_t size)
{
    const auto at = static_cast<std::size_t>(position_);
    if (at == bytes_.size()) {
        bytes_.append(data, size);
    } else {
        // Seek never leaves the position past the end, so only the tail can be missing: with 10
        // bytes held, 5 written at 8 grow the string to 13 and overwrite bytes 8 and 9.
        if (at + size > bytes_.size())
            bytes_.resize(at + size);
        std::memcpy(bytes_.data() + at, data, size);
    }
    position_ += static_cast<std::int64_t>(size);
}

void TPdfMemoryStream::Seek(std::int64_t position)
{
    if (position < 0)
        position = 0;
    // Seeking past the end pads with zero bytes, as a file does.
    if (static_cast<std::size_t>(position) > bytes_.size())
        bytes_.resize(static_cast<std::size_t>(position), '\0');
    position_ = position;
}

// --- TPdfFileStream ---

namespace {

[[noreturn]] void ThrowWriteError()
{
    throw EFileError(cp1252::FromUtf8("Erreur d'écriture du flux"));
}

}  // namespace

TPdfFileStream::TPdfFileStream(const std::string& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw EFileError(FormatMessage(cp1252::FromUtf8("Impossible de créer le fichier %s"), path));
}

TPdfFileStream::~TPdfFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TPdfFileStream::Write(const char* data, std::size_t size)
{
    if (fd_ < 0)
        ThrowWriteError();
    std::size_t written = 0;
    const int error = WriteFully(fd_, data, size, written);
    // Counted before the error is raised, so that the position still matches the file offset after
    // a partial write.
    position_ += static_cast<std::int64_t>(written);
    if (error != 0)
        ThrowWriteError();
    if (position_ > size_)
        size_ = position_;
}

void TPdfFileStream::Seek(std::int64_t position)
{
    if (position < 0)
        position = 0;
    if (fd_ < 0 || ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0)
        ThrowWriteError();
    position_ = position;
}

void TPdfFileStream::Flush()
{
    if (fd_ < 0 || ::fsync(fd_) != 0)
        ThrowWriteError();
}

void TPdfFileStream::Close()
{
    if (fd_ < 0)
        return;
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    // Cleared before the throw, so that the destructor does not close the same descriptor twice.
    fd_ = -1;
    if (!synced || !closed)
        ThrowWriteError();
}

// --- TPdfWriteStream ---

TPdfWriteStream::TPdfWriteStream(TPdfByteStream& sink, std::size_t blockSize)
    : sink_(&sink), blockSize_(blockSize == 0 ? 1 : blockSize)
{
}

void TPdfWriteStream::WriteInt(std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Write(digits, static_cast<std::size_t>(result.ptr - digits));
}

void TPdfWriteStream::Clear()
{
    buffer_.clear();
    if (!sink_)
        flushed_ = 0;
}

void TPdfWriteStream::Flush()
{
    if (!sink_ || buffer_.empty())
        return;
    sink_->Write(buffer_.data(), buffer_.size());
    flushed_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.clear();
}

void TPdfWriteStream::Grow(std::size_t size)
{
    // A small file needs a small buffer; past that, one block at once, so
    // that no chain of doublings holds two large buffers in turn.
    constexpr std::size_t kSmall = std::size_t{64} * 1024;
    const std::size_t wanted = buffer_.size() + size <= kSmall ? kSmall : blockSize_;
    buffer_.reserve(std::min(wanted, blockSize_));
}

void TPdfWriteStream::WriteThrough(const char* data, std::size_t size)
{
    // Older bytes go first to keep the order. With 262144-byte blocks and 262000 bytes held, a
    // write of 200 empties the buffer and then waits in it.
    Flush();
    if (size >= blockSize_) {
        sink_->Write(data, size);
        flushed_ += static_cast<std::int64_t>(size);
    } else {
        buffer_.append(data, size);
    }
}
