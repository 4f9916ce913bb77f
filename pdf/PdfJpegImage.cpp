#include "pdf/PdfJpegImage.h"

#include <span>

#include "platform/JpegImage.h"

std::unique_ptr<TPdfImage> TPdfJpegImage::CreateImage(const TGraphic& picture)
{
    const auto* jpeg = dynamic_cast<const TJPEGImage*>(&picture);
    if (!jpeg)
        throw EPdfInvalidValue("only jpeg image is allowed.");

    auto image = std::make_unique<TPdfImage>();
    const std::span<const std::uint8_t> bytes = jpeg->Bytes();
    image->Data().Write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    TPdfDictionary& attributes = image->Attributes();
    attributes.Add("Type", std::make_unique<TPdfName>("XObject"));
    attributes.Add("Subtype", std::make_unique<TPdfName>("Image"));
    // Every JPEG picture of the program is a three-component colour one.
    attributes.Add("ColorSpace", std::make_unique<TPdfName>("DeviceRGB"));
    attributes.Add("Width", std::make_unique<TPdfNumber>(jpeg->Width()));
    attributes.Add("Height", std::make_unique<TPdfNumber>(jpeg->Height()));
    attributes.Add("BitsPerComponent", std::make_unique<TPdfNumber>(8));
    attributes.FindArray("Filter")->Add(std::make_unique<TPdfName>("DCTDecode"));
    return image;
}
