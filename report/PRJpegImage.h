#pragma once
// The JPEG picture item: its compressed bytes reach the file unchanged.

#include <string>

#include "report/PRItems.h"

class TPRJpegImage : public TPRImage {
public:
    std::string ClassName() const override { return "TPRJpegImage"; }

    // Takes JPEG pictures only ("Seules les images jpeg sont autorisées !     ");
    // an empty holder is always accepted.
    void SetPicture(const TPicture& value) override;

protected:
    bool IsOwnKind(const TGraphic& graphic) const override;
    const char* CreatorName() const override { return "Pdf-Jpeg"; }
    // A new random number for every try.
    std::string NewImageName(const TPdfDoc& doc) const override;
    // Stretched: made smaller to fit, never larger, keeping its proportions,
    // and centred in the item.
    void Place(TPdfCanvas& canvas, const TRect& ARect, int pageHeight,
               const std::string& name) const override;
};

// The rectangle, relative to the item, that a picture of w x h pixels is
// fitted and centred into in an item of width x height.
TRect FitPictureRect(int w, int h, int width, int height);
