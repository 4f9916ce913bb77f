/*
 * Holds a report's settings between documents and takes each document from opening, through its
 * pages, to a saved file or to being dropped. The setters fill plain members that OpenDocument
 * copies into a new document in one go, so values set once serve every later document too.
 * PrintPage then adds pages one by one through a single shared canvas, and SaveDocument ends the
 * cycle. Whether doc_ is null is the only open or closed state.
 */
#include "report/PReport.h"

#include <string>

#include "pdf/PdfDoc.h"
#include "platform/Exception.h"
#include "report/PRSafeFile.h"

// --- TPROutlineRoot ---

TPROutlineRoot* TPROutlineRoot::Create(TPdfOutlineRoot* root)
{
    // The constructor is private, so make_unique can't call it. The raw pointer is taken before
    // the move, which leaves the handle empty.
    std::unique_ptr<TPROutlineRoot> handle(new TPROutlineRoot(root));
    TPROutlineRoot* raw = handle.get();
    root->SetAttachment(std::move(handle));
    return raw;
}

// --- TPReport ---

TPReport::TPReport() : creationDate_(Now()), canvas_(std::make_unique<TPRCanvas>()) {}

TPReport::~TPReport()
{
    // Members are destroyed in reverse order, so doc_ would go before canvas_; discarding here
    // detaches the canvas from the document first.
    DiscardDocument();
}

void TPReport::CheckClosed(const char* operation) const
{
    if (doc_)
        throw EPdfInvalidOperation(std::string(operation) + " --invalid operation.");
}

void TPReport::SetAuthor(std::string value)
{
    CheckClosed("SetAuthor");
    author_ = std::move(value);
}

void TPReport::SetCreationDate(TDateTime value)
{
    CheckClosed("SetCreationDate");
    creationDate_ = value;
}

void TPReport::SetCreator(std::string value)
{
    CheckClosed("SetCreator");
    creator_ = std::move(value);
}

void TPReport::SetKeywords(std::string value)
{
    CheckClosed("SetKeyWords");
    keywords_ = std::move(value);
}

void TPReport::SetModDate(TDateTime value)
{
    CheckClosed("SetModDate");
    modDate_ = value;
}

void TPReport::SetSubject(std::string value)
{
    CheckClosed("SetSubject");
    subject_ = std::move(value);
}

void TPReport::SetTitle(std::string value)
{
    CheckClosed("SetTitle");
    title_ = std::move(value);
}

void TPReport::SetPageLayout(TPdfPageLayout value)
{
    CheckClosed("SetPageLayout");
    pageLayout_ = value;
}

void TPReport::SetPageMode(TPdfPageMode value)
{
    CheckClosed("SetPageMode");
    pageMode_ = value;
}

void TPReport::SetNonFullScreenPageMode(TPdfPageMode value)
{
    CheckClosed("SetNonFullScreenPageMode");
    // OpenDocument passes this mode on only when it isn't pmUseNone, so a report given
    // pmFullScreen here sets no such mode in the document.
    nonFullScreenPageMode_ = value == pmFullScreen ? pmUseNone : value;
}

void TPReport::SetUseOutlines(bool value)
{
    CheckClosed("SetUseOutlines");
    useOutlines_ = value;
}

void TPReport::SetViewerPreference(TPdfViewerPreferences value)
{
    CheckClosed("SetViewerPreference");
    viewerPreference_ = value;
}

void TPReport::OpenDocument()
{
    // The earlier document is gone from here on, even if building the new one throws.
    DiscardDocument();

    // Built aside, so that a failure leaves the report closed.
    auto doc = std::make_unique<TPdfDoc>();
    doc->SetUseOutlines(useOutlines_);
    doc->SetCompression(compressionMethod_);
    doc->StartDocument();
    TPROutlineRoot* outlineRoot =
        doc->UseOutlines() ? TPROutlineRoot::Create(doc->GetOutlineRoot()) : nullptr;

    TPdfCatalog* root = doc->GetRoot();
    root->SetPageMode(pageMode_);
    root->SetPageLayout(pageLayout_);
    if (nonFullScreenPageMode_ != pmUseNone)
        root->SetNonFullScreenPageMode(nonFullScreenPageMode_);
    if (!viewerPreference_.Empty())
        root->SetViewerPreference(viewerPreference_);

    TPdfInfo* info = doc->GetInfo();
    info->SetAuthor(author_);
    info->SetCreationDate(creationDate_);
    info->SetCreator(creator_);
    info->SetKeywords(keywords_);
    info->SetModDate(modDate_);
    info->SetSubject(subject_);
    info->SetTitle(title_);

    // Moving the unique_ptr leaves the document at the same address, so outlineRoot still points
    // into it. Neither assignment can throw, so both members change together.
    doc_ = std::move(doc);
    outlineRoot_ = outlineRoot;
}

void TPReport::PrintPage(TPRPage& page)
{
    if (!doc_)
        throw EInvalidOperation("PrintPage --document is null..");
    doc_->AddPage();
    // Must follow AddPage: the canvas is pointed anew for each page before the page prints.
    canvas_->SetPdfCanvas(doc_->GetCanvas());
    page.Print(*canvas_);
}

void TPReport::SaveDocument()
{
    if (!doc_)
        throw EInvalidOperation("document is null..");
    {
        // An exception in this block skips the DiscardDocument below, which is what keeps the
        // document open for another attempt.
        TPRSafeFile file(fileName_);
        doc_->SaveToStream(file);
        file.Commit();
    }
    DiscardDocument();
}

void TPReport::DiscardDocument()
{
    // The canvas and the outline handle belong to the document.
    canvas_->SetPdfCanvas(nullptr);
    // Cleared before the reset frees the handle it points to. With no document open all three
    // steps are harmless, so callers needn't check.
    outlineRoot_ = nullptr;
    doc_.reset();
}
