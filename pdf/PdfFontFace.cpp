#include "pdf/PdfFontFace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

constexpr const char* kStyleNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};

// The file fontconfig gives for Liberation Sans in that style, or "" when
// it would give another family.
std::string FindFile(TPdfFaceStyle style)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(kStyleNames[style]));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)) == "Liberation Sans" &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    return path;
}

// Maps the whole file, read-only: FreeType and HarfBuzz read what they
// need of it, and nothing is copied.
bool MapFile(const std::string& path, TPdfFontFace& face)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    void* mapped = MAP_FAILED;
    std::size_t size = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        size = static_cast<std::size_t>(st.st_size);
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (mapped == MAP_FAILED)
        return false;
    face.Mapping = std::shared_ptr<const void>(
        mapped, [size](const void* at) { (void)::munmap(const_cast<void*>(at), size); });
    face.Bytes = std::string_view(static_cast<const char*>(mapped), size);
    return true;
}

// TrueType outlines (a glyf table), which FontFile2 requires.
bool HasGlyfTable(FT_Face face)
{
    // With no buffer and a length of 0, FreeType only reports the table's size.
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
}

// The advances as stored (no hinting, no scaling): the horizontal metrics
// table read directly, as FreeType reads it (a glyph past the table's long
// metrics has the last one's advance); through FreeType when the table is
// not as expected.
void ReadAdvances(FT_Face ft, std::vector<std::uint16_t>& advances)
{
    advances.assign(static_cast<std::size_t>(ft->num_glyphs), 0);
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    FT_ULong length = 0;
    const std::size_t metrics = hhea ? hhea->number_Of_HMetrics : 0;
    if (metrics > 0 && FT_Load_Sfnt_Table(ft, TTAG_hmtx, 0, nullptr, &length) == 0 && length >= 4 * metrics) {
        std::vector<FT_Byte> table(length);
        if (FT_Load_Sfnt_Table(ft, TTAG_hmtx, 0, table.data(), &length) == 0) {
            std::uint16_t last = 0;
            for (std::size_t g = 0; g < advances.size(); ++g) {
                if (g < metrics)
                    last = static_cast<std::uint16_t>(table[4 * g] << 8 | table[4 * g + 1]);
                advances[g] = last;
            }
            return;
        }
    }
    for (std::size_t g = 0; g < advances.size(); ++g) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(ft, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE, &advance) == 0)
            advances[g] = static_cast<std::uint16_t>(advance);
    }
}

// Whether the face draws: letters every text of the sheet uses have an
// outline and an advance. A file whose glyph tables are damaged maps its
// characters still, but would print them as nothing.
bool Draws(FT_Face ft, const TPdfFontFace& face)
{
    for (const char32_t c : {U'A', U'a', U'0'}) {
        const std::uint16_t glyph = face.GlyphOf(c);
        if (glyph == 0 || face.Width(glyph) <= 0 ||
            FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE || ft->glyph->outline.n_contours <= 0 ||
            ft->glyph->outline.n_points <= 0)
            return false;
    }
    return true;
}

// Reads the file with FreeType into a face; false when it is no TrueType
// font FreeType can read, or it cannot draw.
bool ReadFace(const std::string& path, TPdfFontFace& face)
{
    face.Path = path;
    if (!MapFile(path, face))
        return false;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    const auto done = std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)>(library, FT_Done_FreeType);
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face.Bytes.data()),
                           static_cast<FT_Long>(face.Bytes.size()), 0, &ft) != 0)
        return false;
    const auto faceDone = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>(ft, FT_Done_Face);
    if (!FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft) || !HasGlyfTable(ft) ||
        FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0 || ft->units_per_EM == 0)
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
    face.CapHeight = face.Ascent;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        os2 && os2->version >= 2)
        face.CapHeight = os2->sCapHeight;
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST)))
        face.ItalicAngle = static_cast<double>(post->italicAngle) / 65536.0;

    // FreeType gives the characters in increasing order; a damaged map is
    // sorted all the same, so that GlyphOf can search it.
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(ft, &glyph); glyph != 0; c = FT_Get_Next_Char(ft, c, &glyph))
        face.Glyphs.emplace_back(static_cast<char32_t>(c), static_cast<std::uint16_t>(glyph));
    if (!std::is_sorted(face.Glyphs.begin(), face.Glyphs.end()))
        std::sort(face.Glyphs.begin(), face.Glyphs.end());

    ReadAdvances(ft, face.Advances);
    return !face.PostScriptName.empty() && Draws(ft, face);
}

struct TLoadedFace {
    std::unique_ptr<TPdfFontFace> Face;  // null unless readable
    TPdfFaceStatus Status;
};

const TLoadedFace& LoadedFace(TPdfFaceStyle style)
{
    static std::array<std::once_flag, 4> once;
    static std::array<TLoadedFace, 4> faces;
    std::call_once(once[style], [style] {
        TLoadedFace& loaded = faces[style];
        loaded.Status.Path = FindFile(style);
        if (loaded.Status.Path.empty()) {
            loaded.Status.Problem = fpNotFound;
            return;
        }
        auto face = std::make_unique<TPdfFontFace>();
        face->Style = style;
        if (ReadFace(loaded.Status.Path, *face))
            loaded.Face = std::move(face);
        else
            loaded.Status.Problem = fpUnreadable;
    });
    return faces[style];
}

}  // namespace

std::uint16_t TPdfFontFace::GlyphOf(char32_t c) const
{
    const auto found = std::lower_bound(Glyphs.begin(), Glyphs.end(), c,
                                        [](const auto& entry, char32_t key) { return entry.first < key; });
    return found != Glyphs.end() && found->first == c ? found->second : 0;
}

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
    return LoadedFace(style).Face.get();
}

TPdfFaceStatus SansFaceStatus(TPdfFaceStyle style)
{
    return LoadedFace(style).Status;
}

const char* SansStyleName(TPdfFaceStyle style)
{
    return kStyleNames[style];
}
