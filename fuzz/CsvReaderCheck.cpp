/*
 * Runs fuzz input through the CSV reader and returns an empty text when every check holds, else a
 * message naming the first that failed. The input is read once in blocks as large as the reader
 * asks for, then again in small pieces, and the records must be the same. The records of the first
 * reading are then tested for limits and growing positions. Last, their fields are written out as
 * quoted CSV and read back, which must give the same fields.
 */
#include "fuzz/CsvReaderCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/cli/CsvReader.h"

namespace fuzzcheck {
namespace {

struct TRead {
    // Stays so when no header can be read; the round trip then uses it.
    char Separator = ';';
    std::vector<TCsvRecord> Records;  // the header first
};

// The chunk must be at least 1: the callback returns 0 once the input is used up, and a chunk of 0
// would end the reading at the start.
TRead ReadAll(std::string_view input, std::size_t chunk)
{
    std::size_t at = 0;
    TCsvReader reader([&](char* buffer, std::size_t size) -> long {
        const std::size_t n = std::min({size, chunk, input.size() - at});
        std::memcpy(buffer, input.data() + at, n);
        at += n;
        return static_cast<long>(n);
    });
    TRead read;
    TCsvRecord record;
    if (!reader.ReadHeader(record))
        return read;
    read.Separator = reader.Separator();
    // The header is already in record, so it is stored before the first call of Next.
    do
        read.Records.push_back(record);
    while (reader.Next(record));
    return read;
}

bool Same(const TCsvRecord& a, const TCsvRecord& b)
{
    return a.Fields == b.Fields && a.Line == b.Line && a.Lines == b.Lines && a.End == b.End &&
           a.Unterminated == b.Unterminated && a.TooLong == b.TooLong;
}

// Doubles the quotes inside, so a"b becomes "a""b", and separators or line breaks in the field
// stay data.
std::string Quoted(const std::string& field)
{
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

}  // namespace

std::string CheckCsvReader(std::string_view input)
{
    if (input.empty())
        return {};
    // The first byte sets the piece size, from 1 to 64, and is not part of the CSV: a byte of 200
    // gives 1 + 200 % 64 = 9.
    const std::size_t chunk = 1 + static_cast<unsigned char>(input[0]) % 64;
    input.remove_prefix(1);

    // The added 1 keeps the chunk above zero when nothing is left after the first byte.
    const TRead whole = ReadAll(input, input.size() + 1);
    // Pieces of one byte put a block border between every two bytes, within line ends and doubled
    // quotes too.
    for (const std::size_t size : {chunk, std::size_t{1}}) {
        const TRead pieces = ReadAll(input, size);
        if (pieces.Separator != whole.Separator || pieces.Records.size() != whole.Records.size())
            return "chunked reads give other records";
        for (std::size_t i = 0; i < whole.Records.size(); ++i)
            if (!Same(pieces.Records[i], whole.Records[i]))
                return "chunked reads give another record " + std::to_string(i);
    }

    long line = 0;
    std::int64_t end = 0;
    for (const TCsvRecord& record : whole.Records) {
        // One is counted for each field, though the last has no separator after it, hence the
        // limit plus one: ab;c counts 5 for 4 bytes.
        std::size_t bytes = 0;
        for (const std::string& field : record.Fields)
            bytes += field.size() + 1;
        if (bytes > TCsvReader::kMaxRecordBytes + 1)
            return "a record keeps more than the limit";
        if (record.TooLong && !record.Fields.empty())
            return "a record over the limit keeps fields";
        if (!record.TooLong && record.Fields.empty())
            return "a record without a field";
        // Starting from 0, this also asks the first record for a line and an end offset of at
        // least 1.
        if (record.Line <= line || record.End <= end || record.End > static_cast<std::int64_t>(input.size()))
            return "lines or offsets do not grow";
        if (record.Lines < 1)
            return "a record on no line";
        line = record.Line;
        end = record.End;
    }

    // The fields written back, each in quotes, under a header that makes
    // the same separator, read back the same.
    const char sep = whole.Separator;
    std::string text = std::string("a") + sep + "b\r\n";
    // Points into whole.Records, which must not change until the last comparison.
    std::vector<const TCsvRecord*> kept;
    for (const TCsvRecord& record : whole.Records) {
        if (record.TooLong || record.Unterminated)
            continue;
        std::string row;
        for (std::size_t i = 0; i < record.Fields.size(); ++i)
            row += (i ? std::string(1, sep) : std::string()) + Quoted(record.Fields[i]);
        // Quoting lengthens a row, so a record that was within the limit may now pass it; the 2 is
        // for the line end.
        if (row.size() + 2 > TCsvReader::kMaxRecordBytes)
            continue;
        text += row + "\r\n";
        kept.push_back(&record);
    }
    const TRead again = ReadAll(text, chunk);
    // One more than kept, for the header made above; it also shifts the index by one below.
    if (again.Separator != sep || again.Records.size() != kept.size() + 1)
        return "the quoted round trip gives other records";
    // Only the fields are compared, since quoting and left-out records move the lines and offsets.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (again.Records[i + 1].Fields != kept[i]->Fields)
            return "the quoted round trip changes record " + std::to_string(i);
    return {};
}

}  // namespace fuzzcheck
