#include "pdf/PdfEmbeddedFont.h"

#include <array>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <hb-subset.h>
#include <hb.h>

#include "pdf/PdfTypes.h"
#include "platform/ClassRegistry.h"
#include "platform/Cp1252.h"

namespace {

// Identity-H reads two bytes per code and takes the value as the CID, which is the form EncodeText
// produces.
constexpr TPDF_STR_TBL kType0Names[] = {
    {"Type", "Font"},
    {"Subtype", "Type0"},
    {"Encoding", "Identity-H"},
};

// The Identity map makes each CID a glyph number of the font file, so the subset must not renumber
// its glyphs.
constexpr TPDF_STR_TBL kCidFontNames[] = {
    {"Type", "Font"},
    {"Subtype", "CIDFontType2"},
    {"CIDToGIDMap", "Identity"},
};

// Six capitals made from the glyphs of the subset, so that the same texts
// give the same file and different subsets different names.
std::string SubsetTag(const std::map<std::uint16_t, char32_t>& used)
{
    std::uint64_t hash = 1469598103934665603ULL;
    // The map runs in glyph order, so the order in which the texts were shown does not affect the
    // tag.
    for (const auto& [glyph, c] : used) {
        hash = (hash ^ glyph) * 1099511628211ULL;
        hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ULL;
    }
    std::string tag(6, 'A');
    for (char& letter : tag) {
        // Digits in base 26, lowest first: a hash of 27 would give BBAAAA.
        letter = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// The subset of `source` with these glyphs, under their own numbers.
// What every subset asks of HarfBuzz but its glyphs; one per thread, made
// at its first subset (null when HarfBuzz cannot make one).
hb_subset_input_t* SubsetInput()
{
    struct TInput {
        hb_subset_input_t* Input = hb_subset_input_create_or_fail();
        ~TInput() { hb_subset_input_destroy(Input); }
    };
    thread_local TInput made;
    static thread_local const bool prepared = [] {
        if (!made.Input)
            return false;
        // CIDs are glyph numbers: the subset keeps them. Layout tables serve
        // no purpose once the glyphs are placed by the content stream.
        hb_subset_input_set_flags(made.Input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        hb_set_t* dropped = hb_subset_input_set(made.Input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const char* tag : {"GSUB", "GPOS", "GDEF", "kern", "DSIG"})
            hb_set_add(dropped, hb_tag_from_string(tag, 4));
        return true;
    }();
    return prepared ? made.Input : nullptr;
}

std::string CutSubset(hb_face_t* source, const std::vector<std::uint16_t>& used)
{
    hb_subset_input_t* input = SubsetInput();
    if (!input)
        throw EPdfInvalidOperation("SaveToStream --font subset failed.");
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_clear(glyphs);
    hb_set_add(glyphs, 0);
    for (const std::uint16_t glyph : used)
        hb_set_add(glyphs, glyph);
    hb_face_t* subset = hb_subset_or_fail(source, input);
    if (!subset)
        throw EPdfInvalidOperation("SaveToStream --font subset failed.");
    hb_blob_t* bytes = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(bytes, &length);
    std::string file(data ? data : "", data ? length : 0);
    hb_blob_destroy(bytes);
    hb_face_destroy(subset);
    if (file.empty())
        throw EPdfInvalidOperation("SaveToStream --font subset failed.");
    return file;
}

// The subsets of one face, for every thread's documents. The face is
// parsed for HarfBuzz once, and the last subsets cut are kept by their
// glyphs (the same glyphs give the same file, byte for byte), so that a
// batch whose names share their letters cuts each subset once. A process
// that cuts many subsets (a batch) has the face prepared for subsetting
// once: that costs about as much as twenty subsets and makes each later
// one about four times cheaper, with the same bytes.
class TSubsets {
public:
    explicit TSubsets(const TPdfFontFace& face)
    {
        hb_blob_t* blob = hb_blob_create(face.Bytes.data(), static_cast<unsigned>(face.Bytes.size()),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        source_ = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        hb_face_make_immutable(source_);
    }
    ~TSubsets()
    {
        hb_face_destroy(source_);
        if (prepared_)
            hb_face_destroy(prepared_);
    }
    TSubsets(const TSubsets&) = delete;
    TSubsets& operator=(const TSubsets&) = delete;

    std::shared_ptr<const std::string> Cut(const std::vector<std::uint16_t>& glyphs)
    {
        hb_face_t* face = nullptr;
        bool prepare = false;
        {
            std::lock_guard<std::mutex> lock(lock_);
            for (auto it = kept_.begin(); it != kept_.end(); ++it) {
                if (it->first == glyphs) {
                    // The most recently used first.
                    kept_.splice(kept_.begin(), kept_, it);
                    return kept_.front().second;
                }
            }
            face = prepared_ ? prepared_ : source_;
            prepare = !preparing_ && ++cut_ == kPrepareAfter;
            preparing_ = preparing_ || prepare;
        }
        auto file = std::make_shared<const std::string>(CutSubset(face, glyphs));
        hb_face_t* prepared = prepare ? hb_subset_preprocess(source_) : nullptr;
        std::lock_guard<std::mutex> lock(lock_);
        if (prepared)
            prepared_ = prepared;
        kept_.emplace_front(glyphs, file);
        if (kept_.size() > kKept)
            kept_.pop_back();
        return file;
    }

private:
    static constexpr int kPrepareAfter = 16;
    static constexpr std::size_t kKept = 32;

    std::mutex lock_;
    hb_face_t* source_ = nullptr;
    hb_face_t* prepared_ = nullptr;  // once prepared, every later subset is cut from it
    bool preparing_ = false;
    int cut_ = 0;
    std::list<std::pair<std::vector<std::uint16_t>, std::shared_ptr<const std::string>>> kept_;
};

TSubsets& SubsetsOf(const TPdfFontFace& face)
{
    static std::array<std::once_flag, 4> once;
    static std::array<std::unique_ptr<TSubsets>, 4> subsets;
    std::call_once(once[face.Style], [&face] { subsets[face.Style] = std::make_unique<TSubsets>(face); });
    return *subsets[face.Style];
}

const TPdfAnsiTables& AnsiTablesOf(const TPdfFontFace& face)
{
    static std::array<std::once_flag, 4> once;
    static std::array<TPdfAnsiTables, 4> tables;
    std::call_once(once[face.Style], [&face] {
        TPdfAnsiTables& made = tables[face.Style];
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = cp1252::ToUtf8(std::string(1, static_cast<char>(b)));
            std::size_t length = 0;
            made.Chars[b] = utf8.empty() ? 0 : DecodeUtf8(utf8, 0, length);
            made.Widths[b] = static_cast<std::uint16_t>(face.Width(face.GlyphOf(made.Chars[b])));
        }
    });
    return tables[face.Style];
}

void AppendUtf16(std::string& hex, char32_t c)
{
    char buffer[16];
    // Characters beyond the 16-bit range become a surrogate pair: for U+1F600, v is F600 and the
    // result is D83DDE00.
    if (c >= 0x10000) {
        const char32_t v = c - 0x10000;
        std::snprintf(buffer, sizeof buffer, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
                      static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    } else {
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(c));
    }
    hex += buffer;
}

// The ToUnicode CMap: each glyph shown maps to its character.
std::string ToUnicodeMap(const std::map<std::uint16_t, char32_t>& used)
{
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint16_t, char32_t>> entries(used.begin(), used.end());
    // At most 100 entries per block.
    for (std::size_t start = 0; start < entries.size(); start += 100) {
        const std::size_t end = std::min(entries.size(), start + 100);
        // The count must match the lines that follow: 250 glyphs make blocks of 100, 100 and 50.
        // With no glyphs there is no block at all.
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            char glyph[8];
            std::snprintf(glyph, sizeof glyph, "%04X", static_cast<unsigned>(entries[i].first));
            cmap += '<';
            cmap += glyph;
            cmap += "> <";
            AppendUtf16(cmap, entries[i].second);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

}  // namespace

void TPdfEmbeddedFont::Build(TPdfXref* xref, const std::string& name, TPdfFaceStyle style, bool ansi)
{
    face_ = SansFace(style);
    if (!face_)
        throw EPdfInvalidOperation(SansFaceStatus(style).Problem == fpUnreadable
                                       ? "CreateFont --font file unreadable: Liberation Sans"
                                       : "CreateFont --font file not found: Liberation Sans");
    ansi_ = ansi ? &AnsiTablesOf(*face_) : nullptr;
    TPdfFont::Create(xref, name);
    xref_ = xref;
    const TPdfFontFace& face = *face_;

    fontFile_ = xref->AddObject(std::make_unique<TPdfStream>(xref));
    toUnicode_ = xref->AddObject(std::make_unique<TPdfStream>(xref));

    descriptor_ = xref->AddObject(std::make_unique<TPdfDictionary>(xref));
    descriptor_->Add("Type", std::make_unique<TPdfName>("FontDescriptor"));
    descriptor_->Add("FontName", std::make_unique<TPdfName>(face.PostScriptName));
    const bool italic = style == fsItalic || style == fsBoldItalic;
    descriptor_->Add("Flags", std::make_unique<TPdfNumber>(italic ? 4 + 64 : 4));
    descriptor_->Add("FontBBox", std::make_unique<TPdfArray>(
                                     xref, std::initializer_list<std::int32_t>{
                                               face.Scaled(face.BoxLeft), face.Scaled(face.BoxBottom),
                                               face.Scaled(face.BoxRight), face.Scaled(face.BoxTop)}));
    descriptor_->Add("ItalicAngle", std::make_unique<TPdfReal>(face.ItalicAngle));
    descriptor_->Add("Ascent", std::make_unique<TPdfNumber>(face.Scaled(face.Ascent)));
    descriptor_->Add("Descent", std::make_unique<TPdfNumber>(face.Scaled(face.Descent)));
    descriptor_->Add("CapHeight", std::make_unique<TPdfNumber>(face.Scaled(face.CapHeight)));
    const bool bold = style == fsBold || style == fsBoldItalic;
    descriptor_->Add("StemV", std::make_unique<TPdfNumber>(bold ? 120 : 80));
    descriptor_->Add("FontFile2", fontFile_);

    cidFont_ = xref->AddObject(std::make_unique<TPdfDictionary>(xref));
    AddNameEntries(*cidFont_, kCidFontNames);
    cidFont_->Add("BaseFont", std::make_unique<TPdfName>(face.PostScriptName));
    auto* info = cidFont_->Add("CIDSystemInfo", std::make_unique<TPdfDictionary>(xref));
    info->Add("Registry", std::make_unique<TPdfText>("Adobe"));
    info->Add("Ordering", std::make_unique<TPdfText>("Identity"));
    info->Add("Supplement", std::make_unique<TPdfNumber>(0));
    cidFont_->Add("FontDescriptor", descriptor_);
    cidFont_->Add("W", std::make_unique<TPdfArray>(xref));

    TPdfDictionary* dictionary = xref->AddObject(std::make_unique<TPdfDictionary>(xref));
    AddNameEntries(*dictionary, kType0Names);
    dictionary->Add("BaseFont", std::make_unique<TPdfName>(face.PostScriptName));
    auto* descendants = dictionary->Add("DescendantFonts", std::make_unique<TPdfArray>(xref));
    descendants->Add(cidFont_);
    dictionary->Add("ToUnicode", toUnicode_);
    SetDictionary(dictionary);
}

char32_t TPdfEmbeddedFont::CharAt(std::string_view text, std::size_t position, std::size_t& length) const
{
    if (ansi_) {
        length = 1;
        return ansi_->Chars[static_cast<unsigned char>(text[position])];
    }
    return DecodeUtf8(text, position, length);
}

std::int32_t TPdfEmbeddedFont::GetCharWidth(std::string_view text, std::size_t position) const
{
    if (position < 1 || position > text.size())
        return 0;
    if (ansi_)
        return ansi_->Widths[static_cast<unsigned char>(text[position - 1])];
    if ((static_cast<unsigned char>(text[position - 1]) & 0xC0) == 0x80)
        return 0;  // inside a character
    std::size_t length = 0;
    return face_->Width(face_->GlyphOf(DecodeUtf8(text, position - 1, length)));
}

std::string TPdfEmbeddedFont::EncodeText(std::string_view text)
{
    std::string codes;
    // Enough in either encoding, as a character takes at least one byte and gives exactly two.
    codes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        const char32_t c = CharAt(text, i, length);
        i += length;
        const std::uint16_t glyph = face_->GlyphOf(c);
        // The first character seen for a glyph is kept. If two characters share a glyph, copied
        // text shows the one that was encoded first.
        if (glyph != 0)
            used_.emplace(glyph, c);
        // High byte first, as Identity-H expects: glyph 0x0124 is written as 01 24.
        codes += static_cast<char>(glyph >> 8);
        codes += static_cast<char>(glyph & 0xFF);
    }
    return codes;
}

void TPdfEmbeddedFont::PrepareToSave()
{
    const TPdfFontFace& face = *face_;
    const std::string name = SubsetTag(used_) + "+" + face.PostScriptName;
    Dictionary()->Add("BaseFont", std::make_unique<TPdfName>(name));
    cidFont_->Add("BaseFont", std::make_unique<TPdfName>(name));
    descriptor_->Add("FontName", std::make_unique<TPdfName>(name));

    // Runs of consecutive glyphs share one list of widths: [g [w w ...] ...].
    auto widths = std::make_unique<TPdfArray>(xref_);
    TPdfArray* run = nullptr;
    std::int32_t next = -1;
    for (const auto& entry : used_) {
        if (entry.first != next) {
            widths->Add(std::make_unique<TPdfNumber>(entry.first));
            run = widths->Add(std::make_unique<TPdfArray>(xref_));
        }
        run->Add(std::make_unique<TPdfNumber>(face.Width(entry.first)));
        next = entry.first + 1;
    }
    cidFont_->Add("W", std::move(widths));
    cidFont_->Add("DW", std::make_unique<TPdfNumber>(face.Width(0)));

    std::vector<std::uint16_t> glyphs;
    glyphs.reserve(used_.size());
    for (const auto& entry : used_)
        glyphs.push_back(entry.first);
    const std::shared_ptr<const std::string> file = SubsetsOf(face).Cut(glyphs);
    fontFile_->Data().Clear();
    fontFile_->Data().Write(*file);
    fontFile_->Attributes().Add("Length1",
                                std::make_unique<TPdfNumber>(static_cast<std::int32_t>(file->size())));

    toUnicode_->Data().Clear();
    toUnicode_->Data().Write(ToUnicodeMap(used_));
}

// The style classes differ only in the style they hand to Build.
void TPdfEmbeddedSans::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, fsRegular);
}
void TPdfEmbeddedSansBold::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, fsBold);
}
void TPdfEmbeddedSansItalic::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, fsItalic);
}
void TPdfEmbeddedSansBoldItalic::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, fsBoldItalic);
}

void RegisterEmbeddedFontClasses()
{
    static std::once_flag once;
    // Registers once per process; further calls do nothing, and a thread arriving during the first
    // waits for it to finish.
    std::call_once(once, [] {
        ClassRegistry::Register<TPdfEmbeddedSans>("Sans-Embedded");
        ClassRegistry::Register<TPdfEmbeddedSansBold>("Sans-Embedded-Bold");
        ClassRegistry::Register<TPdfEmbeddedSansItalic>("Sans-Embedded-Italic");
        ClassRegistry::Register<TPdfEmbeddedSansBoldItalic>("Sans-Embedded-BoldItalic");
        // The endings of these four names must match those of the Arial names, because
        // ArchivalFontClass carries the ending over as it is.
        ClassRegistry::Register<TPdfEmbeddedSansAnsi<fsRegular>>("Sans-Embedded-Ansi");
        ClassRegistry::Register<TPdfEmbeddedSansAnsi<fsBold>>("Sans-Embedded-Ansi-Bold");
        ClassRegistry::Register<TPdfEmbeddedSansAnsi<fsItalic>>("Sans-Embedded-Ansi-Italic");
        ClassRegistry::Register<TPdfEmbeddedSansAnsi<fsBoldItalic>>("Sans-Embedded-Ansi-BoldItalic");
    });
}
