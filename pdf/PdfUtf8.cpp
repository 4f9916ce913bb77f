#include "pdf/PdfUtf8.h"

char32_t DecodeUtf8(std::string_view text, std::size_t position, std::size_t& length)
{
    length = 1;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80)
        return lead;
    std::size_t count = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return 0xFFFD;
    }
    if (position + count >= text.size())
        return 0xFFFD;
    for (std::size_t i = 1; i <= count; ++i) {
        if ((byte(position + i) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (byte(position + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed.
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0xFFFD;
    length = count + 1;
    return c;
}
