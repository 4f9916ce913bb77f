/*
 * Places text by page rectangles, turning y over because PDF coordinates grow upwards from the
 * bottom edge; a missing PDF canvas throws before anything is drawn.
 */
#include "report/PRCanvas.h"

#include <string>

#include "pdf/PdfCanvas.h"
#include "platform/Exception.h"

TPdfCanvas& TPRCanvas::RequirePdfCanvas(const char* operation) const
{
    // Outside printing there is no page to draw on.
    if (!pdfCanvas_)
        throw EInvalidOperation(std::string(operation) + " --PdfCanvas is null..");
    return *pdfCanvas_;
}

void TPRCanvas::TextRect(const TRect& rect, std::string_view text, TAlignment alignment, bool clipping)
{
    TPdfCanvas& canvas = RequirePdfCanvas("TextRect");
    const int h = canvas.GetPageHeight();
    // With a page height of 842, Top 100 becomes 742 and Bottom 130 becomes 712.
    const TPdfBox box = MakeBox(static_cast<float>(rect.Left), static_cast<float>(h - rect.Top),
                                static_cast<float>(rect.Right), static_cast<float>(h - rect.Bottom));
    canvas.TextRect(box, text, static_cast<int>(alignment), clipping);
}
