/*
 * Turns a picture in memory into an uncompressed PDF image object. The picture is first copied
 * into a bitmap of 8 or 24 bits per pixel; that depth then decides how the rows are written and
 * whether the colour space is a palette or plain DeviceRGB. The size entries come from the copy,
 * not from the picture.
 */
#include "pdf/PdfImages.h"

#include <array>
#include <string>

namespace {

void AddImageEntries(TPdfImage& image)
{
    image.Attributes().Add("Type", std::make_unique<TPdfName>("XObject"));
    image.Attributes().Add("Subtype", std::make_unique<TPdfName>("Image"));
}

void AddSizeEntries(TPdfImage& image, int width, int height)
{
    image.Attributes().Add("Width", std::make_unique<TPdfNumber>(width));
    image.Attributes().Add("Height", std::make_unique<TPdfNumber>(height));
    image.Attributes().Add("BitsPerComponent", std::make_unique<TPdfNumber>(8));
}

}  // namespace

std::unique_ptr<TPdfImage> TPdfImageCreator::CreateImage(const TGraphic& /*picture*/)
{
    return nullptr;
}

std::unique_ptr<TPdfArray> TPdfImageCreator::CreateIndexedColorSpace(const TBitmap& bitmap)
{
    if (bitmap.PixelFormat() != pf8bit)
        throw EPdfInvalidImageFormat("only 8 bit color image is allowed.");
    // Value-initialised, so the entries a shorter palette leaves unfilled stay 0,0,0: 16 colours
    // give 16 groups of their own and 240 of "000000 ".
    std::array<TPaletteEntry, 256> entries{};
    if (bitmap.GetPaletteEntries(0, 256, entries.data()) == 0)
        throw EPdfInvalidImageFormat("failed to get Palette..");

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string lookup;
    // Two angle brackets plus seven characters per entry, 1794 in all. A channel of 165 becomes
    // "A5": 165 >> 4 is 10 and 165 & 15 is 5.
    lookup.reserve(2 + 7 * entries.size());
    lookup += '<';
    for (const TPaletteEntry& e : entries) {
        for (std::uint8_t channel : {e.red, e.green, e.blue}) {
            lookup += kHex[channel >> 4];
            lookup += kHex[channel & 0xF];
        }
        lookup += ' ';
    }
    lookup += '>';

    auto space = std::make_unique<TPdfArray>();
    space->Add(std::make_unique<TPdfName>("Indexed"));
    space->Add(std::make_unique<TPdfName>("DeviceRGB"));
    // 255 is the highest palette index, not the number of entries, so the lookup must hold 256
    // groups.
    space->Add(std::make_unique<TPdfNumber>(255));
    space->Add(std::make_unique<TPdfBinary>())->Data().Write(lookup);
    return space;
}

std::unique_ptr<TPdfImage> TPdfBitmapImage::CreateImage(const TGraphic& picture)
{
    auto image = std::make_unique<TPdfImage>();
    AddImageEntries(*image);

    // A private copy: the picture itself is never changed.
    TBitmap bitmap;
    bitmap.Assign(picture);
    // Leaves two formats for the code below: the indexed branch can rely on one byte per pixel,
    // and CreateIndexedColorSpace, which throws for anything but pf8bit, accepts the copy.
    bitmap.SetPixelFormat(TBitmap::IsIndexed(bitmap.PixelFormat()) ? pf8bit : pf24bit);

    const int width = bitmap.Width();
    const int height = bitmap.Height();
    TPdfWriteStream& data = image->Data();
    if (bitmap.PixelFormat() == pf8bit) {
        data.Reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            data.Write(reinterpret_cast<const char*>(bitmap.ScanLine(y)), static_cast<std::size_t>(width));
        image->Attributes().Add("ColorSpace", CreateIndexedColorSpace(bitmap));
    } else {
        // The bitmap holds blue, green, red; the image wants red, green, blue.
        std::string row(static_cast<std::size_t>(width) * 3, '\0');
        data.Reserve(row.size() * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* bgr = bitmap.ScanLine(y);
            // x counts bytes, not pixels, and stops at three times the width, so any padding at
            // the end of a scan line is left out.
            for (std::size_t x = 0; x < row.size(); x += 3) {
                row[x] = static_cast<char>(bgr[x + 2]);
                row[x + 1] = static_cast<char>(bgr[x + 1]);
                row[x + 2] = static_cast<char>(bgr[x]);
            }
            data.Write(row);
        }
        image->Attributes().Add("ColorSpace", std::make_unique<TPdfName>("DeviceRGB"));
    }
    AddSizeEntries(*image, width, height);
    return image;
}
