#pragma once
// The image creator of JPEG pictures: their compressed bytes pass into the
// file unchanged, marked for the DCTDecode filter.

#include "pdf/PdfImages.h"

// Registered as "Pdf-Jpeg".
class TPdfJpegImage : public TPdfImageCreator {
public:
    // Throws EPdfInvalidValue "only jpeg image is allowed." for any picture
    // that is not a TJPEGImage, before making anything.
    std::unique_ptr<TPdfImage> CreateImage(const TGraphic& picture) override;
};
