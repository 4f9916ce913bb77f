#pragma once
// The embedded TrueType fonts: Liberation Sans written as a composite font
// (Type0, Identity-H, a CIDFontType2 whose CIDs are the font's own glyph
// numbers) with a subset of the font file, the widths of the glyphs shown
// and a ToUnicode map, so that any text the face holds prints, copies and
// searches as written. Their texts are UTF-8, not Windows-1252.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "pdf/PdfFontFace.h"
#include "pdf/PdfFonts.h"

// Reading Windows-1252 with a face: each byte's character and width,
// made once per face.
struct TPdfAnsiTables {
    std::array<char32_t, 256> Chars{};
    std::array<std::uint16_t, 256> Widths{};
};

class TPdfEmbeddedFont : public TPdfFont {
public:
    // The width of the character that starts at a 1-based byte position,
    // in thousandths of the font size; 0 for the later bytes of a character
    // and outside the text.
    std::int32_t GetCharWidth(std::string_view text, std::size_t position) const override;
    bool Composite() const override { return true; }
    // Reading Windows-1252, the width of every byte; null for UTF-8.
    const std::array<std::uint16_t, 256>* WidthTable() const override
    {
        return ansi_ ? &ansi_->Widths : nullptr;
    }
    // The two-byte glyph numbers of the text's characters (the missing glyph
    // for a character the face lacks); the glyphs are kept for the subset.
    std::string EncodeText(std::string_view text) override;
    // Cuts the subset of the glyphs shown so far and writes the font file,
    // the widths, the ToUnicode map and the subset's name.
    void PrepareToSave() override;

    const TPdfFontFace& Face() const { return *face_; }

protected:
    // Builds the objects of the face of that style, registered with `xref`
    // (not owned). Without that face installed: EPdfInvalidOperation
    // "CreateFont --font file not found: Liberation Sans".
    // With `ansi`, texts are Windows-1252 bytes instead of UTF-8.
    void Build(TPdfXref* xref, const std::string& name, TPdfFaceStyle style, bool ansi = false);

private:
    // The character at a position of the text, and its byte count.
    char32_t CharAt(std::string_view text, std::size_t position, std::size_t& length) const;

    const TPdfFontFace* face_ = nullptr;
    TPdfXref* xref_ = nullptr;
    // Reading Windows-1252: the face's table, shared; null for UTF-8.
    const TPdfAnsiTables* ansi_ = nullptr;
    // Owned by the document's table.
    TPdfDictionary* cidFont_ = nullptr;
    TPdfDictionary* descriptor_ = nullptr;
    TPdfStream* fontFile_ = nullptr;
    TPdfStream* toUnicode_ = nullptr;
    // Glyph shown -> the first character it was shown for.
    std::map<std::uint16_t, char32_t> used_;
};

// The four styles under their registration names "Sans-Embedded",
// "Sans-Embedded-Bold", "Sans-Embedded-Italic", "Sans-Embedded-BoldItalic".
class TPdfEmbeddedSans : public TPdfEmbeddedFont {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfEmbeddedSansBold : public TPdfEmbeddedFont {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfEmbeddedSansItalic : public TPdfEmbeddedFont {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfEmbeddedSansBoldItalic : public TPdfEmbeddedFont {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

// The same faces reading Windows-1252 texts, as the standard fonts do:
// "Sans-Embedded-Ansi", "Sans-Embedded-Ansi-Bold" and so on. Liberation
// Sans has Arial's metrics, so a text measures and lies as in Arial.
template <TPdfFaceStyle Style>
class TPdfEmbeddedSansAnsi : public TPdfEmbeddedFont {
public:
    void Create(TPdfXref* xref, const std::string& name) override { Build(xref, name, Style, true); }
};

// Registers the eight classes with the class registry (once per process).
// The standard fonts' registration (RegisterPdfClasses) leaves them out, so
// that a program that writes none links no FreeType, HarfBuzz or
// fontconfig: a program whose documents show these names, or are archival
// (ArchivalFontClass, pdf/PdfFonts.h), calls this before its first document.
void RegisterEmbeddedFontClasses();
