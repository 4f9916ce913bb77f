#pragma once
// The drawing context that pages, panels and items print through: the PDF
// canvas of the page being filled, text placed by page rectangles, and,
// while a page prints into a tagged document, the structure elements made
// for the page's nodes.

#include <string_view>
#include <unordered_map>

#include "platform/ClassRegistry.h"
#include "platform/Types.h"
#include "report/PRStructure.h"

class TPdfCanvas;
class TPdfDictionary;
class TPdfStructTree;

class TPRCanvas : public TPersistent {
public:
    // The canvas of the open document (not owned), or null between documents.
    // Changing it ends any structure begun on the old one.
    TPdfCanvas* PdfCanvas() const { return pdfCanvas_; }
    void SetPdfCanvas(TPdfCanvas* canvas);

    // One line of text in a rectangle given in page units: the rectangle is
    // turned over with the height of the PDF page and handed to the PDF
    // canvas. Without a PDF canvas it throws EInvalidOperation.
    void TextRect(const TRect& rect, std::string_view text, TAlignment alignment, bool clipping);

    // The PDF canvas, or EInvalidOperation naming `operation` when there is none.
    TPdfCanvas& RequirePdfCanvas(const char* operation) const;

    // A page of a tagged document starts: the elements of `root`'s subtree
    // join `tree` (not owned) under its Document element, in reading order.
    void BeginStructure(TPdfStructTree& tree, const TPRStructNode& root);
    void EndStructure();
    bool Tagging() const { return tree_ != nullptr; }
    // Around one item's content while tagging: an artifact, the content of
    // `node`'s element, or without either, a paragraph of its own for text
    // (`text`) and an artifact of the layout for anything else.
    void BeginContent(const TPRStructNode* node, TPRArtifact artifact, bool text);
    void EndContent();

private:
    TPdfCanvas* pdfCanvas_ = nullptr;
    TPdfStructTree* tree_ = nullptr;
    std::unordered_map<const TPRStructNode*, TPdfDictionary*> elements_;
};
