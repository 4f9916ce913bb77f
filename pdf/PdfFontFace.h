#pragma once
// The TrueType faces the writer can embed: Liberation Sans in its four
// styles, found through fontconfig, mapped and read once per process with
// FreeType.
// A face is immutable once read, so that every thread's documents share it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/PdfUtf8.h"

enum TPdfFaceStyle { fsRegular, fsBold, fsItalic, fsBoldItalic };

struct TPdfFontFace {
    TPdfFaceStyle Style = fsRegular;
    std::string Path;            // the font file
    std::string_view Bytes;      // its whole content, mapped for the whole run (Mapping)
    std::string PostScriptName;  // "LiberationSans-Bold"
    std::uint16_t UnitsPerEm = 1000;
    // Character -> glyph index, for the characters the face maps, in the
    // order of the characters.
    std::vector<std::pair<char32_t, std::uint16_t>> Glyphs;
    // Advance width of each glyph, in font units.
    std::vector<std::uint16_t> Advances;
    // In font units.
    std::int32_t BoxLeft = 0, BoxBottom = 0, BoxRight = 0, BoxTop = 0;
    std::int32_t Ascent = 0, Descent = 0, CapHeight = 0;
    double ItalicAngle = 0;
    // The file's mapping, which Bytes views: only the parts read are
    // brought in (a face is some hundred kilobytes, a sheet reads little).
    std::shared_ptr<const void> Mapping;

    // The glyph of a character; 0 (the missing glyph) when the face has none.
    std::uint16_t GlyphOf(char32_t c) const;
    // A glyph's advance in thousandths of the font size, rounded.
    std::int32_t Width(std::uint16_t glyph) const;
    // A value in font units, in thousandths of the font size, rounded.
    std::int32_t Scaled(std::int32_t units) const;
};

// The face of that style, read on first use; null when fontconfig finds no
// Liberation Sans file of that style, or the file is no TrueType font that
// FreeType reads, or it cannot draw (SansFaceStatus says which).
const TPdfFontFace* SansFace(TPdfFaceStyle style);

// Why SansFace is null: no file of that family and style (fpNotFound), or
// a file that is no TrueType font with Unicode characters, or one whose
// letters "A", "a" and "0" lack an outline or an advance (fpUnreadable, a
// damaged file: its texts would print as nothing).
enum TPdfFaceProblem { fpNone, fpNotFound, fpUnreadable };
struct TPdfFaceStatus {
    TPdfFaceProblem Problem = fpNone;
    std::string Path;  // the file found; "" with fpNotFound
};
// Reads the face on first use, as SansFace does.
TPdfFaceStatus SansFaceStatus(TPdfFaceStyle style);

// The style's name in the font's own words: "Regular", "Bold", "Italic",
// "Bold Italic".
const char* SansStyleName(TPdfFaceStyle style);
