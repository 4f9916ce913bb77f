#include "pdf/PdfFonts.h"

#include <algorithm>

#include "pdf/PdfFontMetrics.h"

namespace {

constexpr TPDF_STR_TBL kType1Names[] = {
    {"Type", "Font"},
    {"Subtype", "Type1"},
    {"Encoding", "WinAnsiEncoding"},
};

// Spans 224 codes, the length of the tables StandardFontWidths returns.
constexpr TPDF_INT_TBL kType1Range[] = {
    {"FirstChar", 32},
    {"LastChar", 255},
};

}  // namespace

// --- TPdfFont ---

void TPdfFont::Create(TPdfXref*, const std::string& name)
{
    name_ = name;
}

std::int32_t TPdfFont::GetCharWidth(std::string_view, std::size_t) const
{
    return 0;
}

const std::string& TPdfFont::ResourceName() const
{
    static const std::string kNone;
    const TPdfDictionary* dictionary = Dictionary();
    if (!dictionary)
        return kNone;
    // A missing "Name" entry is cached as null too, so the look-up is repeated only for another
    // dictionary or revision.
    if (dictionary != resourceOf_ || dictionary->Revision() != resourceRevision_) {
        resource_ = dictionary->FindName("Name");
        resourceOf_ = dictionary;
        resourceRevision_ = dictionary->Revision();
    }
    return resource_ ? resource_->Value() : kNone;
}

// --- TPdfType1Font ---

void TPdfType1Font::Build(TPdfXref* xref, const std::string& name, const char* baseFont)
{
    TPdfFont::Create(xref, name);
    TPdfDictionary* dictionary = xref->AddObject(std::make_unique<TPdfDictionary>(xref));
    AddNameEntries(*dictionary, kType1Names);
    AddIntegerEntries(*dictionary, kType1Range);
    dictionary->Add("BaseFont", std::make_unique<TPdfName>(baseFont));
    SetDictionary(dictionary);
    // The widths come from the static table, for measuring; the file names
    // no widths: viewers know the standard fonts.
    if (const auto* table = StandardFontWidths(baseFont))
        std::copy(table->begin(), table->end(), widths_.begin() + firstChar_);
}

void TPdfType1Font::SetDictionary(TPdfDictionary* dictionary)
{
    TPdfFont::SetDictionary(dictionary);
    const TPdfNumber* missing = dictionary->FindNumber("MissingWidth");
    // Filled first, so that codes the array does not cover keep MissingWidth, or 0 without one.
    widths_.fill(static_cast<std::uint16_t>(missing ? missing->Value() : 0));
    const TPdfNumber* first = dictionary->FindNumber("FirstChar");
    const TPdfNumber* last = dictionary->FindNumber("LastChar");
    firstChar_ = static_cast<std::uint8_t>(first ? first->Value() : 0);
    lastChar_ = static_cast<std::uint8_t>(last ? last->Value() : 0);
    const TPdfArray* widths = dictionary->FindArray("Widths");
    if (!widths)
        return;
    // Entry i belongs to code FirstChar + i: from 32, entry 33 is the width of "A" (65). Entries
    // past code 255 are ignored, and one that is no number still takes up its place.
    for (std::size_t i = 0; i < widths->Count() && firstChar_ + i < widths_.size(); ++i)
        if (const auto* w = PdfCast<TPdfNumber>(widths->Item(i)))
            widths_[firstChar_ + i] = static_cast<std::uint16_t>(w->Value());
}

std::int32_t TPdfType1Font::GetCharWidth(std::string_view text, std::size_t position) const
{
    // Positions count from 1; rejecting 0 also keeps `position - 1` from wrapping round.
    if (position < 1 || position > text.size())
        return 0;
    // The cast matters where char is signed: byte 0xE9 must index 233, not a negative slot.
    return widths_[static_cast<unsigned char>(text[position - 1])];
}

// --- the twelve fonts ---

void TPdfFixedWidth::Create(TPdfXref* xref, const std::string& name)
{
    // The string serves both as the BaseFont written and as the key of the width table, so it must
    // match a name StandardFontWidths knows.
    Build(xref, name, "Courier");
}
void TPdfFixedWidthBold::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Courier-Bold");
}
void TPdfFixedWidthItalic::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Courier-Oblique");
}
void TPdfFixedWidthBoldItalic::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Courier-BoldOblique");
}
void TPdfArial::Create(TPdfXref* xref, const std::string& name)
{
    // Arial is not among the standard PDF fonts, so the Arial classes use Helvetica and its
    // widths.
    Build(xref, name, "Helvetica");
}
void TPdfArialBold::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Helvetica-Bold");
}
void TPdfArialItalic::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Helvetica-Oblique");
}
void TPdfArialBoldItalic::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Helvetica-BoldOblique");
}
void TPdfTimesRoman::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Times-Roman");
}
void TPdfTimesBold::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Times-Bold");
}
void TPdfTimesItalic::Create(TPdfXref* xref, const std::string& name)
{
    // The Times faces say "Italic" where Courier and Helvetica say "Oblique".
    Build(xref, name, "Times-Italic");
}
void TPdfTimesBoldItalic::Create(TPdfXref* xref, const std::string& name)
{
    Build(xref, name, "Times-BoldItalic");
}

std::string ArchivalFontClass(const std::string& name)
{
    if (name == "Arial" || name == "Arial-Bold" || name == "Arial-Italic" || name == "Arial-BoldItalic")
        return "Sans-Embedded-Ansi" + name.substr(5);
    return name;
}
