#include "pdf/PdfRegistry.h"

#include <mutex>
#include <string>

#include "pdf/PdfFonts.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfJpegImage.h"
#include "platform/ClassRegistry.h"
#include "platform/Exception.h"

void RegisterPdfClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ClassRegistry::Register<TPdfFixedWidth>("FixedWidth");
        ClassRegistry::Register<TPdfFixedWidthBold>("FixedWidth-Bold");
        ClassRegistry::Register<TPdfFixedWidthBoldItalic>("FixedWidth-BoldItalic");
        ClassRegistry::Register<TPdfFixedWidthItalic>("FixedWidth-Italic");
        ClassRegistry::Register<TPdfArial>("Arial");
        ClassRegistry::Register<TPdfArialBold>("Arial-Bold");
        ClassRegistry::Register<TPdfArialBoldItalic>("Arial-BoldItalic");
        ClassRegistry::Register<TPdfArialItalic>("Arial-Italic");
        ClassRegistry::Register<TPdfTimesRoman>("Times-Roman");
        ClassRegistry::Register<TPdfTimesBold>("Times-Bold");
        ClassRegistry::Register<TPdfTimesItalic>("Times-Italic");
        ClassRegistry::Register<TPdfTimesBoldItalic>("Times-BoldItalic");
        ClassRegistry::Register<TPdfBitmapImage>("Pdf-Bitmap");
        ClassRegistry::Register<TPdfJpegImage>("Pdf-Jpeg");
    });
}

std::unique_ptr<TPdfImage> CreatePdfImage(const TGraphic& picture, std::string_view creatorName)
{
    // The creators are known even before the first document is made.
    RegisterPdfClasses();
    std::unique_ptr<TPersistent> made = ClassRegistry::Create(creatorName);
    // The registry holds fonts too, so a name such as "Arial" is found and created, yet the cast
    // gives null and the call throws.
    auto* creator = dynamic_cast<TPdfImageCreator*>(made.get());
    if (!creator)
        throw EPdfInvalidValue(
            FormatMessage("CreatePdfImage --%s is not an image creator.", std::string(creatorName)));
    return creator->CreateImage(picture);
}
