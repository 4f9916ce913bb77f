#pragma once
// The properties the fuzz targets hold the code to. Each check takes one
// input, exercises the code and returns the first broken property in words,
// or an empty text when all hold. The libFuzzer targets abort on a broken
// property; the regression test replays the saved inputs through the same
// checks without libFuzzer.

#include <string>
#include <string_view>

namespace fuzzcheck {

// Windows-1252 conversion: UTF-8 input decodes as a strict UTF-8 reader
// says (each malformed sequence a "?"), and Windows-1252 bytes survive the
// trip through UTF-8.
std::string CheckCp1252(std::string_view input);

// PDF literal strings and names: the escaped form, read back by the PDF
// syntax rules, is one token that gives the input again.
std::string CheckPdfEscapes(std::string_view input);

// Numbers: a value the program formats (for people, with a decimal comma,
// or for a PDF file) reads back to itself.
std::string CheckNumbers(std::string_view input);

// JPEG loading: never a crash; a picture that is accepted decodes in full,
// without a single warning, to its stated size.
std::string CheckJpeg(std::string_view input);

}  // namespace fuzzcheck
