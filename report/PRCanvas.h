#pragma once
// The drawing context that pages, panels and items print through: the PDF
// canvas of the page being filled, and text placed by page rectangles.

#include <string_view>

#include "platform/ClassRegistry.h"
#include "platform/Types.h"

class TPdfCanvas;

class TPRCanvas : public TPersistent {
public:
    // The canvas of the open document (not owned), or null between documents.
    TPdfCanvas* PdfCanvas() const { return pdfCanvas_; }
    void SetPdfCanvas(TPdfCanvas* canvas) { pdfCanvas_ = canvas; }

    // One line of text in a rectangle given in page units: the rectangle is
    // turned over with the height of the PDF page and handed to the PDF
    // canvas. Without a PDF canvas it throws EInvalidOperation.
    void TextRect(const TRect& rect, std::string_view text, TAlignment alignment, bool clipping);

    // The PDF canvas, or EInvalidOperation naming `operation` when there is none.
    TPdfCanvas& RequirePdfCanvas(const char* operation) const;

private:
    TPdfCanvas* pdfCanvas_ = nullptr;
};
