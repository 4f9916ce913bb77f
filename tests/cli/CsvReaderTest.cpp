/*
 * Runs TCsvReader over inputs held in memory and compares separator, byte order mark, rows and
 * line numbers with a table. The reader pulls its bytes through a callback that returns the count
 * it wrote, 0 at the end, or -1 with errno set on failure. ReadHeader comes first, then Next gives
 * one record a call until it returns false.
 */
#include "app/cli/CsvReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The line is the one on which the record starts, counted from 1. The flags default to false so
// that ordinary cases can leave them out.
struct Row {
    std::vector<std::string> fields;
    long line;
    bool unterminated = false;
    bool tooLong = false;
};

struct Read {
    char separator = 0;
    bool bom = false;
    std::vector<Row> rows;  // the header first
};

// Reads `input` handing the reader at most `chunk` bytes at a time.
Read ReadAll(const std::string& input, std::size_t chunk)
{
    std::size_t at = 0;
    TCsvReader reader([&](char* buffer, std::size_t size) -> long {
        // The least of the reader's room, the test's limit and what is left; it becomes 0 at the
        // end of the input.
        const std::size_t n = std::min({size, chunk, input.size() - at});
        std::memcpy(buffer, input.data() + at, n);
        at += n;
        return static_cast<long>(n);
    });
    Read read;
    TCsvRecord record;
    // An empty input leaves rows empty and the separator at 0.
    if (!reader.ReadHeader(record))
        return read;
    // The header is already in record, so it is stored before the first Next fills it again.
    do
        read.rows.push_back({record.Fields, record.Line, record.Unterminated, record.TooLong});
    while (reader.Next(record));
    read.separator = reader.Separator();
    read.bom = reader.HadByteOrderMark();
    return read;
}

struct Case {
    const char* name;
    std::string input;
    char separator;
    std::vector<Row> rows;
    bool bom = false;
};

TEST(CsvReader, ReadsWhatSpreadsheetsWrite)
{
    const std::string longRow(TCsvReader::kMaxRecordBytes + 1, 'x');
    const std::string separators(TCsvReader::kMaxRecordBytes + 1, ';');
    // Quotes and separators count too: 21846 fields of `"";` are 65,538 bytes.
    std::string quotes;
    // The last i still has i * 3 within the limit, and its own three bytes take the row past it.
    for (std::size_t i = 0; i * 3 <= TCsvReader::kMaxRecordBytes; ++i)
        quotes += "\"\";";
    const std::vector<Case> cases = {
        {"semicolons, CR LF", "a;b\r\n1;2\r\n", ';', {{{"a", "b"}, 1}, {{"1", "2"}, 2}}},
        {"commas, no last line end", "a,b\n1,2", ',', {{{"a", "b"}, 1}, {{"1", "2"}, 2}}},
        {"as many of both: semicolon", "a,b;c\n", ';', {{{"a,b", "c"}, 1}}},
        {"separators in quotes are not counted", "\"x;y;z\",b,c\n", ',', {{{"x;y;z", "b", "c"}, 1}}},
        {"byte order mark", "\xEF\xBB\xBFnom;ct\n", ';', {{{"nom", "ct"}, 1}}, true},
        {"quotes, doubled quotes and a line break in a field",
         "h\n\"a \"\"b\"\";\r\nc\";d\nnext\n",
         ';',
         {{{"h"}, 1}, {{"a \"b\";\r\nc", "d"}, 2}, {{"next"}, 4}}},
        {"lone CR line ends", "h\rx\ry", ';', {{{"h"}, 1}, {{"x"}, 2}, {{"y"}, 3}}},
        {"empty fields", "a;b;c\n1;;\n\n", ';', {{{"a", "b", "c"}, 1}, {{"1", "", ""}, 2}, {{""}, 3}}},
        {"a stray quote stays, text after a closing quote follows it",
         "h\nab\"c;\"ab\"c\n",
         ';',
         {{{"h"}, 1}, {{"ab\"c", "abc"}, 2}}},
        {"a quote left open runs to the end", "h\n\"abc\ndef", ';', {{{"h"}, 1}, {{"abc\ndef"}, 2, true}}},
        {"a row too long keeps no fields",
         "h\n" + longRow + "\nok\n",
         ';',
         {{{"h"}, 1}, {{}, 2, false, true}, {{"ok"}, 3}}},
        {"a row of separators only is too long",
         "h\n" + separators + "\nok\n",
         ';',
         {{{"h"}, 1}, {{}, 2, false, true}, {{"ok"}, 3}}},
        {"a row of empty quoted fields is too long",
         "h\n" + quotes + "\nok\n",
         ';',
         {{{"h"}, 1}, {{}, 2, false, true}, {{"ok"}, 3}}},
        {"a header of separators only is too long",
         separators + "\nok\n",
         ';',
         {{{}, 1, false, true}, {{"ok"}, 2}}},
    };
    // One byte at a time splits CR LF, the byte order mark and doubled quotes between reads, so
    // the reader has to carry its state across them.
    for (const Case& c : cases)
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(c.name) + ", read " + std::to_string(chunk) + " bytes at a time");
            const Read read = ReadAll(c.input, chunk);
            EXPECT_EQ(read.separator, c.separator);
            EXPECT_EQ(read.bom, c.bom);
            ASSERT_EQ(read.rows.size(), c.rows.size());
            for (std::size_t i = 0; i < c.rows.size(); ++i) {
                EXPECT_EQ(read.rows[i].fields, c.rows[i].fields) << "row " << i;
                EXPECT_EQ(read.rows[i].line, c.rows[i].line) << "row " << i;
                EXPECT_EQ(read.rows[i].unterminated, c.rows[i].unterminated) << "row " << i;
                EXPECT_EQ(read.rows[i].tooLong, c.rows[i].tooLong) << "row " << i;
            }
        }
}

TEST(CsvReader, AnEmptyInputHasNoHeaderAndAFailedReadEndsIt)
{
    EXPECT_TRUE(ReadAll("", 10).rows.empty());

    bool first = true;
    TCsvReader reader([&](char* buffer, std::size_t) -> long {
        if (!first) {
            errno = EIO;
            return -1;
        }
        first = false;
        std::memcpy(buffer, "a;b\n1;2\n3", 9);
        return 9;
    });
    TCsvRecord record;
    ASSERT_TRUE(reader.ReadHeader(record));
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.Fields, (std::vector<std::string>{"1", "2"}));
    // The row 3 has no line end when the second read fails, and is still handed out before the
    // failure shows.
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.Fields, (std::vector<std::string>{"3"}));
    // Next returns false for a failed read as for the end of the input; Error() tells them apart,
    // so it has to be asked afterwards.
    EXPECT_FALSE(reader.Next(record));
    EXPECT_EQ(reader.Error(), EIO);
}

}  // namespace
