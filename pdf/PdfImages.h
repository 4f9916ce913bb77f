#pragma once
// Image XObjects made from pictures held in memory: the image creators,
// classes registered by name ("Pdf-Bitmap", "Pdf-Jpeg"; CreatePdfImage in
// pdf/PdfRegistry.h picks one by that name).

#include <memory>
#include <string_view>

#include "pdf/PdfTypes.h"
#include "platform/Bitmap.h"
#include "platform/ClassRegistry.h"
#include "platform/Graphic.h"

class TPdfImageCreator : public TPersistent {
public:
    // A new image XObject for the picture, owned by the caller; the base
    // class makes none and returns null.
    virtual std::unique_ptr<TPdfImage> CreateImage(const TGraphic& picture);

    // The colour space [/Indexed /DeviceRGB 255 <lookup>] of an 8-bit
    // bitmap: its first 256 palette entries as "RRGGBB " groups, black past
    // the end of a shorter palette. Throws EPdfInvalidImageFormat for other
    // pixel formats and for a bitmap without palette entries.
    std::unique_ptr<TPdfArray> CreateIndexedColorSpace(const TBitmap& bitmap);
};

// Bitmaps (and any picture a bitmap can take over), copied uncompressed:
// 1-, 4- and 8-bit pictures as 8-bit indexed images, all others as 24-bit
// RGB, rows from the top, no padding. Registered as "Pdf-Bitmap".
class TPdfBitmapImage : public TPdfImageCreator {
public:
    std::unique_ptr<TPdfImage> CreateImage(const TGraphic& picture) override;
};
