#pragma once
// Reads comma- or semicolon-separated text as spreadsheets write it: fields
// in double quotes may hold separators, line breaks and doubled quotes
// (RFC 4180); lines end with CR LF, LF or CR; a UTF-8 byte order mark at the
// start is skipped. The reader streams: it holds one record at a time, and
// a record longer than kMaxRecordBytes (every byte counted: separators,
// quotes and line breaks inside quotes too) keeps no fields, so that memory
// stays bounded whatever the input, a line of nothing but separators too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TCsvRecord {
    std::vector<std::string> Fields;  // the bytes of each field, quotes taken away
    long Line = 0;                    // the line the record begins on, counted from 1
    long Lines = 0;                   // the lines it takes (more than 1 with line breaks in quotes)
    std::int64_t End = 0;             // bytes of the input read up to the end of the record
    bool Unterminated = false;        // a quoted field ran to the end of the input
    bool TooLong = false;             // over kMaxRecordBytes, every byte counted: Fields is empty
};

class TCsvReader {
public:
    // Fills `buffer` with up to `size` bytes; returns the count, 0 at the end
    // of the input, -1 on an error (errno tells which).
    using TSource = std::function<long(char* buffer, std::size_t size)>;

    static constexpr std::size_t kMaxRecordBytes = std::size_t{64} * 1024;

    explicit TCsvReader(TSource source);

    // The first record. The separator is whichever of ';' and ',' the header
    // holds more often outside quotes (';' when as often). Returns false when
    // the input is empty.
    bool ReadHeader(TCsvRecord& header);
    // The next record, read with the header's separator; false at the end.
    bool Next(TCsvRecord& record);

    char Separator() const { return separator_; }
    bool HadByteOrderMark() const { return bom_; }
    // The errno of a read that failed (the input then ends there), else 0.
    int Error() const { return error_; }

private:
    int Take();  // the next byte, or -1 at the end
    int Peek();
    bool Fill();
    bool ParseRecord(TCsvRecord& record);

    TSource source_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, len_ = 0;
    bool end_ = false;
    int error_ = 0;
    bool bom_ = false;
    char separator_ = ';';
    long line_ = 1;
    std::int64_t offset_ = 0;
};
