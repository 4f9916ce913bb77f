#pragma once
// The Windows-1252 code page, the 8-bit text encoding of every byte string
// below app/. Conversions never fail: what cannot be held becomes "?".

#include <string>
#include <string_view>

namespace cp1252 {

// UTF-8 text to Windows-1252 bytes. Code points outside Windows-1252 and
// malformed UTF-8 sequences each become one "?".
std::string FromUtf8(std::string_view utf8);

// Windows-1252 bytes to UTF-8. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become "?".
std::string ToUtf8(std::string_view bytes);

// The Unicode code point of one Windows-1252 byte, or 0 for the undefined ones.
char32_t ToCodePoint(unsigned char byte);

}  // namespace cp1252
