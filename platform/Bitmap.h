#pragma once
// A bitmap with the classic pixel formats of device-independent bitmaps: rows
// top-down, each row padded to a multiple of 4 bytes, 24-bit pixels stored
// blue, green, red. Indexed formats (1, 4, 8 bits) carry a palette of up to
// 256 entries.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Graphic.h"

enum TPixelFormat : std::uint8_t {
    pfDevice,  // the screen's format; stored like pf32bit
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,  // 16-bit little-endian words, 0RRRRRGG GGGBBBBB
    pf16bit,  // 16-bit little-endian words, RRRRRGGG GGGBBBBB
    pf24bit,  // blue, green, red
    pf32bit,  // blue, green, red, unused
};

struct TPaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TPaletteEntry&) const = default;
};

class TBitmap : public TGraphic {
public:
    // The largest bitmap held, in bytes of pixel storage; a larger size is
    // refused so that a damaged picture header cannot exhaust the memory.
    static constexpr std::size_t kMaxStorage = std::size_t{512} << 20;

    // An empty 24-bit bitmap.
    TBitmap();
    // A bitmap of that size whose pixels are all 0 (black, or palette entry
    // 0), with the default palette of an indexed format.
    TBitmap(int width, int height, TPixelFormat format = pf24bit);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return width_ == 0 || height_ == 0; }
    std::string ClassName() const override { return "TBitmap"; }
    std::unique_ptr<TGraphic> Clone() const override;

    // Changes the size and keeps the pixels of the part both sizes share;
    // new pixels are 0. Negative or too large sizes throw EInvalidOperation.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }

    TPixelFormat PixelFormat() const { return format_; }
    // Converts the pixels to another format. Between indexed formats to a
    // wider one, indexes and palette are kept; to an indexed format from
    // any other, the target's default palette is used and every pixel takes
    // its nearest entry; to a direct format, pixels keep their colour and
    // the palette is dropped.
    void SetPixelFormat(TPixelFormat format);
    static int BitsPerPixel(TPixelFormat format);
    static bool IsIndexed(TPixelFormat format);
    int BitsPerPixel() const { return BitsPerPixel(format_); }

    // Bytes of one stored row, padding included (a multiple of 4).
    int RowSize() const { return rowSize_; }
    // The stored bytes of a row, 0 being the top row. Throws
    // EInvalidOperation for a row outside the bitmap.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;

    // The colour of a pixel; an index past the end of the palette is black.
    TColor Pixel(int x, int y) const;
    // Sets a pixel's colour; an indexed bitmap takes the nearest palette entry.
    void SetPixel(int x, int y, TColor color);
    // The palette index of a pixel of an indexed bitmap.
    int PixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, int index);

    const std::vector<TPaletteEntry>& Palette() const { return palette_; }
    // At most 256 entries; more throw EInvalidOperation.
    void SetPalette(std::vector<TPaletteEntry> palette);
    // Copies up to count entries from start into out and returns how many
    // were copied; 0 when the palette has no entry there.
    int GetPaletteEntries(int start, int count, TPaletteEntry* out) const;
    static std::vector<TPaletteEntry> DefaultPalette(TPixelFormat format);

    // Takes over another picture: a copy of a bitmap, the decoded pixels of
    // a JPEG picture. Other pictures throw EConvertError.
    void Assign(const TGraphic& source);

private:
    void CheckPixel(int x, int y) const;
    std::uint32_t RawPixel(int x, int y) const;
    void SetRawPixel(int x, int y, std::uint32_t value);
    TColor ColorOfRaw(std::uint32_t raw) const;
    std::uint32_t RawOfColor(TColor color) const;

    int width_ = 0;
    int height_ = 0;
    int rowSize_ = 0;
    TPixelFormat format_ = pf24bit;
    std::vector<std::uint8_t> pixels_;
    std::vector<TPaletteEntry> palette_;
};
