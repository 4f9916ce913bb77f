/*
 * Drives a TPdfCanvas through a document and compares the exact bytes that reach the page's
 * content stream, along with the page resources and the attribute state kept beside it. The
 * fixture opens a document with one page and remembers how much of the stream has been seen, so
 * its Written returns just the output of the latest calls. Further tests cover a canvas without a
 * page, a scratch document that only measures, text widths, attribute ranges and rounding. Since
 * the output is compared as text, number formatting and operator order are part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PdfTestSupport.h"

using pdftest::Content;
using pdftest::MessageOf;
using pdftest::Written;

namespace {

class PdfCanvasTest : public ::testing::Test {
protected:
    // The page must exist before its content is measured. Adding it already writes a font
    // selection, and setting start afterwards keeps that line out of the first Written result.
    void SetUp() override
    {
        doc.StartDocument();
        doc.AddPage();
        canvas = doc.GetCanvas();
        start = Content(doc).size();
    }
    // What the canvas wrote since the last call.
    std::string Written()
    {
        // Calling this also moves start forward, so tests call it and ignore the result to discard
        // output they don't want to compare.
        const std::string all = Content(doc);
        std::string fresh = all.substr(start);
        start = all.size();
        return fresh;
    }
    std::string FontResources()
    {
        TPdfWriteStream out;
        doc.PageResources(canvas->GetPage(), "Font")->WriteValue(out);
        return out.Bytes();
    }
    // The document takes ownership of the image. The returned pointer is for looking only, for
    // instance to read the object number.
    TPdfImage* AddImage(const std::string& name)
    {
        auto image = std::make_unique<TPdfImage>();
        image->Attributes().Add("Type", std::make_unique<TPdfName>("XObject"));
        image->Attributes().Add("Subtype", std::make_unique<TPdfName>("Image"));
        return doc.AddImage(name, std::move(image));
    }

    TPdfDoc doc;
    TPdfCanvas* canvas = nullptr;
    std::size_t start = 0;
};

TEST_F(PdfCanvasTest, NewPageSelectsArialTen)
{
    // The whole content is read here because Written would skip the line produced while the page
    // was added.
    EXPECT_EQ(Content(doc), "/F0 10 Tf\n");
    EXPECT_EQ(FontResources(), "<<\r\n/F0 6 0 R\r\n>>");
    EXPECT_EQ(canvas->Attribute().Font()->Dictionary()->FindName("BaseFont")->Value(), "Helvetica");
    EXPECT_EQ(canvas->Attribute().FontSize(), 10);
    EXPECT_EQ(canvas->Attribute().HorizontalScaling(), 100);
    EXPECT_EQ(canvas->GetPageHeight(), 842);
}

TEST_F(PdfCanvasTest, EveryOperatorWritesOneLine)
{
    // A text too long to be assembled in one piece is written in several.
    const std::string longText = std::string(300, 'x') + "()";
    const std::string longLine = "(" + std::string(300, 'x') + "\\(\\)) Tj\n";
    // Numbers come out with at most two decimals and no trailing zeros: 12.346 becomes 12.35 and
    // 20.004 becomes 20. In strings, parentheses, backslash, CR and LF are escaped, while other
    // bytes, including those above 0x7F, pass through unchanged. The expected lines are plain
    // pointers, so longLine has to outlive this array.
    struct {
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {[&] { canvas->SaveState(); }, "q\n"},
        {[&] { canvas->RestoreState(); }, "Q\n"},
        {[&] { canvas->ConcatMatrix(1, 0, 0, 1.5f, 12.346f, -3); }, "1 0 0 1.5 12.35 -3 cm\n"},
        {[&] { canvas->SetLineWidth(0.5f); }, "0.5 w\n"},
        {[&] { canvas->MoveTo(10, 20.004f); }, "10 20 m\n"},
        {[&] { canvas->LineTo(595.276f, 8.5f); }, "595.28 8.5 l\n"},
        {[&] { canvas->Rectangle(1, 2, 3, 4); }, "1 2 3 4 re\n"},
        {[&] { canvas->ClosePath(); }, "h\n"},
        {[&] { canvas->NewPath(); }, "n\n"},
        {[&] { canvas->Stroke(); }, "S\n"},
        {[&] { canvas->ClosePathStroke(); }, "s\n"},
        {[&] { canvas->Fill(); }, "f\n"},
        {[&] { canvas->ClosePathFillStroke(); }, "b\n"},
        {[&] { canvas->Clip(); }, "W\n"},
        {[&] { canvas->BeginText(); }, "BT\n"},
        {[&] { canvas->EndText(); }, "ET\n"},
        {[&] { canvas->MoveTextPosition(32, 791.5f); }, "32 791.5 Td\n"},
        {[&] { canvas->SetFontAndSize("/F0", 10); }, "/F0 10 Tf\n"},
        {[&] { canvas->ShowText("a(b)"); }, "(a\\(b\\)) Tj\n"},
        {[&] { canvas->ShowText("C:\\x\r\n\xE9"); }, "(C:\\\\x\\r\\n\xE9) Tj\n"},
        // Escapes past the first eight bytes and in the last, shorter run.
        {[&] { canvas->ShowText("Cholesterol (HDL)\\"); }, "(Cholesterol \\(HDL\\)\\\\) Tj\n"},
        {[&] { canvas->ShowText("\x0B\x0E\x27\x2A\x5B\x5D\x80\xFF\x0D"); },
         "(\x0B\x0E\x27\x2A\x5B\x5D\x80\xFF\\r) Tj\n"},
        {[&] { canvas->ShowText(longText); }, longLine.c_str()},
        {[&] { canvas->PaintXObject("Logo"); }, "/Logo Do\n"},
        {[&] {
             canvas->SetDash({16, 8}, 0);
         },
         "[16 8 ] 0 d\n"},
        {[&] { canvas->SetDash({3}, 2); }, "[3 ] 2 d\n"},
        {[&] {
             // A leading zero gives an empty array, which means a solid line in PDF, whereas the
             // zero after a 2 in the last dash case is kept.
             canvas->SetDash({0, 4}, 0);
         },
         "[] 0 d\n"},
        {[&] { canvas->SetDash({}, 0); }, "[] 0 d\n"},
        {[&] {
             canvas->SetDash({2, 0}, 0);
         },
         "[2 0 ] 0 d\n"},
        {[&] { canvas->SetRGBFillColor(0x0080FF); }, "1 0.5 0 rg\n"},
        {[&] { canvas->SetRGBFillColor(0x0000B9); }, "0.73 0 0 rg\n"},
        {[&] { canvas->SetRGBStrokeColor(0x808080); }, "0.5 0.5 0.5 RG\n"},
        {[&] { canvas->SetRGBStrokeColor(0xFFFFFF); }, "1 1 1 RG\n"},
        {[&] { canvas->SetRGBFillColor(static_cast<TColor>(0x80000005)); }, "0 0 0 rg\n"},
        {[&] { canvas->SetRGBFillColor(0); }, "0 0 0 rg\n"},
        {[&] { canvas->WriteString("raw"); }, "raw"},
    };
    // The colour cases show red in the lowest byte: 0x0080FF has red 255, green 128 and blue 0,
    // giving 1 0.5 0. Each byte is divided by 255, so 0xB9 gives 185 / 255 = 0.7255, written 0.73.
    // With the top bit set, as in 0x80000005, the result is black; taking the low byte as red
    // would have given 0.02.
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(Written(), c.line);
    }
}

TEST_F(PdfCanvasTest, SpacingWritesOnlyChanges)
{
    // The spacing is already 0 on a fresh page, so no operator is needed.
    canvas->SetCharSpace(0);
    EXPECT_EQ(Written(), "");
    canvas->SetCharSpace(0.5f);
    EXPECT_EQ(Written(), "0.5 Tc\n");
    canvas->SetWordSpace(2);
    EXPECT_EQ(Written(), "2 Tw\n");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { canvas->SetCharSpace(301); }),
              "SetCharSpace --invalid char space");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { canvas->SetWordSpace(-1); }),
              "SetWordSpace --invalid word space");
    // A refused value must leave both the stream and the stored spacing as they were, or the two
    // would disagree about later text.
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(canvas->Attribute().CharSpace(), 0.5f);
    EXPECT_EQ(canvas->Attribute().WordSpace(), 2);

    // A new page starts again without spacing.
    doc.AddPage();
    // Content now returns the stream of the new page alone, so the offset from the previous page
    // no longer applies.
    start = 0;
    EXPECT_EQ(Written(), "/F0 10 Tf\n");
    EXPECT_EQ(canvas->Attribute().CharSpace(), 0);
    EXPECT_EQ(canvas->Attribute().WordSpace(), 0);
}

TEST_F(PdfCanvasTest, SelectingFonts)
{
    // The font and size already in force are not written again; a change of either one writes a
    // full Tf line.
    canvas->SetFont("Arial", 10);
    EXPECT_EQ(Written(), "");
    canvas->SetFont("Arial", 12);
    EXPECT_EQ(Written(), "/F0 12 Tf\n");
    canvas->SetFont("Times-Bold", 12);
    EXPECT_EQ(Written(), "/F1 12 Tf\n");
    EXPECT_EQ(FontResources(), "<<\r\n/F0 6 0 R\r\n/F1 7 0 R\r\n>>");

    // An unknown name changes nothing.
    TPdfFont* font = canvas->Attribute().Font();
    EXPECT_NE(MessageOf<EClassNotFound>([&] { canvas->SetFont("Nope", 9); }), "no exception");
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(canvas->Attribute().Font(), font);
    EXPECT_EQ(canvas->Attribute().FontSize(), 12);

    // A refused size comes last: resource and Tf line are already out.
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { canvas->SetFont("FixedWidth", 300.5f); }),
              "SetFontSize --invalid font size");
    EXPECT_EQ(Written(), "/F2 300.5 Tf\n");
    EXPECT_EQ(canvas->Attribute().Font()->Name(), "FixedWidth");
    EXPECT_EQ(canvas->Attribute().FontSize(), 12);
    EXPECT_EQ(FontResources(), "<<\r\n/F0 6 0 R\r\n/F1 7 0 R\r\n/F2 8 0 R\r\n>>");
}

TEST_F(PdfCanvasTest, TextRectPlacesTheBaselineAndAligns)
{
    // The box is given as left, top, right, bottom. The baseline lies 0.85 of the font size below
    // the top: 800 - 8.5 = 791.5 at size 10, and 800 - 7.14 = 792.86 at size 8.4.
    canvas->TextRect(MakeBox(32, 800, 232, 780), "Total", 0, false);
    EXPECT_EQ(Written(), "BT\n32 791.5 Td\n(Total) Tj\nET\n");

    // 10 Courier glyphs at 8.4 points measure 50.4.
    canvas->SetFont("FixedWidth", 8.4f);
    Written();
    EXPECT_NEAR(canvas->TextWidth("0123456789"), 50.4, 1e-4);
    // Alignment 1 is flush right: 232 - 50.4 = 181.6, written as 182. Alignment 2 centres: (200 -
    // 50.4) / 2 = 74.8 rounds to 75, and 32 + 75 = 107.
    canvas->TextRect(MakeBox(32, 800, 232, 780), "0123456789", 1, false);
    EXPECT_EQ(Written(), "BT\n182 792.86 Td\n(0123456789) Tj\nET\n");
    canvas->TextRect(MakeBox(32, 800, 232, 780), "0123456789", 2, false);
    EXPECT_EQ(Written(), "BT\n107 792.86 Td\n(0123456789) Tj\nET\n");
    // An unknown alignment falls back to the left edge.
    canvas->TextRect(MakeBox(32, 800, 232, 780), "0123456789", 7, false);
    EXPECT_EQ(Written(), "BT\n32 792.86 Td\n(0123456789) Tj\nET\n");
}

TEST_F(PdfCanvasTest, TextRectRoundsHalvesToEven)
{
    canvas->SetFont("FixedWidth", 10);  // 6 points a glyph
    // The three cases together tell the rounding modes apart: rounding halves up would turn 94.5
    // into 95, and rounding them down would turn 97.5 into 97.
    struct {
        const char* text;
        int alignment;
        float width;
        const char* x;
    } cases[] = {
        {"a", 2, 201, "98"},    // (201 - 6) / 2 = 97.5
        {"ab", 2, 201, "94"},   // 94.5
        {"abc", 2, 201, "92"},  // 91.5
    };
    for (const auto& c : cases) {
        Written();
        canvas->TextRect(MakeBox(0, 100, c.width, 80), c.text, c.alignment, false);
        // The first three characters are "BT\n". Including the space after the number keeps "98"
        // from matching the start of something like "98.5".
        EXPECT_EQ(Written().substr(3, std::string(c.x).size() + 1), std::string(c.x) + " ") << c.text;
    }
    canvas->SetFont("FixedWidth", 2.5f);  // 1.5 points a glyph
    for (auto [text, x] : {std::pair{"a", "98"}, std::pair{"aaa", "96"}, std::pair{"aaaaa", "92"}}) {
        Written();
        canvas->TextRect(MakeBox(0, 100, 100, 80), text, 1, false);  // 1.5 -> 2, 4.5 -> 4, 7.5 -> 8
        EXPECT_EQ(Written().substr(3, 3), std::string(x) + " ") << text;
    }
}

TEST_F(PdfCanvasTest, TextRectWithClippingBracketsTheText)
{
    // In PDF, W only marks the path as a clip, which takes effect with the next painting operator.
    // The n supplies that without drawing the outline, and q and Q confine the clip to this text.
    canvas->TextRect(MakeBox(10, 50, 60, 40), "x", 0, true);
    EXPECT_EQ(Written(), "q\n10 50 m\n10 40 l\n60 40 l\n60 50 l\nh\nW\nn\nBT\n10 41.5 Td\n(x) Tj\nET\nQ\n");
}

TEST_F(PdfCanvasTest, DrawingImages)
{
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { canvas->DrawXObject(0, 0, 1, 1, "Logo"); }),
              "DrawXObject --XObject not found: Logo");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { canvas->DrawXObjectEx(0, 0, 1, 1, 0, 0, 1, 1, "Logo"); }),
              "DrawXObjectEx --XObject not found: Logo");
    // The name is looked up before anything is written, so a failure leaves no unmatched q behind.
    EXPECT_EQ(Written(), "");
    TPdfImage* logo = AddImage("Logo");
    // PDF images fill a unit square, so the matrix scales it to 100 by 50 and moves it to 40, 600.
    canvas->DrawXObject(40, 600, 100, 50, "Logo");
    EXPECT_EQ(Written(), "q\n100 0 0 50 40 600 cm\n/Logo Do\nQ\n");
    // The second rectangle is the clip. It comes before cm because its numbers are page
    // coordinates, which the image matrix would otherwise scale.
    canvas->DrawXObjectEx(40, 600, 100, 50, 45, 605, 90, 40.5f, "Logo");
    EXPECT_EQ(Written(), "q\n45 605 90 40.5 re\nW\nn\n100 0 0 50 40 600 cm\n/Logo Do\nQ\n");

    TPdfWriteStream resources;
    doc.PageResources(canvas->GetPage(), "XObject")->WriteValue(resources);
    const std::string entry = "/Logo " + std::to_string(logo->ObjectNumber()) + " 0 R\r\n";
    EXPECT_EQ(resources.Bytes(), "<<\r\n" + entry + ">>");

    doc.AddPage();
    // Drawing on another page refers to the same object number, so the image is shared and not
    // stored again.
    canvas->DrawXObject(0, 0, 10, 10, "Logo");
    TPdfWriteStream second;
    doc.PageResources(canvas->GetPage(), "XObject")->WriteValue(second);
    EXPECT_EQ(second.Bytes(), "<<\r\n" + entry + ">>");
}

TEST_F(PdfCanvasTest, ImageNamesAreEscapedLikeTheirResourceKeys)
{
    TPdfImage* image = AddImage("Mon logo");
    canvas->DrawXObject(0, 0, 10, 10, "Mon logo");
    // A space becomes #20 both in the operator and in the resource key. If only one were escaped,
    // a reader could not find the image.
    EXPECT_EQ(Written(), "q\n10 0 0 10 0 0 cm\n/Mon#20logo Do\nQ\n");
    TPdfWriteStream resources;
    doc.PageResources(canvas->GetPage(), "XObject")->WriteValue(resources);
    EXPECT_EQ(resources.Bytes(), "<<\r\n/Mon#20logo " + std::to_string(image->ObjectNumber()) + " 0 R\r\n>>");
}

TEST_F(PdfCanvasTest, PageSizeThroughTheMediaBox)
{
    canvas->SetPageWidth(794);
    canvas->SetPageHeight(1129);
    EXPECT_EQ(canvas->GetPageHeight(), 1129);
    // The qualified name is needed because the fixture's own Written hides the helper that
    // serialises a value.
    EXPECT_EQ(pdftest::Written(*canvas->GetPage()->FindArray("MediaBox")), "[0 0 794 1129 ]");
    // Without a MediaBox the height falls back to 842, the same as that of a new page.
    canvas->GetPage()->Remove("MediaBox");
    EXPECT_EQ(canvas->GetPageHeight(), 842);
}

TEST(PdfCanvasUnbound, WritesNothingAndHasNoPage)
{
    TPdfDoc doc;
    doc.StartDocument();
    TPdfCanvas* canvas = doc.GetCanvas();
    // The size methods fail with GetPage's message, which shows that they reach the page through
    // it.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { canvas->GetPage(); }, [&] { canvas->SetPageWidth(1); }, [&] { canvas->SetPageHeight(1); },
             [&] { canvas->GetPageHeight(); }})
        EXPECT_EQ(MessageOf<EPdfInvalidOperation>(call), "GetPage --the Page is nil");
    // Without a page, drawing calls are dropped silently instead of throwing, yet attribute
    // changes still take hold, as the font size of 8 shows.
    canvas->MoveTo(1, 1);
    canvas->SetCharSpace(1);
    canvas->SetFont("Arial", 8);
    EXPECT_EQ(canvas->Contents(), nullptr);
    EXPECT_EQ(canvas->Attribute().FontSize(), 8);

    doc.AddPage();
    // Clearing detaches the canvas from its page and resets the font and size, so no pointer to a
    // font of the old document remains.
    doc.ClearDocument();
    EXPECT_EQ(canvas->Contents(), nullptr);
    EXPECT_EQ(canvas->Attribute().Font(), nullptr);
    EXPECT_EQ(canvas->Attribute().FontSize(), 0);
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { canvas->GetPage(); }), "GetPage --the Page is nil");
}

TEST(PdfCanvasScratch, MeasuresAndSelectsFontsWithoutWriting)
{
    TPdfDoc doc;
    doc.StartScratchDocument();
    TPdfCanvas* canvas = doc.GetCanvas();
    EXPECT_TRUE(canvas->MeasureOnly());
    // A scratch document has a page without a call to AddPage. Its initial font line is all the
    // content there will be, since later calls write nothing.
    EXPECT_EQ(Content(doc), "/F0 10 Tf\n");
    canvas->SetFont("Arial-Bold", 10);
    canvas->TextRect(MakeBox(0, 10, 10, 0), "x", 0, true);
    canvas->SetCharSpace(1);
    EXPECT_EQ(Content(doc), "/F0 10 Tf\n");
    // Selecting a font still registers it in the page resources, even though no Tf line is
    // written.
    EXPECT_NE(doc.PageResources(canvas->GetPage(), "Font")->Find("F1"), nullptr);
    // The bold glyphs add up to 2389 thousandths, or 23.89 at size 10, plus four gaps of 1 between
    // five letters.
    EXPECT_FLOAT_EQ(canvas->TextWidth("Total"), 23.89f + 4);
}

// --- measuring ---

class PdfTextWidthTest : public PdfCanvasTest {
protected:
    // Setting values here goes around the canvas methods, so only the measurement is exercised and
    // no operators are written.
    TPdfCanvasAttribute& attr() { return canvas->Attribute(); }
};

TEST_F(PdfTextWidthTest, WidthsOfSampleTexts)
{
    EXPECT_FLOAT_EQ(canvas->TextWidth("Total"), 22.23f);
    attr().SetCharSpace(1);
    EXPECT_FLOAT_EQ(canvas->TextWidth("Total"), 26.23f);
    // Every glyph with a width adds one character space and one is taken off at the end, so an
    // empty text gives 0 - 1 = -1.
    EXPECT_FLOAT_EQ(canvas->TextWidth(""), -1);
    EXPECT_FLOAT_EQ(canvas->TextWidth("\t\x7F\xA0"), -1);  // glyphs of width 0 get no spacing
    attr().SetCharSpace(0);
    EXPECT_FLOAT_EQ(canvas->TextWidth(""), 0);
    attr().SetWordSpace(2);
    EXPECT_FLOAT_EQ(canvas->TextWidth("a b"), 15.9f);
    // The final space adds its own 2.78 but no second word space: 13.9 + 2.78 + 2 = 18.68.
    EXPECT_FLOAT_EQ(canvas->TextWidth("a b "), 18.68f);
    attr().SetFontSize(0);
    // At size 0 the glyphs vanish and only the word space is left.
    EXPECT_FLOAT_EQ(canvas->TextWidth("a b"), 2);
}

TEST_F(PdfTextWidthTest, HorizontalScalingHalvesGlyphsButNotSpacing)
{
    attr().SetHorizontalScaling(50);
    attr().SetCharSpace(1);
    EXPECT_FLOAT_EQ(canvas->TextWidth("Total"), 22.23f / 2 + 4);
}

TEST_F(PdfTextWidthTest, EveryStepIsASingleFloat)
{
    // The glyphs of this text measure 6639 thousandths in Times-Roman, 48.4647
    // at size 7.3. Each glyph's share and each partial sum rounded to a float
    // end two units of the last place above the exact sum rounded once.
    canvas->SetFont("Times-Roman", 7.3f);
    // EXPECT_EQ is deliberate: EXPECT_FLOAT_EQ tolerates a few units in the last place and would
    // accept either of these two values.
    EXPECT_EQ(canvas->TextWidth("Cholest\xE9rol total"), 0x1.83b7b6p+5f);
    EXPECT_EQ(static_cast<float>(6639 * 7.3 / 1000), 0x1.83b7b4p+5f);
}

TEST(PdfCanvasAttribute, RangesIncludeTheirBounds)
{
    TPdfCanvasAttribute attr;
    // A bare attribute has no font, and measuring with it gives 0 instead of failing. Its scaling
    // also starts at 0, unlike the 100 on a canvas with a page.
    EXPECT_EQ(attr.Font(), nullptr);
    EXPECT_EQ(attr.HorizontalScaling(), 0);
    EXPECT_EQ(attr.TextWidth("abc"), 0);
    for (float v : {-30.0f, 300.0f})
        EXPECT_NO_THROW(attr.SetCharSpace(v));
    for (float v : {0.0f, 300.0f}) {
        EXPECT_NO_THROW(attr.SetFontSize(v));
        EXPECT_NO_THROW(attr.SetLeading(v));
    }
    for (std::uint16_t v : {10, 300})
        EXPECT_NO_THROW(attr.SetHorizontalScaling(v));
    for (float v : {0.0f, 1e6f})
        EXPECT_NO_THROW(attr.SetWordSpace(v));

    // Distinct values are stored first, so the checks at the end reveal a setter that assigns
    // before it validates or that touches another field.
    attr.SetCharSpace(3);
    attr.SetFontSize(12);
    attr.SetLeading(4);
    attr.SetHorizontalScaling(90);
    attr.SetWordSpace(5);
    EXPECT_THROW(attr.SetCharSpace(-30.01f), EPdfInvalidValue);
    EXPECT_THROW(attr.SetCharSpace(300.01f), EPdfInvalidValue);
    EXPECT_THROW(attr.SetFontSize(300.5f), EPdfInvalidValue);
    EXPECT_THROW(attr.SetFontSize(-0.1f), EPdfInvalidValue);
    EXPECT_THROW(attr.SetHorizontalScaling(9), EPdfInvalidValue);
    EXPECT_THROW(attr.SetHorizontalScaling(301), EPdfInvalidValue);
    EXPECT_THROW(attr.SetLeading(-1), EPdfInvalidValue);
    EXPECT_THROW(attr.SetLeading(300.5f), EPdfInvalidValue);
    EXPECT_THROW(attr.SetWordSpace(-0.01f), EPdfInvalidValue);
    EXPECT_EQ(attr.CharSpace(), 3);
    EXPECT_EQ(attr.FontSize(), 12);
    EXPECT_EQ(attr.Leading(), 4);
    EXPECT_EQ(attr.HorizontalScaling(), 90);
    EXPECT_EQ(attr.WordSpace(), 5);
}

TEST(PdfRounding, HalfGoesToEven)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(-3.5), -4);
    // The values 74.8 and 50.4 are the centring offset and text width from the alignment test
    // above.
    EXPECT_EQ(RoundHalfEven(74.8), 75);
    EXPECT_EQ(RoundHalfEven(50.4), 50);
    EXPECT_EQ(RoundHalfEven(-0.4), 0);
}

}  // namespace
