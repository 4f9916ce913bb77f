/*
 * Keeps pixels as packed rows in one byte vector and reaches colours in two steps: RawPixel and
 * SetRawPixel move bits according to the row layout, ColorOfRaw and RawOfColor interpret them by
 * format and palette. Public pixel accessors check the coordinates first, because the raw pair has
 * only ScanLine's row check. SetSize and SetPixelFormat build a second bitmap and move the result
 * in at the end, so an exception on the way leaves this one unchanged.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

// Rounds a row up to whole 32-bit words, in 64 bits so that a huge width cannot overflow. Width 5
// at 24 bits: (120 + 31) / 32 = 4 words, 16 bytes, one of them padding.
std::int64_t RowSizeOf(int width, int bitsPerPixel)
{
    return ((static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// 5- and 6-bit channels widened to 8 bits so that full intensity stays 255.
std::uint8_t Widen5(std::uint32_t v)
{
    // The top bits refill the low ones: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}
std::uint8_t Widen6(std::uint32_t v)
{
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// The sixteen colours of the classic VGA palette, dark ones first.
constexpr TPaletteEntry kVga[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Linear search by squared RGB distance. The strict comparison keeps the lowest index on a tie:
// white occurs at 247 and 255 in the default 8-bit palette, and 247 is returned. An empty palette
// gives 0.
int NearestEntry(const std::vector<TPaletteEntry>& palette, TColor color)
{
    const int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0)
                break;
        }
    }
    return best;
}

[[noreturn]] void ThrowBadSize()
{
    throw EInvalidOperation("Dimensions de bitmap incorrectes");
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : format_(format), palette_(DefaultPalette(format))
{
    // Needs format_ already set, since the row size depends on it. The old size is still 0 x 0, so
    // no pixels are copied.
    SetSize(width, height);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    return std::make_unique<TBitmap>(*this);
}

int TBitmap::BitsPerPixel(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    case pfDevice:
    case pf32bit:
        return 32;
    }
    return 24;
}

bool TBitmap::IsIndexed(TPixelFormat format)
{
    return format == pf1bit || format == pf4bit || format == pf8bit;
}

std::vector<TPaletteEntry> TBitmap::DefaultPalette(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return {{0, 0, 0}, {255, 255, 255}};
    case pf4bit:
        return {std::begin(kVga), std::end(kVga)};
    case pf8bit: {
        // The eight dark VGA colours, a 6 x 8 x 5 colour cube, the eight
        // bright VGA colours: black first, white last.
        std::vector<TPaletteEntry> palette(kVga, kVga + 8);
        // Channels are spread over 0 to 255 with integer division: green step 3 is 3 * 255 / 7 =
        // 109. The 240 cube entries and the two groups of eight make exactly 256, so every 8-bit
        // index has a colour.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 8; ++g)
                for (int b = 0; b < 5; ++b)
                    palette.push_back({static_cast<std::uint8_t>(r * 255 / 5),
                                       static_cast<std::uint8_t>(g * 255 / 7),
                                       static_cast<std::uint8_t>(b * 255 / 4)});
        palette.insert(palette.end(), kVga + 8, kVga + 16);
        return palette;
    }
    default:
        return {};
    }
}

void TBitmap::SetSize(int width, int height)
{
    if (width < 0 || height < 0)
        ThrowBadSize();
    const std::int64_t rowSize64 = RowSizeOf(width, BitsPerPixel());
    // Dividing the limit avoids forming a product that might overflow. At 24 bits, 20000 x 20000
    // needs 60000 bytes a row, the limit allows 8947 such rows, and the size is refused. The first
    // test also keeps the row size within an int.
    if (rowSize64 > static_cast<std::int64_t>(kMaxStorage) ||
        (height > 0 && static_cast<std::size_t>(rowSize64) > kMaxStorage / static_cast<std::size_t>(height)))
        ThrowBadSize();
    const int rowSize = static_cast<int>(rowSize64);
    if (width == width_ && height == height_)
        return;

    // A temporary of the same format lets the copy write with the new row size while this bitmap
    // still reads with the old one. Its palette stays empty because raw values are copied and only
    // its pixels are taken.
    TBitmap resized;
    resized.format_ = format_;
    resized.width_ = width;
    resized.height_ = height;
    resized.rowSize_ = rowSize;
    resized.pixels_.assign(static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(height), 0);
    const int keepRows = std::min(height, height_);
    const int keepWidth = std::min(width, width_);
    // Whole-byte pixels are copied by row. Narrower ones go singly: cutting a 1-bit row from 10
    // pixels to 5 by bytes would carry pixels 5 to 7 along, and they would reappear if the bitmap
    // were widened again.
    if (BitsPerPixel() >= 8) {
        const std::size_t bytes = static_cast<std::size_t>(keepWidth) * (BitsPerPixel() / 8);
        for (int y = 0; y < keepRows; ++y)
            std::memcpy(resized.ScanLine(y), ScanLine(y), bytes);
    } else {
        for (int y = 0; y < keepRows; ++y)
            for (int x = 0; x < keepWidth; ++x)
                resized.SetRawPixel(x, y, RawPixel(x, y));
    }
    width_ = width;
    height_ = height;
    rowSize_ = rowSize;
    pixels_ = std::move(resized.pixels_);
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == format_)
        return;
    TBitmap converted;
    converted.format_ = format;
    // Indexes are kept from 1 bit to 4 or 8 and from 4 to 8, where each old value still fits.
    // Going from 8 to 4 bits matches colours instead.
    const bool keepIndexes =
        IsIndexed(format_) && IsIndexed(format) && BitsPerPixel(format) > BitsPerPixel(format_);
    converted.palette_ = keepIndexes ? palette_ : DefaultPalette(format);
    // The format must be in place before this call, and the palette before the loop, whose
    // nearest-colour search reads it.
    converted.SetSize(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Decoding uses this bitmap's format and palette, encoding the target's; swapping the
            // two objects would misread the bits.
            if (keepIndexes)
                converted.SetRawPixel(x, y, RawPixel(x, y));
            else
                converted.SetRawPixel(x, y, converted.RawOfColor(ColorOfRaw(RawPixel(x, y))));
        }
    *this = std::move(converted);
}

std::uint8_t* TBitmap::ScanLine(int row)
{
    return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(row));
}

const std::uint8_t* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= height_)
        throw EInvalidOperation("Indice de ligne hors limites");
    return pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(rowSize_);
}

void TBitmap::CheckPixel(int x, int y) const
{
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        throw EInvalidOperation("Position de pixel hors limites");
}

// Leaves x unchecked, so callers must go through CheckPixel or loop within the width.
std::uint32_t TBitmap::RawPixel(int x, int y) const
{
    const std::uint8_t* row = ScanLine(y);
    // Byte offsets computed in size_t, so that a wide row cannot overflow an int.
    const auto i = static_cast<std::size_t>(x);
    switch (BitsPerPixel()) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4:
        // Even columns use the high nibble: x = 4 and x = 5 share byte 2, with shifts 4 and 0.
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
    case 8:
        return row[x];
    case 16:
        return row[2 * i] | (row[2 * i + 1] << 8);
    case 24: {
        const std::uint8_t* p = row + 3 * i;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    default: {
        // The fourth byte is left out, so raw values match those of 24-bit pixels.
        const std::uint8_t* p = row + 4 * i;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    }
}

void TBitmap::SetRawPixel(int x, int y, std::uint32_t value)
{
    std::uint8_t* row = ScanLine(y);
    const auto i = static_cast<std::size_t>(x);
    switch (BitsPerPixel()) {
    case 1: {
        // Only this pixel's bit may change, as the byte holds seven neighbours. For x = 10 the
        // mask is 0x80 >> 2 = 0x20.
        const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>((row[x / 8] & ~mask) | (value & 1 ? mask : 0));
        break;
    }
    case 4: {
        const int shift = x % 2 ? 0 : 4;
        row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ~(0xF << shift)) | ((value & 0xF) << shift));
        break;
    }
    case 8:
        row[x] = static_cast<std::uint8_t>(value);
        break;
    case 16:
        row[2 * i] = static_cast<std::uint8_t>(value);
        row[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
        break;
    case 24:
        row[3 * i] = static_cast<std::uint8_t>(value);
        row[3 * i + 1] = static_cast<std::uint8_t>(value >> 8);
        row[3 * i + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    default:
        row[4 * i] = static_cast<std::uint8_t>(value);
        row[4 * i + 1] = static_cast<std::uint8_t>(value >> 8);
        row[4 * i + 2] = static_cast<std::uint8_t>(value >> 16);
        row[4 * i + 3] = 0;
        break;
    }
}

// Raw values of the direct formats hold blue in the low byte (the order the
// bytes are stored in); colours hold red there.
TColor TBitmap::ColorOfRaw(std::uint32_t raw) const
{
    switch (format_) {
    case pf1bit:
    case pf4bit:
    case pf8bit: {
        // Possible when SetPalette gave fewer entries than the format can index, such as 16 for 8
        // bits.
        if (raw >= palette_.size())
            return clBlack;
        const TPaletteEntry& e = palette_[raw];
        return RGB(e.red, e.green, e.blue);
    }
    case pf15bit:
        return RGB(Widen5((raw >> 10) & 31), Widen5((raw >> 5) & 31), Widen5(raw & 31));
    case pf16bit:
        return RGB(Widen5((raw >> 11) & 31), Widen6((raw >> 5) & 63), Widen5(raw & 31));
    default:
        return RGB(static_cast<int>(raw >> 16) & 0xFF, static_cast<int>(raw >> 8) & 0xFF,
                   static_cast<int>(raw) & 0xFF);
    }
}

std::uint32_t TBitmap::RawOfColor(TColor color) const
{
    const auto r = static_cast<std::uint32_t>(RedOf(color));
    const auto g = static_cast<std::uint32_t>(GreenOf(color));
    const auto b = static_cast<std::uint32_t>(BlueOf(color));
    switch (format_) {
    case pf1bit:
    case pf4bit:
    case pf8bit:
        return static_cast<std::uint32_t>(NearestEntry(palette_, color));
    case pf15bit:
        // Low bits are cut off, not rounded: 130 is stored as 16 and reads back as 132.
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case pf16bit:
        // Green keeps six bits, so it shifts by 2: 255 becomes 63 << 5 = 0x7E0.
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    default:
        return (r << 16) | (g << 8) | b;
    }
}

TColor TBitmap::Pixel(int x, int y) const
{
    CheckPixel(x, y);
    return ColorOfRaw(RawPixel(x, y));
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    CheckPixel(x, y);
    SetRawPixel(x, y, RawOfColor(color));
}

int TBitmap::PixelIndex(int x, int y) const
{
    CheckPixel(x, y);
    if (!IsIndexed(format_))
        throw EInvalidOperation("Le bitmap n'a pas de palette");
    return static_cast<int>(RawPixel(x, y));
}

void TBitmap::SetPixelIndex(int x, int y, int index)
{
    CheckPixel(x, y);
    if (!IsIndexed(format_))
        throw EInvalidOperation("Le bitmap n'a pas de palette");
    // The bound is what the bits can hold, not the palette's length: 4 bits accept 0 to 15.
    if (index < 0 || index >= (1 << BitsPerPixel()))
        throw EInvalidOperation("Indice de palette hors limites");
    SetRawPixel(x, y, static_cast<std::uint32_t>(index));
}

void TBitmap::SetPalette(std::vector<TPaletteEntry> palette)
{
    if (palette.size() > 256)
        throw EInvalidOperation("Palette de plus de 256 couleurs");
    // Stored indexes are not remapped, so existing pixels take on the new colours.
    palette_ = std::move(palette);
}

int TBitmap::GetPaletteEntries(int start, int count, TPaletteEntry* out) const
{
    if (start < 0 || count <= 0 || static_cast<std::size_t>(start) >= palette_.size())
        return 0;
    // At least one entry remains here: start 250 and count 10 in a palette of 256 copy 6, and out
    // must have room for them.
    const int copied = std::min(count, static_cast<int>(palette_.size()) - start);
    std::copy_n(palette_.begin() + start, copied, out);
    return copied;
}

void TBitmap::Assign(const TGraphic& source)
{
    if (&source == this)
        return;
    // A bitmap source also replaces the format and palette; any other picture is asked to write
    // itself into this one.
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source))
        *this = *bitmap;
    else
        source.AssignTo(*this);
}
