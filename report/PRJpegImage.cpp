/*
 * Limits a picture item to JPEG graphics, names its unshared images, and shrinks and centres a
 * stretched picture within the item before painting it on the PDF page.
 */
#include "report/PRJpegImage.h"

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"

bool TPRJpegImage::IsOwnKind(const TGraphic& graphic) const
{
    return dynamic_cast<const TJPEGImage*>(&graphic) != nullptr;
}

void TPRJpegImage::SetPicture(const TPicture& value)
{
    // The empty test comes first, so the graphic is dereferenced only when there is one; a refusal
    // leaves the current picture in place.
    if (!value.Empty() && !IsOwnKind(*value.Graphic()))
        throw Exception(cp1252::FromUtf8("Seules les images jpeg sont autorisées !     "));
    Picture().Assign(value);
}

std::string TPRJpegImage::NewImageName(const TPdfDoc& doc) const
{
    constexpr int kNames = 65535;
    for (int i = 0; i < kNames; ++i) {
        std::string name = Name() + std::to_string(prrandom::Random(kNames));
        if (!doc.FindXObject(name))
            return name;
    }
    throw Exception("image count over max value..");
}

// The height is tested after the width limit has already shrunk both sides: 400 x 300 in 100 x 50
// becomes 100 x 75, then 67 x 50, giving {16, 0, 83, 50}.
TRect FitPictureRect(int w, int h, int width, int height)
{
    if (w > width) {
        h = static_cast<int>(RoundHalfEven(static_cast<double>(width) / w * h));
        w = width;
    }
    if (h > height) {
        w = static_cast<int>(RoundHalfEven(static_cast<double>(height) / h * w));
        h = height;
    }
    const int x = (width - w) / 2;
    const int y = (height - h) / 2;
    return {x, y, x + w, y + h};
}

void TPRJpegImage::Place(TPdfCanvas& canvas, const TRect& ARect, int pageHeight,
                         const std::string& name) const
{
    if (!Stretch()) {
        PlaceNaturalSize(canvas, ARect, pageHeight, name);
        return;
    }
    const TRect fit = FitPictureRect(Picture().Width(), Picture().Height(), Width(), Height());
    const int x = ARect.Left + fit.Left;
    const int y = ARect.Top + fit.Top;
    const int w = fit.Right - fit.Left;
    const int h = fit.Bottom - fit.Top;
    // PDF measures y upwards from the page bottom to the picture's lower edge: page height 842, y
    // 100 and h 50 give 692.
    canvas.DrawXObject(static_cast<float>(x), static_cast<float>(pageHeight - y - h), static_cast<float>(w),
                       static_cast<float>(h), name);
}
