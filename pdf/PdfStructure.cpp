#include "pdf/PdfStructure.h"

#include "pdf/PdfUtf8.h"
#include "pdf/PdfXref.h"
#include "platform/Cp1252.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendUnit(std::string& hex, std::uint32_t unit)
{
    for (int shift = 12; shift >= 0; shift -= 4)
        hex += kHexDigits[(unit >> shift) & 15];
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendUtf8(std::string& utf8, char32_t c)
{
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-16 code units of "<FEFF...>" as UTF-8; "" when it is no such text.
std::string FromUtf16Hex(std::string_view hex)
{
    if (hex.size() < 6 || hex.front() != '<' || hex.back() != '>' || (hex.size() - 2) % 4 != 0)
        return {};
    std::vector<std::uint32_t> units;
    for (std::size_t i = 1; i + 4 < hex.size(); i += 4) {
        std::uint32_t unit = 0;
        for (std::size_t j = i; j < i + 4; ++j) {
            const int digit = HexValue(hex[j]);
            if (digit < 0)
                return {};
            unit = unit << 4 | static_cast<std::uint32_t>(digit);
        }
        units.push_back(unit);
    }
    if (units.empty() || units.front() != 0xFEFF)
        return {};
    std::string utf8;
    for (std::size_t i = 1; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(utf8, c);
    }
    return utf8;
}

}  // namespace

std::unique_ptr<TPdfObject> MakeTextString(std::string_view utf8)
{
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return std::make_unique<TPdfText>(std::string(utf8));
    std::string hex = "<FEFF";
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 1;
        const char32_t c = DecodeUtf8(utf8, at, length);
        at += length;
        if (c >= 0x10000) {
            AppendUnit(hex, 0xD800 + ((c - 0x10000) >> 10));
            AppendUnit(hex, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUnit(hex, c);
        }
    }
    hex += '>';
    auto text = std::make_unique<TPdfBinary>();
    text->Data().Write(hex);
    return text;
}

std::string TextStringValue(const TPdfObject* object)
{
    if (const auto* text = PdfCast<TPdfText>(object))
        return cp1252::ToUtf8(text->Value());
    if (const auto* binary = PdfCast<TPdfBinary>(object))
        return FromUtf16Hex(binary->Data().Bytes());
    return {};
}

// --- TPdfStructTree ---

TPdfStructTree::TPdfStructTree(TPdfXref* xref, TPdfDictionary& catalog) : xref_(xref), catalog_(catalog)
{
    auto* markInfo = catalog_.Add("MarkInfo", std::make_unique<TPdfDictionary>(xref_));
    markInfo->Add("Marked", std::make_unique<TPdfBoolean>(true));
}

TPdfDictionary* TPdfStructTree::Document()
{
    if (document_)
        return document_;
    root_ = xref_->AddObject(std::make_unique<TPdfDictionary>(xref_));
    root_->Add("Type", std::make_unique<TPdfName>("StructTreeRoot"));
    root_->Add("K", std::make_unique<TPdfArray>(xref_));
    auto* parentTree = root_->Add("ParentTree", std::make_unique<TPdfDictionary>(xref_));
    nums_ = parentTree->Add("Nums", std::make_unique<TPdfArray>(xref_));
    root_->Add("ParentTreeNextKey", std::make_unique<TPdfNumber>(0));
    catalog_.Add("StructTreeRoot", root_);
    document_ = AddElement(root_, "Document");
    return document_;
}

TPdfDictionary* TPdfStructTree::AddElement(TPdfDictionary* parent, std::string_view type)
{
    if (!parent)
        parent = Document();
    TPdfDictionary* element = xref_->AddObject(std::make_unique<TPdfDictionary>(xref_));
    element->Add("Type", std::make_unique<TPdfName>("StructElem"));
    element->Add("S", std::make_unique<TPdfName>(std::string(type)));
    element->Add("P", parent);
    TPdfArray* kids = parent->FindArray("K");
    if (!kids)
        kids = parent->Add("K", std::make_unique<TPdfArray>(xref_));
    kids->Add(element);
    return element;
}

void TPdfStructTree::SetAlt(TPdfDictionary* element, std::string_view text)
{
    element->Add("Alt", MakeTextString(cp1252::ToUtf8(text)));
}

void TPdfStructTree::SetAttribute(TPdfDictionary* element, std::string_view owner, std::string_view key,
                                  std::string_view value)
{
    TPdfDictionary* attributes = element->FindDictionary("A");
    if (!attributes) {
        attributes = element->Add("A", std::make_unique<TPdfDictionary>(element->ObjectMgr()));
        attributes->Add("O", std::make_unique<TPdfName>(std::string(owner)));
    }
    attributes->Add(std::string(key), std::make_unique<TPdfName>(std::string(value)));
}

std::int32_t TPdfStructTree::MarkContent(TPdfDictionary* element, TPdfDictionary* page)
{
    Document();
    PageMarks* marks = nullptr;
    for (PageMarks& p : pages_)
        if (p.Page == page)
            marks = &p;
    if (!marks) {
        const auto key = static_cast<std::int32_t>(pages_.size());
        page->Add("StructParents", std::make_unique<TPdfNumber>(key));
        nums_->Add(std::make_unique<TPdfNumber>(key));
        pages_.push_back({page, nums_->Add(std::make_unique<TPdfArray>(xref_))});
        root_->FindNumber("ParentTreeNextKey")->SetValue(key + 1);
        marks = &pages_.back();
    }
    const auto mcid = static_cast<std::int32_t>(marks->Elements->Count());
    marks->Elements->Add(element);

    TPdfArray* kids = element->FindArray("K");
    if (!kids)
        kids = element->Add("K", std::make_unique<TPdfArray>(xref_));
    // The element's page is its Pg; content on another page says its own.
    const TPdfObject* pg = element->Find("Pg");
    if (!pg) {
        element->Add("Pg", page);
        pg = page;
    }
    if (pg == page) {
        kids->Add(std::make_unique<TPdfNumber>(mcid));
    } else {
        auto* reference = kids->Add(std::make_unique<TPdfDictionary>(xref_));
        reference->Add("Type", std::make_unique<TPdfName>("MCR"));
        reference->Add("Pg", page);
        reference->Add("MCID", std::make_unique<TPdfNumber>(mcid));
    }
    return mcid;
}
