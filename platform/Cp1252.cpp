/*
 * Translates text between UTF-8 and Windows-1252, one character at a time with the Unicode code
 * point as the middle step. A single table covers the bytes 0x80 to 0x9F, where the two character
 * sets differ; it is indexed directly in one direction and searched in the other. Elsewhere byte
 * and code point are the same number.
 */
#include "platform/Cp1252.h"

namespace cp1252 {
namespace {

// Code points of the bytes 0x80..0x9F; 0 marks a byte without a character.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char FromCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // U+20AC is found at index 0 and gives byte 0x80. U+0081 matches no entry, because its slot
    // holds 0, and ends as "?".
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Three bytes are enough here, since the code points come from ToCodePoint and the largest is
// 0x2122. For example, 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

std::string ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const char32_t cp = ToCodePoint(static_cast<unsigned char>(c));
        // ToCodePoint gives 0 both for an undefined byte and for a real NUL, so the byte itself is
        // tested too and a NUL passes through.
        if (cp == 0 && c != '\0')
            out += '?';
        else
            AppendUtf8(out, cp);
    }
    return out;
}

std::string FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow and gives the top bits; each following byte
        // adds six. E2 82 AC grows from 0x02 to 0x82 to 0x20AC.
        int extra = 0;
        char32_t cp = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // The last byte of the sequence must lie inside the text, so the loop below never reads
        // past the end.
        bool ok = i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            // Drops the continuation bytes of the broken sequence so that they add no further "?".
            // Reading resumes at the next other byte: C3 41 gives "?A".
            while (i < n && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
                ++i;
            continue;
        }
        // An overlong form (C0 AF for "/"), a surrogate half or a value
        // beyond Unicode is malformed too: one "?" for the whole sequence.
        static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        const bool valid = cp >= kSmallest[extra] && !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
        out += valid ? FromCodePoint(cp) : '?';
        i += extra + 1;
    }
    return out;
}

}  // namespace cp1252
