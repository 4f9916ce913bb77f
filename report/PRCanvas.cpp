#include "report/PRCanvas.h"

#include <string>
#include <utility>
#include <vector>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfStructure.h"
#include "platform/Exception.h"

void TPRCanvas::SetPdfCanvas(TPdfCanvas* canvas)
{
    if (canvas != pdfCanvas_)
        EndStructure();
    pdfCanvas_ = canvas;
}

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

void TPRCanvas::BeginStructure(TPdfStructTree& tree, const TPRStructNode& root)
{
    EndStructure();
    tree_ = &tree;
    elements_[&root] = tree.Document();
    // Depth first, each node before its children: the reading order.
    std::vector<std::pair<const TPRStructNode*, TPdfDictionary*>> pending{{&root, tree.Document()}};
    while (!pending.empty()) {
        const auto [node, element] = pending.back();
        pending.pop_back();
        const auto& children = node->Children();
        std::vector<std::pair<const TPRStructNode*, TPdfDictionary*>> made;
        for (const auto& child : children) {
            TPdfDictionary* childElement = tree.AddElement(element, child->Type());
            if (!child->Alt().empty())
                TPdfStructTree::SetAlt(childElement, child->Alt());
            for (const TPRStructNode::Attribute& a : child->Attributes())
                TPdfStructTree::SetAttribute(childElement, a.Owner, a.Key, a.Value);
            elements_[child.get()] = childElement;
            made.emplace_back(child.get(), childElement);
        }
        pending.insert(pending.end(), made.rbegin(), made.rend());
    }
}

void TPRCanvas::EndStructure()
{
    tree_ = nullptr;
    elements_.clear();
}

void TPRCanvas::BeginContent(const TPRStructNode* node, TPRArtifact artifact, bool text)
{
    TPdfCanvas& canvas = RequirePdfCanvas("BeginContent");
    TPdfDictionary* element = nullptr;
    if (artifact == arNone) {
        if (const auto found = node ? elements_.find(node) : elements_.end(); found != elements_.end())
            element = found->second;
        else if (text)
            element = tree_->AddElement(nullptr, "P");
    }
    if (!element) {
        static const char* const kSubtypes[] = {"", "", "Header", "Footer"};
        canvas.BeginArtifact(artifact == arHeader || artifact == arFooter ? "Pagination" : "Layout",
                             kSubtypes[artifact]);
        return;
    }
    const TPdfName* type = element->FindName("S");
    canvas.BeginMarkedContent(type ? type->Value() : "Span", tree_->MarkContent(element, canvas.GetPage()));
}

void TPRCanvas::EndContent()
{
    RequirePdfCanvas("EndContent").EndMarkedContent();
}
