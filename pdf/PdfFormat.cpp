#include "pdf/PdfFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Cp1252.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Windows-1252 is a single-byte code page: no byte starts a double-byte
// character. Kept as one predicate so that the text functions agree.
constexpr bool IsLeadByte(unsigned char)
{
    return false;
}

// Bytes written "\x" in literal strings, and the letter after the backslash.
constexpr char kEscaped[] = "()\\\r\n\t\b\f";
constexpr char kEscapeLetters[] = "()\\rntbf";

// The letter for each byte, 0 for bytes copied unchanged.
struct EscapeTable {
    char letter[256] = {};
    constexpr EscapeTable()
    {
        for (int i = 0; i < 8; ++i)
            letter[static_cast<unsigned char>(kEscaped[i])] = kEscapeLetters[i];
    }
};
constexpr EscapeTable kEscapes;

constexpr bool NeedsNameEscapeRule(unsigned char c)
{
    if (c < 0x21 || c > 0x7E)
        return true;
    switch (c) {
    case '#':
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// The rule for every byte, looked up once per byte of every key written.
struct NameEscapeTable {
    bool escape[256] = {};
    constexpr NameEscapeTable()
    {
        for (int c = 0; c < 256; ++c)
            escape[c] = NeedsNameEscapeRule(static_cast<unsigned char>(c));
    }
};
constexpr NameEscapeTable kNameEscapes;

bool NeedsNameEscape(unsigned char c)
{
    return kNameEscapes.escape[c];
}

}  // namespace

void AppendEscapedName(std::string_view text, TPdfWriteStream& stream)
{
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsNameEscape(c))
            continue;
        stream.Write(text.data() + run, i - run);
        const char escape[3] = {'#', kHexDigits[c >> 4], kHexDigits[c & 15]};
        stream.Write(escape, 3);
        run = i + 1;
    }
    stream.Write(text.data() + run, text.size() - run);
}

namespace {

// The decimal digits of 0 to 99 in pairs.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of a value below 100.
const char* DigitPair(std::size_t value)
{
    return kDigitPairs + 2 * value;
}

// Writes a whole number; the page coordinates and sizes have at most four digits.
char* WriteWhole(std::uint64_t value, char* p)
{
    if (value < 10) {
        *p++ = static_cast<char>('0' + value);
        return p;
    }
    if (value < 100) {
        std::memcpy(p, DigitPair(value), 2);
        return p + 2;
    }
    if (value < 10000) {
        const auto high = static_cast<unsigned>(value / 100);
        const auto low = static_cast<unsigned>(value % 100);
        if (high < 10)
            *p++ = static_cast<char>('0' + high);
        else {
            std::memcpy(p, DigitPair(high), 2);
            p += 2;
        }
        std::memcpy(p, DigitPair(low), 2);
        return p + 2;
    }
    return std::to_chars(p, p + 24, value).ptr;
}

// Writes an integer count of hundredths as a decimal: 1235 -> 12.35, 250 -> 2.5.
// `out` has room for 32 bytes.
std::size_t FormatHundredths(std::int64_t hundredths, char* out)
{
    char* p = out;
    std::uint64_t magnitude;
    if (hundredths < 0) {
        *p++ = '-';
        magnitude = static_cast<std::uint64_t>(-hundredths);
    } else {
        magnitude = static_cast<std::uint64_t>(hundredths);
    }
    std::uint64_t whole;
    unsigned fraction;
    if (magnitude <= 0xFFFFFFFFu) {
        // Page coordinates: 32-bit arithmetic is enough and cheaper.
        const auto m = static_cast<std::uint32_t>(magnitude);
        whole = m / 100;
        fraction = m % 100;
    } else {
        whole = magnitude / 100;
        fraction = static_cast<unsigned>(magnitude % 100);
    }
    if (whole == 0 && fraction == 0)
        p = out;  // no "-0"
    p = WriteWhole(whole, p);
    if (fraction != 0) {
        *p++ = '.';
        // Both digits, then drop a trailing zero.
        std::memcpy(p, DigitPair(fraction), 2);
        p += fraction % 10 != 0 ? 2 : 1;
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace

// --- shared functions ---

namespace {
// Whether one of eight bytes may need escaping: below 0x0E (the five control
// escapes and bytes near them), or ( ) and \. A true answer is checked byte
// by byte; a false one lets the eight bytes through at once.
bool MayNeedEscape(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
    const bool low = (((bytes - kOnes * 0x0E) & ~bytes) & kHigh) != 0;
    const bool parenthesis = hasZero((bytes & (kOnes * 0xFE)) ^ (kOnes * 0x28));
    const bool backslash = hasZero(bytes ^ (kOnes * 0x5C));
    return low || parenthesis || backslash;
}
}  // namespace

std::size_t EscapeLiteralInto(std::string_view text, char* out)
{
    char* p = out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t bytes;
            std::memcpy(&bytes, text.data() + i, 8);
            if (!MayNeedEscape(bytes)) {
                std::memcpy(p, text.data() + i, 8);
                p += 8;
                i += 8;
                continue;
            }
        }
        const std::size_t end = std::min(n, i + 8);
        for (; i < end; ++i) {
            const char letter = kEscapes.letter[static_cast<unsigned char>(text[i])];
            if (letter == 0) {
                *p++ = text[i];
            } else {
                *p++ = '\\';
                *p++ = letter;
            }
        }
    }
    return static_cast<std::size_t>(p - out);
}

void AppendEscapedLiteral(std::string_view text, TPdfWriteStream& stream)
{
    // Escaping goes byte by byte, so the text may be escaped in pieces.
    constexpr std::size_t kPiece = 512;
    char escaped[2 * kPiece];
    for (std::size_t at = 0; at < text.size(); at += kPiece)
        stream.Write(escaped, EscapeLiteralInto(text.substr(at, kPiece), escaped));
}

void WriteRaw(std::string_view text, TPdfWriteStream& stream)
{
    stream.Write(text);
}

std::string EscapeLiteral(std::string_view text)
{
    TPdfWriteStream out;
    out.Reserve(text.size() + 8);
    AppendEscapedLiteral(text, out);
    return out.Bytes();
}

std::string EscapeName(std::string_view text)
{
    TPdfWriteStream out;
    out.Reserve(text.size() + 8);
    AppendEscapedName(text, out);
    return out.Bytes();
}

std::string HexOfBytes(std::string_view text)
{
    std::string hex;
    hex.reserve(text.size() * 2);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        hex += kHexDigits[c >> 4];
        hex += kHexDigits[c & 15];
    }
    return hex;
}

std::string HexOfUtf16(std::string_view text)
{
    std::string hex;
    hex.reserve(text.size() * 4);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t unit = cp1252::ToCodePoint(c);
        // The five unassigned bytes map to the C1 controls of the same value,
        // as the system converter does.
        if (unit == 0)
            unit = c;
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += kHexDigits[(unit >> shift) & 15];
    }
    return hex;
}

bool HasMultiByteChar(std::string_view text)
{
    for (char c : text)
        if (IsLeadByte(static_cast<unsigned char>(c)))
            return true;
    return false;
}

std::string LanguagePrefix()
{
    std::string prefix = "FEFF001B";
    prefix += HexOfBytes("en");
    prefix += "001B";
    return prefix;
}

std::string DateString(TDateTime)
{
    const DateTimeParts now = WritingTime().Parts;
    char text[32];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", now.Year % 10000, now.Month, now.Day,
                  now.Hour, now.Minute, now.Second);
    return text;
}

bool ReadDateString(std::string_view text, TWritingTime& time)
{
    const auto number = [&](std::size_t at, std::size_t digits, int& value) {
        if (at + digits > text.size())
            return false;
        value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    DateTimeParts& p = time.Parts;
    p = {};
    if (!text.starts_with("D:") || !number(2, 4, p.Year) || !number(6, 2, p.Month) || !number(8, 2, p.Day) ||
        !number(10, 2, p.Hour) || !number(12, 2, p.Minute) || !number(14, 2, p.Second))
        return false;
    const std::string_view zone = text.substr(16);
    time.OffsetSeconds = 0;
    if (zone.empty() || zone == "Z")
        return true;
    int hours = 0, minutes = 0;
    if (zone.size() != 7 || (zone[0] != '+' && zone[0] != '-') || !number(17, 2, hours) || zone[3] != '\'' ||
        !number(20, 2, minutes) || zone[6] != '\'')
        return false;
    time.OffsetSeconds = (zone[0] == '-' ? -1L : 1L) * (hours * 3600L + minutes * 60L);
    return true;
}

std::string RealToString(double number)
{
    if (!std::isfinite(number) || number == 0)
        return "0";
    // A whole number of at most fifteen digits is its digits.
    if (std::abs(number) < 1e15 && number == std::trunc(number)) {
        char whole[24];
        const auto end = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(number)).ptr;
        return std::string(whole, end);
    }
    // Fifteen significant digits in scientific form, then laid out without
    // an exponent: a PDF number has none. In buffers of the stack: a file
    // writes many of them.
    char sci[40];
    const auto result = std::to_chars(sci, sci + sizeof sci, number, std::chars_format::scientific, 14);
    const std::string_view text(sci, static_cast<std::size_t>(result.ptr - sci));
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    char digits[20];
    int count = 0;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits[count++] = c;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    std::string out;
    const int length = count + (exponent < 0 ? -exponent + 2 : exponent + 2);
    out.reserve(static_cast<std::size_t>(length));
    if (negative)
        out += '-';
    const std::string_view all(digits, static_cast<std::size_t>(count));
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += all;
    } else if (exponent + 1 >= count) {
        out += all;
        out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        out += all.substr(0, static_cast<std::size_t>(exponent) + 1);
        out += '.';
        out += all.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return out;
}

namespace {
// floor(number * 100 + 0.5) as an integer when it has at most 15 digits
// (exact in a double); false otherwise, and for NaN.
bool RoundedHundredths(double number, std::int64_t& hundredths)
{
    const double scaled = number * 100 + 0.5;
    if (!(std::fabs(scaled) < 1e15))
        return false;
    // floor without the library call: truncate, then step down below zero.
    auto whole = static_cast<std::int64_t>(scaled);
    if (static_cast<double>(whole) > scaled)
        --whole;
    hundredths = whole;
    return true;
}
}  // namespace

void WriteReal(double number, TPdfWriteStream& stream)
{
    // Up to 15 digits the hundredths are exact in a double and print as an
    // integer; beyond that take the general route.
    std::int64_t hundredths;
    if (RoundedHundredths(number, hundredths)) {
        char text[40];
        stream.Write(text, FormatHundredths(hundredths, text));
    } else {
        stream.Write(RealToString(std::floor(number * 100 + 0.5) / 100));
    }
}

std::size_t FormatRealInto(float number, char* out)
{
    std::int64_t hundredths;
    if (RoundedHundredths(number, hundredths))
        return FormatHundredths(hundredths, out);
    const std::string text = RealToString(std::floor(static_cast<double>(number) * 100 + 0.5) / 100);
    // `out` is counted by the length returned, not ended by a zero.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

std::string FormatReal(double number)
{
    TPdfWriteStream out;
    WriteReal(number, out);
    return out.Bytes();
}

int CharCount(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ++count;
        if (IsLeadByte(static_cast<unsigned char>(text[i])))
            ++i;  // the trail byte counts nothing
    }
    return count;
}
