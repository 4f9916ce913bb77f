/*
 * Checks FillRectWithBlend, which adds a shading to the page's resources and paints it clipped to
 * a rectangle. The fixture starts a document with one page and keeps its canvas. The tests compare
 * the content stream, the Shading resources and the file header, then try a canvas without a page.
 */
#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "pdf/PdfShading.h"
#include "pdf/PdfXref.h"

using pdftest::Content;
using pdftest::MessageOf;

namespace {

class PdfShadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.StartDocument();
        doc.AddPage();
        canvas = doc.GetCanvas();
    }
    std::string Shadings()
    {
        // Written from the page's resources, so a blend must have been painted first: the lookups
        // are chained without a null check.
        TPdfWriteStream out;
        canvas->GetPage()->FindDictionary("Resources")->FindDictionary("Shading")->WriteValue(out);
        return out.Bytes();
    }

    TPdfDoc doc;
    TPdfCanvas* canvas = nullptr;
};

TEST_F(PdfShadingTest, EachBlendIsAShadingOfThePagePaintedInsideItsRectangle)
{
    // The version before any blend; painting one must raise it to 3.
    EXPECT_EQ(doc.Header()->MinorVersion(), 2);
    // The blend holds the start point, the end point and their colours. 128 / 255 = 0.50196 is
    // written as 0.502.
    FillRectWithBlend(*canvas, 10, 20, 30, 40, {10, 60, 10, 20, RGB(255, 128, 0), RGB(0, 0, 255)});
    // Three decimals: 0.1234 is written as 0.123.
    FillRectWithBlend(*canvas, 1.5f, 2, 3, 4, {0.1234f, 0, 0, 1, clWhite, TColor(0x80000005)});
    EXPECT_EQ(Content(doc),
              "/F0 10 Tf\n"
              "q\n10 20 30 40 re\nW\nn\n/Sh1 sh\nQ\n"
              "q\n1.5 2 3 4 re\nW\nn\n/Sh2 sh\nQ\n");
    // A file with shadings says PDF 1.3.
    TPdfWriteStream header;
    doc.Header()->WriteTo(header);
    EXPECT_EQ(header.Bytes(), "%PDF-1.3 \r\n");
    // Numbers to three decimals; a system colour is not resolved: black, as
    // the canvas paints it.
    EXPECT_EQ(Shadings(),
              "<<\r\n"
              "/Sh1 <<\r\n/ShadingType 2\r\n/ColorSpace /DeviceRGB\r\n/Coords [10 60 10 20 ]\r\n"
              "/Function <<\r\n/FunctionType 2\r\n/Domain [0 1 ]\r\n/C0 [1 0.502 0 ]\r\n/C1 [0 0 1 ]\r\n"
              "/N 1\r\n>>\r\n/Extend [true true ]\r\n>>\r\n"
              "/Sh2 <<\r\n/ShadingType 2\r\n/ColorSpace /DeviceRGB\r\n/Coords [0.123 0 0 1 ]\r\n"
              "/Function <<\r\n/FunctionType 2\r\n/Domain [0 1 ]\r\n/C0 [1 1 1 ]\r\n/C1 [0 0 0 ]\r\n"
              "/N 1\r\n>>\r\n/Extend [true true ]\r\n>>\r\n>>");
}

TEST_F(PdfShadingTest, WithoutAPageNothingIsAdded)
{
    canvas->Unbind();
    // With no page bound, the error comes from GetPage on the canvas.
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] {
                  FillRectWithBlend(*canvas, 0, 0, 1, 1, {0, 0, 0, 1, clBlack, clWhite});
              }),
              "GetPage --the Page is nil");
}

}  // namespace
