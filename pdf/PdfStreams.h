#pragma once
// Byte streams of the PDF writer: the growable buffer that objects write into,
// and the seekable destinations a document is saved to (memory and file).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// A seekable destination for bytes. Writing at a position inside the stream
// overwrites, writing at its end extends it; nothing ever shortens it.
class TPdfByteStream {
public:
    virtual ~TPdfByteStream() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual void Seek(std::int64_t position) = 0;
    virtual std::int64_t Position() const = 0;
    virtual std::int64_t Size() const = 0;

    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
};

// Writes all `size` bytes to the open file `fd`, going on after short writes
// and interrupted calls. Returns 0, or the errno of the failure; a write that
// takes no byte at all counts as EIO, since trying again would loop forever.
// `written` receives the number of bytes that did reach the file.
int WriteFully(int fd, const char* data, std::size_t size, std::size_t& written);

// A byte stream held in memory.
class TPdfMemoryStream final : public TPdfByteStream {
public:
    using TPdfByteStream::Write;
    void Write(const char* data, std::size_t size) override;
    void Seek(std::int64_t position) override;
    std::int64_t Position() const override { return position_; }
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

    const std::string& Bytes() const { return bytes_; }
    // Room for that many bytes, so that a file of about that size is
    // written without growing its buffer again and again.
    void Reserve(std::size_t size) { bytes_.reserve(size); }
    // Hands the bytes over without a copy; the stream starts again empty.
    std::string Take()
    {
        std::string bytes = std::move(bytes_);
        bytes_.clear();
        position_ = 0;
        return bytes;
    }

private:
    std::string bytes_;
    std::int64_t position_ = 0;
};

// A file opened for writing; an existing file of that name is replaced.
// Failures raise EFileError. The destructor closes the file quietly; call
// Close() to learn whether the last bytes reached the disk.
class TPdfFileStream final : public TPdfByteStream {
public:
    explicit TPdfFileStream(const std::string& path);
    ~TPdfFileStream() override;
    TPdfFileStream(const TPdfFileStream&) = delete;
    TPdfFileStream& operator=(const TPdfFileStream&) = delete;

    using TPdfByteStream::Write;
    void Write(const char* data, std::size_t size) override;
    void Seek(std::int64_t position) override;
    std::int64_t Position() const override { return position_; }
    std::int64_t Size() const override { return size_; }

    // Forces the written bytes to the disk.
    void Flush();
    // Flushes and closes; later writes fail.
    void Close();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::int64_t position_ = 0;
    std::int64_t size_ = 0;
};

// The growable byte buffer that PDF objects are written into. Position()
// counts every byte written so far. With a sink, the buffer is handed on to
// the sink in large blocks (and very large writes go straight through), so
// a whole file never has to sit in memory twice.
class TPdfWriteStream {
public:
    TPdfWriteStream() = default;
    // `sink` is not owned and must outlive the buffer's last Flush().
    explicit TPdfWriteStream(TPdfByteStream& sink, std::size_t blockSize = std::size_t{256} << 10);
    TPdfWriteStream(const TPdfWriteStream&) = delete;
    TPdfWriteStream& operator=(const TPdfWriteStream&) = delete;

    void Write(const char* data, std::size_t size)
    {
        if (sink_) {
            if (buffer_.size() + size > blockSize_) {
                WriteThrough(data, size);
                return;
            }
            if (buffer_.size() + size > buffer_.capacity())
                Grow(size);
        }
        buffer_.append(data, size);
    }
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    void Put(char c)
    {
        if (sink_ && buffer_.size() + 1 > blockSize_)
            Flush();
        buffer_.push_back(c);
    }
    // A signed decimal integer.
    void WriteInt(std::int64_t value);

    std::int64_t Position() const { return flushed_ + static_cast<std::int64_t>(buffer_.size()); }
    // The bytes not yet handed to a sink: all of them when there is none.
    const std::string& Bytes() const { return buffer_; }
    std::size_t Size() const { return buffer_.size(); }
    bool Empty() const { return buffer_.empty(); }
    void Reserve(std::size_t size) { buffer_.reserve(size); }
    // Gives back the room reserved beyond the bytes held, when it is worth a copy.
    void ShrinkToFit()
    {
        if (buffer_.capacity() - buffer_.size() > buffer_.size() / 8 + 64)
            buffer_.shrink_to_fit();
    }
    // Drops the buffered bytes (and, for a buffer without sink, starts again at 0).
    void Clear();
    // Hands the buffered bytes to the sink; nothing without one.
    void Flush();

private:
    void WriteThrough(const char* data, std::size_t size);
    // Makes room for `size` more bytes, never past one block.
    void Grow(std::size_t size);

    std::string buffer_;
    TPdfByteStream* sink_ = nullptr;
    std::size_t blockSize_ = 0;
    std::int64_t flushed_ = 0;
};
