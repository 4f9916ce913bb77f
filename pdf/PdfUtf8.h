#pragma once
// UTF-8 texts of the writer (embedded fonts, structure texts), read one
// character at a time.

#include <cstddef>
#include <string_view>

// The next character of UTF-8 text at byte `position` (0-based), and the
// number of bytes it takes (at least 1). A malformed sequence reads as
// U+FFFD over one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t position, std::size_t& length);
