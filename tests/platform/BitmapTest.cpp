/*
 * Pins down how a bitmap stores and converts its pixels. Pixels are written by colour or by
 * palette index and read back the same way, and some tests also look at the raw bytes through
 * ScanLine, since a mistake shared by writing and reading would cancel out otherwise.
 * SetPixelFormat converts a bitmap in place, so the order of conversions matters: each one starts
 * from the result of the last. The remaining tests cover resizing, limits, palettes and copying.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Cp1252.h"

namespace {

// One bitmap format and width in pixels, with the bytes a row must take.
struct FormatCase {
    TPixelFormat format;
    int width;
    int rowSize;
};

TEST(Bitmap, RowsArePaddedToFourBytes)
{
    // Bits are rounded up to bytes, then to a multiple of four: 33 one-bit pixels need 5 bytes and
    // get 8, three 24-bit pixels need 9 and get 12.
    const FormatCase cases[] = {
        {pf1bit, 9, 4},  {pf1bit, 33, 8},  {pf4bit, 9, 8},    {pf8bit, 3, 4},
        {pf8bit, 4, 4},  {pf15bit, 3, 8},  {pf16bit, 2, 4},   {pf24bit, 3, 12},
        {pf24bit, 1, 4}, {pf32bit, 3, 12}, {pfDevice, 3, 12}, {pf24bit, 0, 0},
    };
    for (const FormatCase& c : cases) {
        TBitmap b(c.width, 2, c.format);
        EXPECT_EQ(b.RowSize(), c.rowSize) << int(c.format) << " width " << c.width;
        EXPECT_EQ(b.PixelFormat(), c.format);
        // At width 0 a row holds no bytes, so only its size is checked.
        if (c.width > 0) {
            // The second row lies directly after the first, at the higher address.
            EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), c.rowSize);
        }
    }
}

TEST(Bitmap, StoredBytesFollowThePlatformLayout)
{
    TBitmap rgb(2, 1, pf24bit);
    rgb.SetPixel(0, 0, RGB(0x11, 0x22, 0x33));
    rgb.SetPixel(1, 0, RGB(0xAA, 0xBB, 0xCC));
    const std::uint8_t* p = rgb.ScanLine(0);
    // Each pixel is stored as blue, green, red, the reverse of the arguments of RGB.
    EXPECT_EQ(std::vector<int>(p, p + 6), (std::vector<int>{0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA}));

    TBitmap mono(10, 1, pf1bit);  // most significant bit is the leftmost pixel
    mono.SetPixelIndex(0, 0, 1);
    // Pixel 9 is the second bit of the second byte: 0x80 >> 1 = 0x40.
    mono.SetPixelIndex(9, 0, 1);
    EXPECT_EQ(mono.ScanLine(0)[0], 0x80);
    EXPECT_EQ(mono.ScanLine(0)[1], 0x40);

    TBitmap nibbles(3, 1, pf4bit);  // high nibble first
    nibbles.SetPixelIndex(0, 0, 0xA);
    nibbles.SetPixelIndex(1, 0, 0x5);
    // The third pixel opens a new byte, whose unused low nibble stays 0, giving 0xF0.
    nibbles.SetPixelIndex(2, 0, 0xF);
    EXPECT_EQ(nibbles.ScanLine(0)[0], 0xA5);
    EXPECT_EQ(nibbles.ScanLine(0)[1], 0xF0);

    TBitmap words(2, 1, pf16bit);  // little-endian 5-6-5
    // Full red is 31 << 11 = 0xF800 and full green 63 << 5 = 0x07E0, each stored low byte first.
    words.SetPixel(0, 0, RGB(255, 0, 0));
    words.SetPixel(1, 0, RGB(0, 255, 0));
    EXPECT_EQ(std::vector<int>(words.ScanLine(0), words.ScanLine(0) + 4),
              (std::vector<int>{0x00, 0xF8, 0xE0, 0x07}));

    TBitmap words15(1, 1, pf15bit);  // little-endian 0-5-5-5
    words15.SetPixel(0, 0, RGB(0, 0, 255));
    EXPECT_EQ(words15.ScanLine(0)[0], 0x1F);
    EXPECT_EQ(words15.ScanLine(0)[1], 0x00);
}

TEST(Bitmap, PixelsKeepTheirColourInEveryFormat)
{
    // Every channel is 0 or 255, so these colours survive five-bit channels and the default
    // palettes exactly; other values could come back rounded.
    const TColor colours[] = {clBlack, clWhite, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
        TBitmap b(5, 1, f);
        for (int x = 0; x < 5; ++x) {
            const TColor c = f == pf1bit ? (x % 2 ? clWhite : clBlack) : colours[x];
            b.SetPixel(x, 0, c);
            EXPECT_EQ(b.Pixel(x, 0), c) << int(f) << " x " << x;
        }
    }
    TBitmap full(1, 1, pf24bit);
    full.SetPixel(0, 0, RGB(1, 127, 254));
    EXPECT_EQ(full.Pixel(0, 0), RGB(1, 127, 254));
}

TEST(Bitmap, IndexedFormatsWidenWithTheirIndexesAndPalette)
{
    TBitmap mono(3, 2, pf1bit);
    // Neither entry is a default colour, so a conversion that matched colours instead of keeping
    // indexes would show.
    mono.SetPalette({{10, 20, 30}, {200, 100, 50}});
    mono.SetPixelIndex(1, 0, 1);
    mono.SetPixelIndex(2, 1, 1);
    mono.SetPixelFormat(pf8bit);
    EXPECT_EQ(mono.PixelFormat(), pf8bit);
    EXPECT_EQ(mono.Palette(), (std::vector<TPaletteEntry>{{10, 20, 30}, {200, 100, 50}}));
    EXPECT_EQ(mono.PixelIndex(0, 0), 0);
    EXPECT_EQ(mono.PixelIndex(1, 0), 1);
    EXPECT_EQ(mono.PixelIndex(2, 1), 1);
    EXPECT_EQ(mono.ScanLine(0)[1], 1);

    TBitmap four(2, 1, pf4bit);
    four.SetPixelIndex(1, 0, 12);
    four.SetPixelFormat(pf8bit);
    EXPECT_EQ(four.PixelIndex(1, 0), 12);
    // The palette keeps its 16 entries; it is not filled up to 256.
    EXPECT_EQ(four.Palette().size(), 16u);
}

TEST(Bitmap, ConversionToDirectFormatsKeepsColours)
{
    TBitmap indexed(2, 1, pf8bit);
    indexed.SetPalette({{1, 2, 3}, {250, 128, 7}});
    indexed.SetPixelIndex(1, 0, 1);
    indexed.SetPixelFormat(pf24bit);
    // Direct formats hold colours in the pixels, so the palette is dropped once it has been used.
    EXPECT_TRUE(indexed.Palette().empty());
    EXPECT_EQ(indexed.Pixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(indexed.Pixel(1, 0), RGB(250, 128, 7));

    TBitmap wide(2, 1, pf32bit);
    std::uint8_t* row = wide.ScanLine(0);
    // The 99s are the fourth byte of each 32-bit pixel, which is no colour and must not reach the
    // 24-bit row.
    const std::uint8_t bytes[] = {1, 2, 3, 99, 4, 5, 6, 99};
    std::copy(std::begin(bytes), std::end(bytes), row);
    wide.SetPixelFormat(pf24bit);
    EXPECT_EQ(std::vector<int>(wide.ScanLine(0), wide.ScanLine(0) + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    TBitmap words(1, 1, pf15bit);
    words.SetPixel(0, 0, RGB(255, 255, 255));
    words.SetPixelFormat(pf24bit);
    // Five-bit 31 must widen to 255; a plain shift would give 248 and a greyish white.
    EXPECT_EQ(words.Pixel(0, 0), clWhite);

    TBitmap nonPalette(1, 1, pf8bit);
    nonPalette.SetPalette({{9, 9, 9}});
    nonPalette.SetPixelIndex(0, 0, 200);  // past the end of the palette: black
    EXPECT_EQ(nonPalette.Pixel(0, 0), clBlack);
}

TEST(Bitmap, ConversionToIndexedFormatsTakesTheNearestDefaultEntry)
{
    TBitmap b(3, 1, pf24bit);
    b.SetPixel(0, 0, RGB(250, 5, 5));
    b.SetPixel(1, 0, clWhite);
    b.SetPixel(2, 0, RGB(10, 10, 10));
    b.SetPixelFormat(pf8bit);
    EXPECT_EQ(b.Palette(), TBitmap::DefaultPalette(pf8bit));
    EXPECT_EQ(b.Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.Pixel(1, 0), clWhite);
    EXPECT_EQ(b.Pixel(2, 0), clBlack);
    // Starts from the pure red left by the first conversion. Its squared distance is 65025 to
    // black and 130050 to white, so it turns black.
    b.SetPixelFormat(pf1bit);
    EXPECT_EQ(b.Pixel(0, 0), clBlack);
    EXPECT_EQ(b.Pixel(1, 0), clWhite);
}

TEST(Bitmap, DefaultPalettes)
{
    EXPECT_EQ(TBitmap::DefaultPalette(pf1bit), (std::vector<TPaletteEntry>{{0, 0, 0}, {255, 255, 255}}));
    EXPECT_EQ(TBitmap::DefaultPalette(pf4bit).size(), 16u);
    const auto p8 = TBitmap::DefaultPalette(pf8bit);
    // Stops here on a wrong size, before the entries are indexed.
    ASSERT_EQ(p8.size(), 256u);
    EXPECT_EQ(p8[0], (TPaletteEntry{0, 0, 0}));
    EXPECT_EQ(p8[1], (TPaletteEntry{128, 0, 0}));
    EXPECT_EQ(p8[2], (TPaletteEntry{0, 128, 0}));
    EXPECT_EQ(p8[255], (TPaletteEntry{255, 255, 255}));
    EXPECT_TRUE(TBitmap::DefaultPalette(pf24bit).empty());
}

TEST(Bitmap, ResizingKeepsTheSharedPartAndRefusesBadSizes)
{
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit}) {
        TBitmap b(3, 3, f);
        b.SetPixel(1, 1, clWhite);
        b.SetPixel(2, 2, clWhite);
        // Row 2 is cut off while column 4 is new. The row size changes in some formats (24-bit: 12
        // to 16 bytes), so rows must be moved one by one for (1, 1) to keep its colour.
        b.SetSize(5, 2);
        EXPECT_EQ(b.Width(), 5);
        EXPECT_EQ(b.Height(), 2);
        EXPECT_EQ(b.Pixel(1, 1), clWhite) << int(f);
        EXPECT_EQ(b.Pixel(4, 1), clBlack) << int(f);
    }
    TBitmap b(2, 2);
    EXPECT_THROW(b.SetSize(-1, 2), EInvalidOperation);
    // Sizes whose product does not fit in 32 bits: 10,000,000,000 pixels here, and 2^30 pixels of
    // 4 bytes in the next line.
    EXPECT_THROW(b.SetSize(100000, 100000), EInvalidOperation);
    EXPECT_THROW(TBitmap(1 << 30, 1, pf32bit), EInvalidOperation);
    // A refused size leaves the old one in place.
    EXPECT_EQ(b.Width(), 2);
    // Zero is a valid size, unlike a negative one, and makes the bitmap empty.
    b.SetHeight(0);
    EXPECT_TRUE(b.Empty());
    EXPECT_TRUE(TBitmap().Empty());
}

TEST(Bitmap, AccessOutsideTheBitmapThrows)
{
    TBitmap b(2, 2, pf8bit);
    EXPECT_THROW(b.ScanLine(2), EInvalidOperation);
    EXPECT_THROW(b.ScanLine(-1), EInvalidOperation);
    EXPECT_THROW(b.Pixel(2, 0), EInvalidOperation);
    EXPECT_THROW(b.SetPixel(0, -1, clWhite), EInvalidOperation);
    // 256 would wrap to 0 in a byte, so it is refused rather than cut.
    EXPECT_THROW(b.SetPixelIndex(0, 0, 256), EInvalidOperation);
    EXPECT_THROW(TBitmap(1, 1, pf24bit).PixelIndex(0, 0), EInvalidOperation);
    EXPECT_THROW(TBitmap().ScanLine(0), EInvalidOperation);
}

TEST(Bitmap, PaletteEntries)
{
    TBitmap b(1, 1, pf8bit);
    // An 8-bit index reaches 256 entries at most.
    EXPECT_THROW(b.SetPalette(std::vector<TPaletteEntry>(257)), EInvalidOperation);
    b.SetPalette({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    TPaletteEntry out[256];
    // Returns how many entries were copied, cut to what the palette has: 3 of the 256 asked for,
    // and 0 when starting past the end.
    EXPECT_EQ(b.GetPaletteEntries(0, 256, out), 3);
    EXPECT_EQ(out[2], (TPaletteEntry{7, 8, 9}));
    EXPECT_EQ(b.GetPaletteEntries(1, 1, out), 1);
    EXPECT_EQ(out[0], (TPaletteEntry{4, 5, 6}));
    EXPECT_EQ(b.GetPaletteEntries(3, 10, out), 0);
    b.SetPalette({});
    // An emptied palette stays empty instead of falling back to the default one.
    EXPECT_EQ(b.GetPaletteEntries(0, 256, out), 0);
}

// The smallest graphic that is not a bitmap. Its class name is what the conversion error has to
// quote.
struct OtherPicture : TGraphic {
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    bool Empty() const override { return false; }
    std::string ClassName() const override { return "TMetafile"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<OtherPicture>(); }
};

TEST(Bitmap, AssignCopiesBitmapsAndRefusesOtherPictures)
{
    TBitmap source(2, 1, pf8bit);
    source.SetPixelIndex(1, 0, 7);
    TBitmap copy;
    copy.Assign(source);
    // Changing the source after the assignment shows that the copy has pixels of its own.
    source.SetPixelIndex(1, 0, 9);
    EXPECT_EQ(copy.PixelFormat(), pf8bit);
    EXPECT_EQ(copy.PixelIndex(1, 0), 7);

    auto clone = copy.Clone();
    EXPECT_EQ(dynamic_cast<TBitmap&>(*clone).PixelIndex(1, 0), 7);

    try {
        copy.Assign(OtherPicture());
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The message is in Windows-1252 and is converted before the comparison with this UTF-8
        // literal.
        EXPECT_EQ(cp1252::ToUtf8(e.Message()), "Impossible d'affecter un TMetafile à un TBitmap");
    }
    // The refused assignment must leave the target's pixels as they were.
    EXPECT_EQ(copy.PixelIndex(1, 0), 7);
}

}  // namespace
