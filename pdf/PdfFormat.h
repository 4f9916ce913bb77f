#pragma once
// The byte forms the writer puts into a file: escaped literal strings and
// names, hexadecimal strings, numbers with a period and no exponent, dates.
// Texts are Windows-1252 byte strings.

#include <cstddef>
#include <string>
#include <string_view>

#include "pdf/PdfStreams.h"
#include "platform/DateTime.h"

void WriteRaw(std::string_view text, TPdfWriteStream& stream);
std::string EscapeLiteral(std::string_view text);
std::string EscapeName(std::string_view text);
std::string HexOfBytes(std::string_view text);
std::string HexOfUtf16(std::string_view text);
// Windows-1252 has no double-byte characters: always false.
bool HasMultiByteChar(std::string_view text);
std::string LanguagePrefix();
// "D:YYYYMMDDHHMMSS" of the moment of the call, as WritingTime() gives it
// (the local time; SOURCE_DATE_EPOCH's moment when set); `date` is not
// consulted.
std::string DateString(TDateTime date);
// The moment a date of DateString's form, with or without a time zone
// ("Z", "+01'00'"), names; false for any other text. Without a zone the
// offset is 0.
bool ReadDateString(std::string_view text, TWritingTime& time);
// Rounded to hundredths, a half going up; a period, no exponent.
std::string FormatReal(double number);
int CharCount(std::string_view text);

// Appends EscapeLiteral(text) without building a string.
void AppendEscapedLiteral(std::string_view text, TPdfWriteStream& stream);
// Writes EscapeLiteral(text) into `out`, which has room for twice the
// text's length; returns the length written.
std::size_t EscapeLiteralInto(std::string_view text, char* out);
// Appends EscapeName(text) without building a string.
void AppendEscapedName(std::string_view text, TPdfWriteStream& stream);
// Appends FormatReal(number) without building a string.
void WriteReal(double number, TPdfWriteStream& stream);
// The longest text FormatRealInto writes (the largest float has 39 digits).
inline constexpr std::size_t kMaxRealLength = 48;
// Writes FormatReal(number) of a 32-bit float, as every canvas operand is,
// into `out` (room for kMaxRealLength bytes); returns the length.
std::size_t FormatRealInto(float number, char* out);
// The shortest form of at most 15 significant digits, as TPdfReal writes.
std::string RealToString(double number);
