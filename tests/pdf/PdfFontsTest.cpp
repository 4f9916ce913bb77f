#include <gtest/gtest.h>

#include <algorithm>

#include "PdfTestSupport.h"
#include "pdf/PdfFontMetrics.h"
#include "pdf/PdfRegistry.h"

using pdftest::Written;

namespace {

// The order counts twice: registration is compared index by index, and the resource names /F0, /F1
// and so on follow from the position.
const std::pair<const char*, const char*> kFonts[] = {
    {"FixedWidth", "Courier"},
    {"FixedWidth-Bold", "Courier-Bold"},
    {"FixedWidth-BoldItalic", "Courier-BoldOblique"},
    {"FixedWidth-Italic", "Courier-Oblique"},
    {"Arial", "Helvetica"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Times-Roman", "Times-Roman"},
    {"Times-Bold", "Times-Bold"},
    {"Times-Italic", "Times-Italic"},
    {"Times-BoldItalic", "Times-BoldItalic"},
};

TEST(PdfFonts, TheTwelveNamesAreRegisteredInOrder)
{
    // Called twice on purpose: a second call that registered the names again would give 24 instead
    // of 12.
    RegisterPdfClasses();
    RegisterPdfClasses();
    std::vector<std::string> names;
    for (const std::string& name : ClassRegistry::Names())
        if (std::any_of(std::begin(kFonts), std::end(kFonts), [&](const auto& f) { return name == f.first; }))
            names.push_back(name);
    // ASSERT, because the loop below indexes kFonts by this size.
    ASSERT_EQ(names.size(), 12u);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], kFonts[i].first);
}

TEST(PdfFonts, EachNameBuildsItsDictionary)
{
    TPdfDoc doc;
    doc.StartDocument();
    int n = 0;
    for (const auto& [name, base] : kFonts) {
        TPdfFont* font = doc.GetFont(name);
        EXPECT_NE(dynamic_cast<TPdfType1Font*>(font), nullptr);
        EXPECT_EQ(font->Name(), name);
        TPdfWriteStream out;
        font->Dictionary()->WriteValue(out);
        EXPECT_EQ(out.Bytes(),
                  std::string("<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n"
                              "/FirstChar 32\r\n/LastChar 255\r\n/BaseFont /") +
                      base + "\r\n/Name /F" + std::to_string(n++) + "\r\n>>");
        // The widths measure, from code 32 on, without being written.
        const auto* table = StandardFontWidths(base);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(font->WidthTable(), nullptr);
        EXPECT_TRUE(std::equal(table->begin(), table->end(), font->WidthTable()->begin() + 32)) << name;
    }
}

TEST(PdfFonts, CharacterWidths)
{
    TPdfDoc doc;
    doc.StartDocument();
    struct {
        const char* font;
        int tab, space, eAcute, euro, nbsp, y;
    } cases[] = {
        {"FixedWidth", 0, 600, 600, 600, 600, 600}, {"FixedWidth-BoldItalic", 0, 600, 600, 600, 600, 600},
        {"Arial", 0, 278, 556, 556, 0, 500},        {"Arial-Bold", 0, 278, 556, 556, 0, 556},
        {"Times-Roman", 0, 250, 444, 500, 0, 500},  {"Times-BoldItalic", 0, 250, 444, 500, 0, 444},
    };
    for (const auto& c : cases) {
        TPdfFont* font = doc.GetFont(c.font);
        // Positions 1 to 6 are tab, space, E9, 80, A0 and FF. Tab is code 9, below FirstChar 32,
        // so it measures 0.
        const std::string text = "\t \xE9\x80\xA0\xFF";
        EXPECT_EQ(font->GetCharWidth(text, 1), c.tab) << c.font;
        EXPECT_EQ(font->GetCharWidth(text, 2), c.space) << c.font;
        EXPECT_EQ(font->GetCharWidth(text, 3), c.eAcute) << c.font;
        EXPECT_EQ(font->GetCharWidth(text, 4), c.euro) << c.font;
        EXPECT_EQ(font->GetCharWidth(text, 5), c.nbsp) << c.font;
        EXPECT_EQ(font->GetCharWidth(text, 6), c.y) << c.font;
        // Positions count from 1, so 0 and 7 lie outside the six bytes and give 0.
        EXPECT_EQ(font->GetCharWidth(text, 0), 0);
        EXPECT_EQ(font->GetCharWidth(text, 7), 0);
    }
}

TEST(PdfFonts, WidthTableFollowsFirstCharAndMissingWidth)
{
    TPdfXref xref;
    auto* dictionary = xref.AddObject(std::make_unique<TPdfDictionary>(&xref));
    dictionary->Add("FirstChar", std::make_unique<TPdfNumber>(40));
    dictionary->Add("LastChar", std::make_unique<TPdfNumber>(255));
    dictionary->Add("MissingWidth", std::make_unique<TPdfNumber>(123));
    auto* widths = dictionary->AddInternal("Widths", std::make_unique<TPdfArray>(&xref));
    // Twice the code, so that a table shifted by one entry shows: code 40 gives 80, code 255 gives
    // 510.
    for (int code = 40; code <= 255; ++code)
        widths->Add(std::make_unique<TPdfNumber>(code * 2));
    widths->Add(std::make_unique<TPdfNumber>(999));  // past code 255: ignored
    TPdfType1Font font;
    font.SetDictionary(dictionary);
    EXPECT_EQ(font.FirstChar(), 40);
    EXPECT_EQ(font.LastChar(), 255);
    EXPECT_EQ(font.Widths()[0], 123);
    EXPECT_EQ(font.Widths()[39], 123);
    EXPECT_EQ(font.Widths()[40], 80);
    EXPECT_EQ(font.Widths()[255], 510);

    dictionary->Remove("MissingWidth");
    // The table is filled by SetDictionary, so it is called again; a leftover 123 would show at
    // code 39.
    font.SetDictionary(dictionary);
    EXPECT_EQ(font.Widths()[39], 0);
}

TEST(PdfFonts, BaseClassMeasuresNothing)
{
    TPdfFont font;
    font.Create(nullptr, "Plain");
    EXPECT_EQ(font.Name(), "Plain");
    EXPECT_EQ(font.Dictionary(), nullptr);
    // Position 1 is valid in "abc", so the 0 comes from the missing widths, not from the range
    // check.
    EXPECT_EQ(font.GetCharWidth("abc", 1), 0);
}

}  // namespace
