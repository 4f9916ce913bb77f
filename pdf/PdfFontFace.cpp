/*
 * Locates a Liberation Sans file, copies out of it what measuring needs along with the raw bytes,
 * and turns UTF-8 into characters. SansFace gets a path from fontconfig, has FreeType read that
 * file, and keeps the outcome in static storage for later calls. The FreeType handles live only
 * while ReadFace runs, so widths come from the copied advances afterwards. A missing file or a
 * failed check ends as a null face. The UTF-8 decoder shares no state with the rest.
 */
#include "pdf/PdfFontFace.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

// The file fontconfig gives for Liberation Sans in that style, or "" when
// it would give another family.
std::string FindFile(TPdfFaceStyle style)
{
    // Indexed by TPdfFaceStyle, so the order must follow the enum.
    static const char* const kStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(kStyles[style]));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must precede FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    // fontconfig answers with its nearest font even when the family is absent, hence the
    // comparison. The strings belong to `match`, so the path is copied before that is destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)) == "Liberation Sans" &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    return path;
}

// TrueType outlines (a glyf table), which FontFile2 requires.
bool HasGlyfTable(FT_Face face)
{
    // With no buffer and a length of 0, FreeType only reports the table's size.
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
}

// Reads the file with FreeType into a face; false when it is no TrueType
// font FreeType can read.
bool ReadFace(const std::string& path, TPdfFontFace& face)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    face.Path = path;
    // FreeType does not copy a memory font, so these bytes must stay unchanged while `ft` is open.
    face.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    const auto done = std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)>(library, FT_Done_FreeType);
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face.Bytes.data()),
                           static_cast<FT_Long>(face.Bytes.size()), 0, &ft) != 0)
        return false;
    // Declared after `done` and so released before it: closing the library first would already
    // destroy the face.
    const auto faceDone = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>(ft, FT_Done_Face);
    if (!FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft) || !HasGlyfTable(ft) ||
        FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0)
        return false;

    face.UnitsPerEm = ft->units_per_EM;
    if (const char* name = FT_Get_Postscript_Name(ft))
        face.PostScriptName = name;
    face.BoxLeft = static_cast<std::int32_t>(ft->bbox.xMin);
    face.BoxBottom = static_cast<std::int32_t>(ft->bbox.yMin);
    face.BoxRight = static_cast<std::int32_t>(ft->bbox.xMax);
    face.BoxTop = static_cast<std::int32_t>(ft->bbox.yMax);
    face.Ascent = ft->ascender;
    face.Descent = ft->descender;
    // Stands in for fonts whose OS/2 table is older than version 2, which has no cap height.
    face.CapHeight = face.Ascent;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        os2 && os2->version >= 2)
        face.CapHeight = os2->sCapHeight;
    // The angle is 16.16 fixed point: -786432 / 65536 gives -12 degrees.
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST)))
        face.ItalicAngle = static_cast<double>(post->italicAngle) / 65536.0;

    FT_UInt glyph = 0;
    // FreeType signals the end of the map by glyph 0, not by a character value.
    for (FT_ULong c = FT_Get_First_Char(ft, &glyph); glyph != 0; c = FT_Get_Next_Char(ft, c, &glyph))
        face.Glyphs.emplace(static_cast<char32_t>(c), static_cast<std::uint16_t>(glyph));

    // The advances as stored (no hinting, no scaling).
    face.Advances.resize(static_cast<std::size_t>(ft->num_glyphs));
    for (FT_Long g = 0; g < ft->num_glyphs; ++g) {
        // FT_LOAD_NO_SCALE yields font units, so no size has to be set. A glyph whose advance
        // cannot be read keeps 0.
        FT_Fixed advance = 0;
        if (FT_Get_Advance(ft, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE, &advance) == 0)
            face.Advances[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(advance);
    }
    return !face.PostScriptName.empty();
}

}  // namespace

std::int32_t TPdfFontFace::Scaled(std::int32_t units) const
{
    // With 2048 units per em, 1139 becomes 556.15 and so 556; a negative descent of -434 becomes
    // -212.
    return static_cast<std::int32_t>(std::lround(units * 1000.0 / UnitsPerEm));
}

std::int32_t TPdfFontFace::Width(std::uint16_t glyph) const
{
    return glyph < Advances.size() ? Scaled(Advances[glyph]) : 0;
}

const TPdfFontFace* SansFace(TPdfFaceStyle style)
{
    static std::array<std::once_flag, 4> once;
    static std::array<std::unique_ptr<TPdfFontFace>, 4> faces;
    // A failed read also uses up the flag, so that style stays null until the process ends.
    std::call_once(once[style], [style] {
        auto face = std::make_unique<TPdfFontFace>();
        const std::string path = FindFile(style);
        if (!path.empty() && ReadFace(path, *face))
            faces[style] = std::move(face);
    });
    return faces[style].get();
}

char32_t DecodeUtf8(std::string_view text, std::size_t position, std::size_t& length)
{
    // Set before any check, so that every malformed return advances the caller by one byte.
    // `position` must lie inside the text, as the lead byte is read unchecked.
    length = 1;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80)
        return lead;
    std::size_t count = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // refused.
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
    // `position + count` is the index of the last byte needed, so a sequence cut off by the end of
    // the text is malformed.
    if (position + count >= text.size())
        return 0xFFFD;
    for (std::size_t i = 1; i <= count; ++i) {
        if ((byte(position + i) & 0xC0) != 0x80)
            return 0xFFFD;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        c = (c << 6) | (byte(position + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed.
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0xFFFD;
    length = count + 1;
    return c;
}
