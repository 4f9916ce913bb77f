#include "app/cli/CsvReader.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

constexpr std::size_t kChunk = std::size_t{64} * 1024;

}  // namespace

TCsvReader::TCsvReader(TSource source) : source_(std::move(source)), buffer_(kChunk) {}

bool TCsvReader::Fill()
{
    if (end_)
        return false;
    if (pos_ > 0) {
        // Keep what is not read yet at the front.
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(len_), buffer_.begin());
        len_ -= pos_;
        pos_ = 0;
    }
    if (len_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    const long n = source_(buffer_.data() + len_, buffer_.size() - len_);
    if (n <= 0) {
        if (n < 0)
            error_ = errno ? errno : EIO;
        end_ = true;
        return false;
    }
    len_ += static_cast<std::size_t>(n);
    return true;
}

int TCsvReader::Peek()
{
    if (pos_ == len_ && !Fill())
        return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

int TCsvReader::Take()
{
    const int c = Peek();
    if (c >= 0) {
        ++pos_;
        ++offset_;
    }
    return c;
}

bool TCsvReader::ReadHeader(TCsvRecord& header)
{
    while (len_ - pos_ < 3 && Fill()) {
    }
    if (len_ - pos_ >= 3 && buffer_[pos_] == '\xEF' && buffer_[pos_ + 1] == '\xBB' &&
        buffer_[pos_ + 2] == '\xBF') {
        bom_ = true;
        pos_ += 3;
        offset_ += 3;
    }
    // Look ahead over the header's first line (line breaks inside quotes
    // belong to it), counting the two separators outside quotes; the bytes
    // stay in the buffer and are then read as a record.
    std::size_t semicolons = 0, commas = 0;
    bool quoted = false;
    for (std::size_t k = 0;; ++k) {  // k counts from pos_, which Fill may move
        if (pos_ + k == len_ && (k > kMaxRecordBytes || !Fill()))
            break;
        const char c = buffer_[pos_ + k];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == ',')
            ++commas;
    }
    separator_ = commas > semicolons ? ',' : ';';
    return ParseRecord(header);
}

bool TCsvReader::Next(TCsvRecord& record)
{
    return ParseRecord(record);
}

bool TCsvReader::ParseRecord(TCsvRecord& record)
{
    record.Fields.clear();
    record.Line = line_;
    record.Unterminated = false;
    record.TooLong = false;

    enum { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted } state = kFieldStart;
    std::string field;
    std::size_t size = 0;
    bool any = false;
    const auto keep = [&](char c) {
        if (!record.TooLong)
            field += c;
    };
    const auto endField = [&] {
        if (!record.TooLong)
            record.Fields.push_back(std::move(field));
        field.clear();
    };
    for (;;) {
        const int c = Take();
        if (c < 0) {
            if (!any)
                return false;
            record.Unterminated = state == kQuoted;
            endField();
            break;
        }
        any = true;
        // Every byte counts, so that neither separators nor quotes can make
        // a record of many empty fields.
        if (++size > kMaxRecordBytes && !record.TooLong) {
            record.TooLong = true;
            record.Fields.clear();
            field.clear();
        }
        const char ch = static_cast<char>(c);
        const bool lineEnd = ch == '\n' || ch == '\r';
        if (state == kQuoted) {
            if (ch == '"') {
                state = kQuoteInQuoted;
                continue;
            }
            // A line break inside quotes is part of the field, as written.
            if (ch == '\n' || (ch == '\r' && Peek() != '\n'))
                ++line_;
            keep(ch);
            continue;
        }
        if (state == kQuoteInQuoted && ch == '"') {
            keep('"');
            state = kQuoted;
            continue;
        }
        if (ch == separator_) {
            endField();
            state = kFieldStart;
            continue;
        }
        if (lineEnd) {
            if (ch == '\r' && Peek() == '\n')
                Take();
            ++line_;
            endField();
            break;
        }
        if (state == kFieldStart && ch == '"') {
            state = kQuoted;
            continue;
        }
        // A quote inside an unquoted field, or text after a closing quote,
        // is kept as it stands.
        keep(ch);
        state = kUnquoted;
    }
    if (record.TooLong)
        record.Fields.clear();
    record.End = offset_;
    record.Lines = std::max(1L, line_ - record.Line);
    return true;
}
