#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>

#include "PdfTestSupport.h"
#include "pdf/PdfArchive.h"
#include "pdf/PdfEmbeddedFont.h"
#include "pdf/PdfFontFace.h"

using pdftest::Content;
using pdftest::Saved;

namespace {

// The embedded fonts' names, known to every document of these tests.
const bool kRegistered = (RegisterEmbeddedFontClasses(), true);

// A document of one page that shows `text` in the font of that name.
std::string Showing(TPdfDoc& doc, const std::string& font, const std::string& text, bool archival = false)
{
    doc.StartDocument();
    doc.SetArchival(archival);
    doc.AddPage();
    TPdfCanvas& canvas = *doc.GetCanvas();
    canvas.SetFont(font, 12);
    canvas.TextRect({10, 800, 300, 780}, text, 0, false);
    return Saved(doc);
}

// The definition of object `number` in a written file.
std::string Object(const std::string& file, int number)
{
    const std::string head = "\n" + std::to_string(number) + " 0 obj";
    const std::size_t at = file.find(head);
    if (at == std::string::npos)
        return {};
    return file.substr(at + 1, file.find("endobj", at) - at);
}

// The object number a key of a dictionary refers to ("/FontFile2 12 0 R").
int Reference(const std::string& object, const std::string& key)
{
    std::smatch m;
    const std::regex pattern("/" + key + " (\\d+) 0 R");
    return std::regex_search(object, m, pattern) ? std::stoi(m[1]) : -1;
}

std::string StreamData(const std::string& object)
{
    const std::size_t start = object.find("stream\r\n");
    const std::size_t end = object.rfind("\nendstream");
    return start == std::string::npos || end == std::string::npos ? std::string()
                                                                  : object.substr(start + 8, end - start - 8);
}

}  // namespace

TEST(PdfFontFace, Utf8DecodingRefusesMalformedSequences)
{
    struct Case {
        const char* bytes;
        char32_t expected;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC5\x81", U'Ł', 2},
        {"\xE1\xBB\x85", U'ễ', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xC0\xAF", 0xFFFD, 1},          // overlong "/"
        {"\xE0\x80\xAF", 0xFFFD, 1},      // overlong again
        {"\xED\xA0\x80", 0xFFFD, 1},      // a surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1},  // past U+10FFFF
        {"\xE2\x82", 0xFFFD, 1},          // cut short
        {"\x81", 0xFFFD, 1},              // a continuation alone
        {"\xF8\x88\x80\x80\x80", 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        std::size_t length = 0;
        EXPECT_EQ(DecodeUtf8(c.bytes, 0, length), c.expected) << c.bytes;
        EXPECT_EQ(length, c.length) << c.bytes;
    }
}

TEST(PdfEmbeddedFont, LatinLettersMeasureAsHelvetica)
{
    // Liberation Sans has Helvetica's widths: the values of Helvetica's
    // metrics, for letters inside and outside Windows-1252.
    TPdfDoc doc;
    doc.StartDocument();
    TPdfFont* font = doc.GetFont("Sans-Embedded");
    const std::pair<const char*, int> widths[] = {
        {"A", 667},
        {"a", 556},
        {" ", 278},
        {"\xC3\xA9", 556} /* é */,
        {"\xC5\x81", 556} /* Ł */,
        {"\xC5\x82", 222} /* ł */,
        {"\xC4\x99", 556} /* ę */,
        {"\xC8\x9A", 611} /* Ț */,
        {"\xC8\x99", 500} /* ș */,
    };
    for (const auto& [text, width] : widths)
        EXPECT_EQ(font->GetCharWidth(text, 1), width) << text;
    // The later bytes of a character measure nothing.
    EXPECT_EQ(font->GetCharWidth("\xC5\x81", 2), 0);
    EXPECT_EQ(font->GetCharWidth("A", 2), 0);
}

TEST(PdfEmbeddedFont, TheArchivalArialMeasuresEveryByteAsArial)
{
    // Every label of an archival sheet stays where it was only if each
    // Windows-1252 byte is as wide in both fonts. Liberation Sans differs
    // from Helvetica in five signs (macron, plus-minus, micro, middle dot,
    // division), and the standard table gives the no-break space and the
    // soft hyphen no width: the sheet prints none of them.
    const std::set<int> differing = {160, 173, 175, 177, 181, 183, 247};
    std::set<int> found;
    TPdfDoc doc;
    doc.StartDocument();
    const auto* standard = doc.GetFont("Arial")->WidthTable();
    const auto* bold = doc.GetFont("Arial-Bold")->WidthTable();
    doc.SetArchival(true);
    TPdfFont* embedded = doc.CreateFont("Arial");
    TPdfFont* embeddedBold = doc.CreateFont("Arial-Bold");
    ASSERT_TRUE(embedded->Composite());
    for (int b = 32; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0x7F)
            continue;  // no character in Windows-1252
        const std::string byte(1, static_cast<char>(b));
        if (embedded->GetCharWidth(byte, 1) != (*standard)[b] ||
            embeddedBold->GetCharWidth(byte, 1) != (*bold)[b])
            found.insert(b);
    }
    EXPECT_EQ(found, differing);
    EXPECT_EQ(embedded->GetCharWidth("\xB1", 1), 549);  // the font's own width, not Helvetica's 584
}

TEST(PdfEmbeddedFont, TheFileHoldsACompositeFontWithItsSubsetWidthsAndUnicodeMap)
{
    TPdfDoc doc;
    const std::string file = Showing(doc, "Sans-Embedded-Bold",
                                     "\xC5\x81\xC3\xB3"
                                     "d\xC5\xBA \xCE\xA9\xD0\x96");
    // "Łódź ΩЖ": six glyphs, each shown as its two-byte glyph number.
    const std::string content = Content(doc);
    EXPECT_NE(content.find("/F0 10 Tf\n"), std::string::npos) << content;  // the page's first font
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(content, shown, std::regex("<([0-9A-F]+)> Tj"))) << content;
    EXPECT_EQ(shown[1].length(), 7 * 4);

    const std::string type0 = Object(file, Reference(Object(file, 4), "F1"));
    EXPECT_NE(type0.find("/Subtype /Type0"), std::string::npos) << type0;
    EXPECT_NE(type0.find("/Encoding /Identity-H"), std::string::npos);
    EXPECT_TRUE(std::regex_search(type0, std::regex("/BaseFont /[A-Z]{6}\\+LiberationSans-Bold")));

    const std::string toUnicode = StreamData(Object(file, Reference(type0, "ToUnicode")));
    for (const char* code : {"<0141>", "<00F3>", "<0064>", "<017A>", "<0020>", "<03A9>", "<0416>"})
        EXPECT_NE(toUnicode.find(code), std::string::npos) << code << "\n" << toUnicode;

    std::smatch descendant;
    ASSERT_TRUE(std::regex_search(type0, descendant, std::regex("/DescendantFonts \\[(\\d+) 0 R")));
    const std::string cid = Object(file, std::stoi(descendant[1]));
    EXPECT_NE(cid.find("/Subtype /CIDFontType2"), std::string::npos) << cid;
    EXPECT_NE(cid.find("/CIDToGIDMap /Identity"), std::string::npos);
    EXPECT_NE(cid.find("/Registry (Adobe)"), std::string::npos);
    EXPECT_NE(cid.find("/Ordering (Identity)"), std::string::npos);
    // Seven glyphs, seven widths; Helvetica-Bold's for "Ł", "ó", "d" and the blank.
    std::smatch w;
    ASSERT_TRUE(std::regex_search(cid, w, std::regex("/W \\[([^/]*)\\]\r\n")));
    const std::string list = w[1];
    // The numbers inside the inner lists are the widths.
    int widths = 0, depth = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        depth += list[i] == '[' ? 1 : list[i] == ']' ? -1 : 0;
        if (depth == 1 && std::isdigit(static_cast<unsigned char>(list[i])) &&
            (i == 0 || !std::isdigit(static_cast<unsigned char>(list[i - 1]))))
            ++widths;
    }
    EXPECT_EQ(widths, 7) << list;
    for (const char* width : {"611", "611", "278"})
        EXPECT_NE(list.find(width), std::string::npos) << list;

    const std::string descriptor = Object(file, Reference(cid, "FontDescriptor"));
    const std::string fontFile = Object(file, Reference(descriptor, "FontFile2"));
    const std::string subset = StreamData(fontFile);
    ASSERT_GE(subset.size(), 12u);
    EXPECT_EQ(subset.substr(0, 4), std::string("\x00\x01\x00\x00", 4));  // TrueType outlines
    EXPECT_NE(fontFile.find("/Length1 " + std::to_string(subset.size())), std::string::npos);
    // A few glyphs of a face of about 2,600.
    EXPECT_LT(subset.size(), SansFace(fsBold)->Bytes.size() / 4);
}

TEST(PdfEmbeddedFont, TheSubsetNameFollowsTheGlyphsShown)
{
    TPdfDoc doc;
    const auto name = [](const std::string& file) {
        std::smatch m;
        return std::regex_search(file, m, std::regex("/BaseFont /([A-Z]{6})\\+")) ? m[1].str()
                                                                                  : std::string();
    };
    const std::string first = name(Showing(doc, "Sans-Embedded", "\xC5\x81ukasz"));
    EXPECT_EQ(name(Showing(doc, "Sans-Embedded", "\xC5\x81ukasz")), first);
    EXPECT_NE(name(Showing(doc, "Sans-Embedded", "\xC5\x81ukas")), first);
}

TEST(PdfEmbeddedFont, ASubsetIsTheSameFileHoweverManyWereCutBefore)
{
    // A process that cuts many subsets keeps the last ones and cuts the
    // later ones from a face prepared for it: the same glyphs must still
    // give the same font file, byte for byte, as the first subset did.
    TPdfDoc doc;
    const auto fontFile = [](const std::string& file) {
        const std::string descriptor = file.substr(file.find("/FontFile2 "));
        return StreamData(Object(file, Reference(descriptor, "FontFile2")));
    };
    const std::string name = "\xC5\x81ukasz \xCE\xA9";
    const std::string first = fontFile(Showing(doc, "Sans-Embedded", name));
    ASSERT_FALSE(first.empty());
    // Enough other glyph sets that the first is cut again, from the
    // prepared face.
    for (int i = 0; i < 80; ++i)
        (void)Showing(doc, "Sans-Embedded", "\xC5\x81" + std::to_string(i * 37));
    EXPECT_EQ(fontFile(Showing(doc, "Sans-Embedded", name)), first);
}

TEST(PdfArchive, DatesTakeTheirZoneAndTheXmpForm)
{
    EXPECT_EQ(WithTimeZone("D:20251215103000", 3600), "D:20251215103000+01'00'");
    EXPECT_EQ(WithTimeZone("D:20251215103000", -5 * 3600 - 1800), "D:20251215103000-05'30'");
    EXPECT_EQ(WithTimeZone("D:20251215103000", 0), "D:20251215103000Z");
    EXPECT_EQ(WithTimeZone("D:20251215103000+01'00'", 7200), "D:20251215103000+01'00'");
    EXPECT_EQ(XmpDate("D:20251215103000+01'00'"), "2025-12-15T10:30:00+01:00");
    EXPECT_EQ(XmpDate("D:20251215103000-05'30'"), "2025-12-15T10:30:00-05:30");
    EXPECT_EQ(XmpDate("D:20251215103000Z"), "2025-12-15T10:30:00Z");
    EXPECT_EQ(XmpDate("D:2025121510"), "");
    EXPECT_EQ(XmpDate("lundi"), "");
}

TEST(PdfArchive, AnArchivalFileEmbedsItsFontsAndDescribesItself)
{
    TPdfDoc doc;
    const std::string file = Showing(doc, "Arial-Bold", "R\xE9sultat", true);
    EXPECT_EQ(file.substr(0, 15), "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    // No standard font left, the page's first one included.
    EXPECT_EQ(file.find("/Subtype /Type1"), std::string::npos);
    EXPECT_NE(file.find("+LiberationSans-Bold"), std::string::npos);
    // The Windows-1252 "é" maps to U+00E9.
    EXPECT_NE(file.find("<00E9>"), std::string::npos);

    const std::string catalog = Object(file, 1);
    const std::string metadata = Object(file, Reference(catalog, "Metadata"));
    EXPECT_NE(metadata.find("/Type /Metadata"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("/Subtype /XML"), std::string::npos);
    EXPECT_EQ(metadata.find("/Filter"), std::string::npos);
    EXPECT_NE(metadata.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos);
    EXPECT_NE(metadata.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
    EXPECT_NE(metadata.find("<pdf:Producer>Valorix PDF writer 0.9</pdf:Producer>"), std::string::npos);

    const std::string info = Object(file, 2);
    std::smatch created, xmpCreated;
    ASSERT_TRUE(std::regex_search(info, created, std::regex("/CreationDate \\((D:[^)]*)\\)"))) << info;
    ASSERT_TRUE(std::regex_search(metadata, xmpCreated, std::regex("<xmp:CreateDate>([^<]*)<")));
    EXPECT_EQ(XmpDate(created[1]), xmpCreated[1].str());
    EXPECT_TRUE(std::regex_search(created[1].str(), std::regex("^D:\\d{14}(Z|[+-]\\d\\d'\\d\\d')$")));

    EXPECT_NE(catalog.find("/S /GTS_PDFA1"), std::string::npos) << catalog;
    const std::string profile = Object(file, Reference(catalog, "DestOutputProfile"));
    EXPECT_NE(profile.find("/N 3"), std::string::npos);
    EXPECT_EQ(StreamData(profile).substr(36, 4), "acsp");  // an ICC profile's signature

    EXPECT_TRUE(std::regex_search(file, std::regex("/ID \\[<[0-9A-F]{32}> <[0-9A-F]{32}> \\]")));
    EXPECT_EQ(file.find("/Encrypt"), std::string::npos);
}

TEST(PdfArchive, AStandardDocumentStaysAsItWas)
{
    TPdfDoc doc;
    const std::string file = Showing(doc, "Arial", "R\xE9sultat");
    EXPECT_EQ(file.substr(0, 11), "%PDF-1.2 \r\n");
    for (const char* absent : {"/Metadata", "/OutputIntents", "/ID", "FontFile2"})
        EXPECT_EQ(file.find(absent), std::string::npos) << absent;
    EXPECT_NE(Content(doc).find("(R\xE9sultat) Tj"), std::string::npos);
}
