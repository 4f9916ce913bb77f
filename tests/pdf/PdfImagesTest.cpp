/*
 * Checks how pictures become PDF image objects through creators looked up by name in the class
 * registry. CreatePdfImage takes a picture and a creator name, and most tests compare the complete
 * written image, dictionary and data, with text put together by the helpers here. Direct-colour
 * bitmaps must come out as RGB rows, indexed ones as one byte per pixel with a 256-entry lookup,
 * and JPEG data unchanged. The rest covers refusals, names that make no image, and registration
 * without a document.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pdf/PdfImages.h"
#include "pdf/PdfJpegImage.h"
#include "pdf/PdfRegistry.h"
#include "platform/Cp1252.h"
#include "platform/JpegImage.h"

namespace {

// WriteValue gives the body itself; WriteTo would give just a reference such as 5 0 R for an
// object with a number.
std::string Written(TPdfObject& object)
{
    TPdfWriteStream out;
    object.WriteValue(out);
    return out.Bytes();
}

// Appends byte by byte, so zero bytes are kept; a string made from a plain literal would end at
// the first one.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// The written image with the given entries after Length and Filter.
std::string Expected(const std::string& data, const std::string& filter, const std::string& colorSpace,
                     int width, int height)
{
    // Length counts the data alone, not the newline written before endstream.
    return "<<\r\n/Length " + std::to_string(data.size()) + "\r\n/Filter " + filter +
           "\r\n/Type /XObject\r\n/Subtype /Image\r\n/ColorSpace " + colorSpace + "\r\n/Width " +
           std::to_string(width) + "\r\n/Height " + std::to_string(height) +
           "\r\n/BitsPerComponent 8\r\n>>\r\nstream\r\n" + data + "\nendstream";
}

// Builds the lookup string an indexed image must carry: "<", then 256 entries of six hex digits
// and a space, then ">".
std::string Lookup(const std::vector<TPaletteEntry>& palette)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "<";
    for (int i = 0; i < 256; ++i) {
        // Entries past the end of a short palette are black, so the lookup has 256 entries
        // whatever the palette's size.
        const TPaletteEntry e = i < static_cast<int>(palette.size()) ? palette[i] : TPaletteEntry{};
        for (int c : {e.red, e.green, e.blue}) {
            // High half first: 0xAB gives 0xAB >> 4 = 10, "A", then 0xAB & 15 = 11, "B".
            s += hex[c >> 4];
            s += hex[c & 15];
        }
        s += ' ';
    }
    return s + ">";
}

class PdfImages : public ::testing::Test {
protected:
    void SetUp() override { RegisterPdfClasses(); }
};

TEST_F(PdfImages, CreatorsAreRegisteredAfterTheTwelveFonts)
{
    const std::vector<std::string> names = ClassRegistry::Names();
    const auto at = std::find(names.begin(), names.end(), "Times-BoldItalic");
    // Two names must follow the last font, or at[1] and at[2] would read past the vector.
    ASSERT_LT(at + 2, names.end());
    EXPECT_EQ(at[1], "Pdf-Bitmap");
    EXPECT_EQ(at[2], "Pdf-Jpeg");
    // Lookup ignores case: the names were registered as Pdf-Bitmap and Pdf-Jpeg.
    EXPECT_NE(dynamic_cast<TPdfBitmapImage*>(ClassRegistry::Create("PDF-BITMAP").get()), nullptr);
    EXPECT_NE(dynamic_cast<TPdfJpegImage*>(ClassRegistry::Create("pdf-jpeg").get()), nullptr);
}

TEST_F(PdfImages, TwentyFourBitBitmapBecomesRgbRowsFromTheTop)
{
    TBitmap b(2, 2, pf24bit);
    b.SetPixel(0, 0, RGB(0, 0, 255));
    b.SetPixel(1, 0, RGB(255, 0, 0));
    b.SetPixel(0, 1, RGB(0, 255, 0));
    b.SetPixel(1, 1, RGB(1, 2, 3));
    auto image = CreatePdfImage(b, "Pdf-Bitmap");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ObjectKind(), okDirect);
    // Top row blue, red; bottom row green, (1, 2, 3), each pixel as red, green, blue. Two pixels
    // take 6 bytes, which the bitmap pads to 8, so 12 bytes in all means the padding is gone.
    const std::string data = Bytes({0, 0, 255, 255, 0, 0, 0, 255, 0, 1, 2, 3});
    EXPECT_EQ(Written(*image), Expected(data, "[]", "/DeviceRGB", 2, 2));
}

TEST_F(PdfImages, DirectFormatsBecomeTwentyFourBitWithoutPadding)
{
    // A 32-bit bitmap loses its fourth byte; 15- and 16-bit ones widen.
    TBitmap wide(3, 1, pf32bit);
    // A scan line holds blue, green, red and a fourth byte, so 1, 2, 3, 0xEE must come out as 3,
    // 2, 1.
    const std::uint8_t raw[] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE, 7, 8, 9, 0xEE};
    std::copy(std::begin(raw), std::end(raw), wide.ScanLine(0));
    EXPECT_EQ(Written(*CreatePdfImage(wide, "pdf-bitmap")),
              Expected(Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7}), "[]", "/DeviceRGB", 3, 1));

    for (TPixelFormat f : {pf15bit, pf16bit, pfDevice}) {
        TBitmap b(1, 2, f);
        // White and pure red use full channels, which must widen to 255: a 5-bit 31 that was
        // merely shifted left by three would give 248.
        b.SetPixel(0, 0, clWhite);
        b.SetPixel(0, 1, RGB(255, 0, 0));
        EXPECT_EQ(Written(*CreatePdfImage(b, "Pdf-Bitmap")),
                  Expected(Bytes({255, 255, 255, 255, 0, 0}), "[]", "/DeviceRGB", 1, 2))
            << int(f);
    }
}

TEST_F(PdfImages, IndexedBitmapsBecomeEightBitIndexedImages)
{
    // A 1-bit picture: one byte per pixel, the palette as a 256-entry lookup.
    TBitmap mono(3, 2, pf1bit);
    // Pixels (0,0) and (2,1) take index 1, the others stay 0, so the rows read 1 0 0 and 0 0 1.
    mono.SetPixelIndex(0, 0, 1);
    mono.SetPixelIndex(2, 1, 1);
    const std::string monoSpace = "[/Indexed /DeviceRGB 255 " + Lookup({{0, 0, 0}, {255, 255, 255}}) + " ]";
    EXPECT_EQ(Written(*CreatePdfImage(mono, "Pdf-Bitmap")),
              Expected(Bytes({1, 0, 0, 0, 0, 1}), "[]", monoSpace, 3, 2));

    // 3 wide: exactly 3 bytes per row although the bitmap pads rows to 4.
    TBitmap b(3, 2, pf8bit);
    // Makes sure the padding is really there; without it the 3-byte rows below would prove
    // nothing.
    ASSERT_EQ(b.RowSize(), 4);
    // Column i % 3, row i / 3: i = 4 puts index 14 at column 1 of row 1.
    for (int i = 0; i < 6; ++i)
        b.SetPixelIndex(i % 3, i / 3, 10 + i);
    const std::string space = "[/Indexed /DeviceRGB 255 " + Lookup(TBitmap::DefaultPalette(pf8bit)) + " ]";
    EXPECT_EQ(Written(*CreatePdfImage(b, "Pdf-Bitmap")),
              Expected(Bytes({10, 11, 12, 13, 14, 15}), "[]", space, 3, 2));

    TBitmap four(1, 1, pf4bit);
    // Half a byte in the bitmap, a whole byte 9 in the image.
    four.SetPixelIndex(0, 0, 9);
    EXPECT_EQ(Written(*CreatePdfImage(four, "Pdf-Bitmap")),
              Expected(Bytes({9}), "[]",
                       "[/Indexed /DeviceRGB 255 " + Lookup(TBitmap::DefaultPalette(pf4bit)) + " ]", 1, 1));
    EXPECT_EQ(four.PixelFormat(), pf4bit);  // the picture itself is never changed
}

TEST_F(PdfImages, IndexedColorSpaceLayout)
{
    TBitmap b(1, 1, pf8bit);
    TPdfImageCreator creator;
    auto space = creator.CreateIndexedColorSpace(b);
    // ASSERT, because Item(3), the lookup, is read and cast below.
    ASSERT_EQ(space->Count(), 4u);
    EXPECT_EQ(space->ObjectKind(), okDirect);
    const std::string lookup = static_cast<TPdfBinary*>(space->Item(3))->Data().Bytes();
    // 256 entries of 7 characters plus the two brackets: 256 * 7 + 2 = 1794.
    EXPECT_EQ(lookup.size(), 1794u);
    EXPECT_EQ(lookup.substr(0, 22), "<000000 800000 008000 ");
    // Nine characters from the end: a space, FFFFFF, a space and the closing bracket.
    EXPECT_EQ(lookup.substr(lookup.size() - 9), " FFFFFF >");

    b.SetPalette({{0xAB, 0xCD, 0xEF}});  // a short palette: black past its end
    space = creator.CreateIndexedColorSpace(b);
    EXPECT_EQ(Written(*space), "[/Indexed /DeviceRGB 255 " + Lookup({{0xAB, 0xCD, 0xEF}}) + " ]");
}

TEST_F(PdfImages, IndexedColorSpaceRefusals)
{
    TPdfImageCreator creator;
    struct Case {
        TBitmap bitmap;
        const char* message;
    };
    // Still 8-bit, so it passes the depth check and reaches the palette error.
    TBitmap noPalette(1, 1, pf8bit);
    noPalette.SetPalette({});
    const Case cases[] = {
        {TBitmap(1, 1, pf24bit), "only 8 bit color image is allowed."},
        {TBitmap(1, 1, pf1bit), "only 8 bit color image is allowed."},
        {noPalette, "failed to get Palette.."},
    };
    for (const Case& c : cases) {
        try {
            creator.CreateIndexedColorSpace(c.bitmap);
            ADD_FAILURE() << c.message << ": no error";
        } catch (const EPdfInvalidImageFormat& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Through the bitmap creator, the half-built image goes with the error.
    EXPECT_THROW(CreatePdfImage(noPalette, "Pdf-Bitmap"), EPdfInvalidImageFormat);
}

TEST_F(PdfImages, EmptyTwentyFourBitBitmapStillGetsItsColourSpace)
{
    // Four wide but no rows: the data is empty and Length is 0, yet the dictionary must be
    // complete.
    TBitmap b(4, 0, pf24bit);
    EXPECT_EQ(Written(*CreatePdfImage(b, "Pdf-Bitmap")), Expected("", "[]", "/DeviceRGB", 4, 0));
}

TEST_F(PdfImages, JpegDataPassesUnchangedUnderDCTDecode)
{
    TBitmap b(5, 3, pf24bit);
    b.SetPixel(1, 1, RGB(200, 10, 10));
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(80);
    jpeg.Assign(b);
    const std::vector<std::uint8_t> saved = jpeg.SaveToBytes();
    const std::string data(saved.begin(), saved.end());

    auto image = CreatePdfImage(jpeg, "Pdf-Jpeg");
    EXPECT_EQ(Written(*image), Expected(data, "[/DCTDecode ]", "/DeviceRGB", 5, 3));

    // Loaded bytes, with whatever they hold, are passed through as they are.
    std::vector<std::uint8_t> withComment = saved;
    // A JPEG comment segment: marker FF FE, then a length of 4 that counts its own two bytes and
    // "hi".
    const std::uint8_t comment[] = {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'};
    // Inserted after the two-byte start marker. Decoding and encoding again would not give back
    // these exact bytes, so equality shows they were passed through.
    withComment.insert(withComment.begin() + 2, std::begin(comment), std::end(comment));
    TJPEGImage loaded;
    loaded.LoadFromBytes(withComment);
    EXPECT_EQ(CreatePdfImage(loaded, "Pdf-Jpeg")->Data().Bytes(),
              std::string(withComment.begin(), withComment.end()));
}

TEST_F(PdfImages, JpegCreatorRefusesOtherPictures)
{
    try {
        CreatePdfImage(TBitmap(2, 2), "Pdf-Jpeg");
        FAIL() << "no error";
    } catch (const EPdfInvalidValue& e) {
        EXPECT_EQ(e.Message(), "only jpeg image is allowed.");
    }
}

TEST_F(PdfImages, BitmapCreatorTakesOverJpegPicturesAsRgb)
{
    TBitmap b(2, 1, pf24bit);
    b.SetPixel(0, 0, clWhite);
    b.SetPixel(1, 0, clWhite);
    TJPEGImage jpeg;
    jpeg.Assign(b);
    TJPEGImage loaded;
    // Loaded from saved bytes, so the bitmap creator has to decode them.
    loaded.LoadFromBytes(jpeg.SaveToBytes());
    auto image = CreatePdfImage(loaded, "Pdf-Bitmap");
    EXPECT_EQ(image->Attributes().FindName("ColorSpace")->Value(), "DeviceRGB");
    // 2 * 1 pixels of 3 bytes. JPEG is lossy, so the size is checked and not the pixel values.
    EXPECT_EQ(image->Data().Size(), 6u);

    // A picture no bitmap can take over fails with the bitmap's error.
    struct Metafile : TGraphic {
        int Width() const override { return 1; }
        int Height() const override { return 1; }
        bool Empty() const override { return false; }
        std::string ClassName() const override { return "TMetafile"; }
        std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<Metafile>(); }
    };
    EXPECT_THROW(CreatePdfImage(Metafile(), "Pdf-Bitmap"), EConvertError);
}

TEST_F(PdfImages, CreatorNamesThatDoNotMakeImages)
{
    try {
        CreatePdfImage(TBitmap(1, 1), "Pdf-Gif");
        FAIL() << "no error";
    } catch (const EClassNotFound& e) {
        // Messages are held in cp1252; they are converted to match the UTF-8 literal.
        EXPECT_EQ(cp1252::ToUtf8(e.Message()), "Classe Pdf-Gif non trouvée");
    }

    // The name is found this time, but the class is no image creator, which is a different error
    // from an unknown name.
    struct NotACreator : TPersistent {};
    ClassRegistry::Register<NotACreator>("Test-NotACreator");
    EXPECT_THROW(CreatePdfImage(TBitmap(1, 1), "Test-NotACreator"), EPdfInvalidValue);

    ClassRegistry::Register<TPdfImageCreator>("Test-BaseCreator");
    // The base creator makes no image and raises no error, so a caller has to be ready for null.
    EXPECT_EQ(CreatePdfImage(TBitmap(1, 1), "Test-BaseCreator"), nullptr);
}

TEST(PdfImagesFirst, CreatorsAreKnownBeforeAnyDocumentExists)
{
    // A process of its own, in which no document has been made yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A plain TEST, so the fixture's RegisterPdfClasses does not run, and the threadsafe style
    // starts the program afresh instead of forking a process where other tests may have registered
    // the classes. Exit code 0 means an image was made.
    EXPECT_EXIT(
        {
            const std::unique_ptr<TPdfImage> image = CreatePdfImage(TBitmap(2, 1), "Pdf-Bitmap");
            std::_Exit(image ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
