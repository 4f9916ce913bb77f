/*
 * Checks the glyph widths that StandardFontWidths returns for the Courier, Helvetica and Times
 * base fonts, in thousandths of the font size, and that other names yield null. Width turns a
 * character code into a table index for the tests that read single widths, while tests about whole
 * tables call StandardFontWidths directly. kRows supplies spot values, and loops over the two font
 * lists cover codes 32 to 255.
 */
#include "pdf/PdfFontMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Tables start at code 32, so code 105 reads entry 73. The code must lie within 32 to 255, as a
// smaller one would become a huge index in the unsigned cast. A null table is recorded as a
// failure and read as 0, so the remaining checks still run.
std::uint16_t Width(std::string_view baseFont, int code)
{
    const auto* table = StandardFontWidths(baseFont);
    EXPECT_NE(table, nullptr) << baseFont;
    return table ? (*table)[static_cast<std::size_t>(code - 32)] : 0;
}

const std::vector<std::string> kCourierFonts = {"Courier", "Courier-Bold", "Courier-Oblique",
                                                "Courier-BoldOblique"};
const std::vector<std::string> kProportionalFonts = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic"};

// code, Courier, Helvetica, Helvetica-Bold, Times-Roman, Times-Bold,
// Times-Italic, Times-BoldItalic
struct Row {
    int code;
    std::array<std::uint16_t, 7> widths;
};

const Row kRows[] = {
    {32, {600, 278, 278, 250, 250, 250, 250}},
    {48, {600, 556, 556, 500, 500, 500, 500}},
    {64, {600, 1015, 975, 921, 930, 920, 832}},
    {87, {600, 944, 944, 944, 1000, 833, 889}},
    {105, {600, 222, 278, 278, 278, 278, 278}},
    {128, {600, 556, 556, 500, 500, 500, 500}},
    {160, {600, 0, 0, 0, 0, 0, 0}},
    {173, {600, 0, 0, 0, 0, 0, 0}},
    {233, {600, 556, 556, 444, 444, 444, 444}},
    {255, {600, 500, 556, 500, 500, 444, 444}},
};

TEST(FontMetrics, TellingRows)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.code);
        for (const std::string& f : kCourierFonts)
            EXPECT_EQ(Width(f, r.code), r.widths[0]) << f;
        // Each Helvetica column serves an upright face and its oblique twin, whereas the four
        // Times faces have a column each.
        EXPECT_EQ(Width("Helvetica", r.code), r.widths[1]);
        EXPECT_EQ(Width("Helvetica-Oblique", r.code), r.widths[1]);
        EXPECT_EQ(Width("Helvetica-Bold", r.code), r.widths[2]);
        EXPECT_EQ(Width("Helvetica-BoldOblique", r.code), r.widths[2]);
        EXPECT_EQ(Width("Times-Roman", r.code), r.widths[3]);
        EXPECT_EQ(Width("Times-Bold", r.code), r.widths[4]);
        EXPECT_EQ(Width("Times-Italic", r.code), r.widths[5]);
        EXPECT_EQ(Width("Times-BoldItalic", r.code), r.widths[6]);
    }
}

TEST(FontMetrics, CourierIs600EverywhereIncludingCodesWithoutGlyph)
{
    for (const std::string& f : kCourierFonts)
        for (int code = 32; code <= 255; ++code)
            EXPECT_EQ(Width(f, code), 600) << f << " code " << code;
}

TEST(FontMetrics, ProportionalFontsHoldZeroForCodesWithoutGlyphAndBlankHyphen)
{
    for (const std::string& f : kProportionalFonts) {
        for (int code : {127, 129, 141, 143, 144, 157, 160, 173})
            EXPECT_EQ(Width(f, code), 0) << f << " code " << code;
        // Every other code has a glyph with a real width.
        int nonZero = 0;
        // The range holds 224 codes. With the eight above known to be 0, a count of 216 proves
        // that the others are all nonzero.
        for (int code = 32; code <= 255; ++code)
            nonZero += Width(f, code) != 0;
        EXPECT_EQ(nonZero, 224 - 8) << f;
    }
}

TEST(FontMetrics, EuroSignPerFamily)
{
    for (const std::string& f : kProportionalFonts)
        EXPECT_EQ(Width(f, 128), f.starts_with("Helvetica") ? 556 : 500) << f;
}

TEST(FontMetrics, ObliqueHelveticaSharesTheUprightTableAndTimesTablesAllDiffer)
{
    EXPECT_EQ(*StandardFontWidths("Helvetica-Oblique"), *StandardFontWidths("Helvetica"));
    EXPECT_EQ(*StandardFontWidths("Helvetica-BoldOblique"), *StandardFontWidths("Helvetica-Bold"));
    EXPECT_NE(*StandardFontWidths("Helvetica"), *StandardFontWidths("Helvetica-Bold"));
    const char* times[] = {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"};
    // Starting j past i compares the six distinct pairs and never a table with itself.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(*StandardFontWidths(times[i]), *StandardFontWidths(times[j]))
                << times[i] << " " << times[j];
}

TEST(FontMetrics, OtherNamesHaveNoTable)
{
    // The match is exact: a change of case, a trailing space or a bare family name misses.
    for (const char* name :
         {"", "Arial", "helvetica", "Symbol", "ZapfDingbats", "Times", "Courier ", "Helvetica-Italic"})
        EXPECT_EQ(StandardFontWidths(name), nullptr) << '"' << name << '"';
}

}  // namespace
