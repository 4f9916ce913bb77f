#pragma once
// The twelve standard Type 1 fonts. Nothing is embedded: the file names the
// font and the writer keeps its widths to measure texts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/PdfCatalog.h"
#include "pdf/PdfXref.h"
#include "platform/ClassRegistry.h"

// A font of a document. The registry creates it empty by its registration
// name; Create then builds and registers its dictionary.
class TPdfFont : public TPdfDictionaryWrapper, public TPersistent {
public:
    // The registration name ("Arial-Bold"), not the resource name (F0...).
    const std::string& Name() const { return name_; }
    // The resource name: the "Name" entry of the dictionary ("" without one).
    const std::string& ResourceName() const;

    // The virtual constructor: stores the registration name; each font class
    // adds its dictionary, registered with `xref` (not owned).
    virtual void Create(TPdfXref* xref, const std::string& name);

    // The width of the byte at a 1-based position, in thousandths of the
    // font size; 0 in the base class and for a position outside the text.
    virtual std::int32_t GetCharWidth(std::string_view text, std::size_t position) const;
    // The width of every byte, when GetCharWidth is a look-up in such a
    // table (so that measuring needs no call per byte); null otherwise. A
    // class that measures otherwise returns null.
    virtual const std::array<std::uint16_t, 256>* WidthTable() const { return nullptr; }

    // A composite font (an embedded one) takes UTF-8 texts and shows them as
    // two-byte codes, which EncodeText makes, noting what the font file must
    // hold. The standard fonts show their Windows-1252 bytes as they are.
    virtual bool Composite() const { return false; }
    virtual std::string EncodeText(std::string_view text) { return std::string(text); }
    // Called by the document before it writes the file, to complete what
    // depends on the texts shown (an embedded font's subset).
    virtual void PrepareToSave() {}

private:
    std::string name_;
    // ResourceName's look-up, kept while the dictionary is unchanged.
    mutable const TPdfName* resource_ = nullptr;
    mutable const TPdfDictionary* resourceOf_ = nullptr;
    mutable std::uint32_t resourceRevision_ = 0;
};

class TPdfType1Font : public TPdfFont {
public:
    // Stores the dictionary and loads Widths from its FirstChar, LastChar,
    // MissingWidth and (internal) Widths entries. The twelve standard fonts
    // take their widths from the static tables instead (Build).
    void SetDictionary(TPdfDictionary* dictionary) override;
    std::int32_t GetCharWidth(std::string_view text, std::size_t position) const override;
    const std::array<std::uint16_t, 256>* WidthTable() const override { return &widths_; }

    std::uint8_t FirstChar() const { return firstChar_; }
    std::uint8_t LastChar() const { return lastChar_; }
    const std::array<std::uint16_t, 256>& Widths() const { return widths_; }

protected:
    // Builds the dictionary of a standard font with its BaseFont name.
    void Build(TPdfXref* xref, const std::string& name, const char* baseFont);

private:
    std::uint8_t firstChar_ = 0;
    std::uint8_t lastChar_ = 0;
    std::array<std::uint16_t, 256> widths_{};
};

// The twelve fonts differ only in their BaseFont and widths.
class TPdfFixedWidth : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfFixedWidthBold : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfFixedWidthItalic : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfFixedWidthBoldItalic : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfArial : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfArialBold : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfArialItalic : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfArialBoldItalic : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfTimesRoman : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfTimesBold : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfTimesItalic : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

class TPdfTimesBoldItalic : public TPdfType1Font {
public:
    void Create(TPdfXref* xref, const std::string& name) override;
};

// The class an archival document creates for a font name: the embedded face
// reading Windows-1252 ("Sans-Embedded-Ansi...", pdf/PdfEmbeddedFont.h) for
// the four Arial names, the name itself otherwise.
std::string ArchivalFontClass(const std::string& name);
