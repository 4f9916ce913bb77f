#include "fuzz/FuzzChecks.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Cp1252.h"

namespace fuzzcheck {
namespace {

// A strict reader of UTF-8 after the table of well-formed byte sequences in
// the Unicode standard, written apart from the converter: one code point
// for each well-formed sequence, -1 for each byte that starts none.
std::vector<std::int32_t> StrictDecode(std::string_view text)
{
    std::vector<std::int32_t> out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0x100u; };
    auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
    while (i < text.size()) {
        const unsigned b0 = at(i), b1 = at(i + 1), b2 = at(i + 2), b3 = at(i + 3);
        int length = 0;
        if (b0 <= 0x7F)
            length = 1;
        else if (in(b0, 0xC2, 0xDF) && in(b1, 0x80, 0xBF))
            length = 2;
        else if ((b0 == 0xE0 && in(b1, 0xA0, 0xBF)) || (in(b0, 0xE1, 0xEC) && in(b1, 0x80, 0xBF)) ||
                 (b0 == 0xED && in(b1, 0x80, 0x9F)) || (in(b0, 0xEE, 0xEF) && in(b1, 0x80, 0xBF)))
            length = in(b2, 0x80, 0xBF) ? 3 : 0;
        else if ((b0 == 0xF0 && in(b1, 0x90, 0xBF)) || (in(b0, 0xF1, 0xF3) && in(b1, 0x80, 0xBF)) ||
                 (b0 == 0xF4 && in(b1, 0x80, 0x8F)))
            length = in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
        switch (length) {
        case 1:
            out.push_back(static_cast<std::int32_t>(b0));
            break;
        case 2:
            out.push_back(static_cast<std::int32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F)));
            break;
        case 3:
            out.push_back(static_cast<std::int32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F)));
            break;
        case 4:
            out.push_back(static_cast<std::int32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) |
                                                    ((b2 & 0x3F) << 6) | (b3 & 0x3F)));
            break;
        default:
            out.push_back(-1);
            length = 1;
            break;
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The Windows-1252 byte of a code point, or '?'.
char Cp1252Of(std::int32_t cp)
{
    static const std::unordered_map<std::int32_t, char> bytes = [] {
        std::unordered_map<std::int32_t, char> table;
        for (int b = 0; b < 256; ++b) {
            const char32_t point = cp1252::ToCodePoint(static_cast<unsigned char>(b));
            if (point != 0 || b == 0)
                table[static_cast<std::int32_t>(point)] = static_cast<char>(b);
        }
        return table;
    }();
    const auto found = bytes.find(cp);
    return found == bytes.end() ? '?' : found->second;
}

// Runs of "?" made one: how many "?" a malformed stretch gives is the
// converter's choice, what stands between them is not.
std::string Collapsed(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != '?' || out.empty() || out.back() != '?')
            out += c;
    return out;
}

}  // namespace

std::string CheckCp1252(std::string_view input)
{
    // As UTF-8 text.
    const std::vector<std::int32_t> points = StrictDecode(input);
    std::string expected;
    std::size_t malformed = 0;
    for (const std::int32_t cp : points) {
        expected += Cp1252Of(cp);
        malformed += cp < 0 ? 1 : 0;
    }
    const std::string got = cp1252::FromUtf8(input);
    if (malformed == 0 && got != expected)
        return "well-formed UTF-8 converted wrongly";
    if (Collapsed(got) != Collapsed(expected))
        return "malformed UTF-8 let a character through, or lost one";
    if (got.size() > expected.size())
        return "more \"?\" than malformed bytes";

    // As Windows-1252 bytes: through UTF-8 and back, only the five bytes
    // without a character change, to "?".
    const std::string utf8 = cp1252::ToUtf8(input);
    for (const std::int32_t cp : StrictDecode(utf8))
        if (cp < 0)
            return "ToUtf8 wrote malformed UTF-8";
    std::string back;
    for (const char c : input) {
        const auto b = static_cast<unsigned char>(c);
        back += (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) ? '?' : c;
    }
    if (cp1252::FromUtf8(utf8) != back)
        return "Windows-1252 bytes do not survive the trip through UTF-8";
    return {};
}

}  // namespace fuzzcheck
