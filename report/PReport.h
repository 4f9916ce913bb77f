#pragma once
// The report driver: opens a PDF document from its settings, prints report
// pages into it (one PDF page each) and writes the file.

#include <memory>
#include <string>
#include <utility>

#include "pdf/PdfCatalog.h"
#include "pdf/PdfOutlines.h"
#include "pdf/PdfReport.h"
#include "platform/DateTime.h"
#include "report/PRCanvas.h"
#include "report/PRControl.h"
#include "report/PRItems.h"
#include "report/PRJpegImage.h"
#include "report/PRPage.h"

class TPdfDoc;

// The report side of an outline entry.
class TPROutlineEntry : public TPdfAttachment {};

// The handle on the outline tree of the open document. It hangs on the
// document's outline root as its Attachment, so the root owns it and frees
// it with the document.
class TPROutlineRoot : public TPROutlineEntry {
public:
    // A new handle, stored as `root`'s attachment (which owns it).
    static TPROutlineRoot* Create(TPdfOutlineRoot* root);

    // The document's outline root (not owned).
    TPdfOutlineRoot* OutlineRoot() const { return root_; }

private:
    explicit TPROutlineRoot(TPdfOutlineRoot* root) : root_(root) {}
    TPdfOutlineRoot* root_;
};

class TPReport : public TAbstractPReport {
public:
    TPReport();
    // Drops an open document without writing it.
    ~TPReport() override;

    std::string ClassName() const override { return "TPReport"; }

    // Every setting but FileName and CompressionMethod is copied into the
    // document when it opens, so changing one while a document is open throws
    // EPdfInvalidOperation ("SetTitle --invalid operation." and so on).

    // A file-system path (UTF-8 on this system), not Windows-1252 text:
    // it is handed to the file system unchanged; error messages show it
    // converted. Read by SaveDocument only.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string value) { fileName_ = std::move(value); }
    const std::string& Author() const { return author_; }
    void SetAuthor(std::string value);
    TDateTime CreationDate() const { return creationDate_; }
    void SetCreationDate(TDateTime value);
    const std::string& Creator() const { return creator_; }
    void SetCreator(std::string value);
    const std::string& Keywords() const { return keywords_; }
    void SetKeywords(std::string value);
    TDateTime ModDate() const { return modDate_; }
    void SetModDate(TDateTime value);
    const std::string& Subject() const { return subject_; }
    void SetSubject(std::string value);
    const std::string& Title() const { return title_; }
    void SetTitle(std::string value);
    TPdfPageLayout PageLayout() const { return pageLayout_; }
    void SetPageLayout(TPdfPageLayout value);
    TPdfPageMode PageMode() const { return pageMode_; }
    void SetPageMode(TPdfPageMode value);
    // pmFullScreen is stored as pmUseNone.
    TPdfPageMode NonFullScreenPageMode() const { return nonFullScreenPageMode_; }
    void SetNonFullScreenPageMode(TPdfPageMode value);
    TPdfCompressionMethod CompressionMethod() const { return compressionMethod_; }
    void SetCompressionMethod(TPdfCompressionMethod value) { compressionMethod_ = value; }
    bool UseOutlines() const { return useOutlines_; }
    void SetUseOutlines(bool value);
    TPdfViewerPreferences ViewerPreference() const { return viewerPreference_; }
    void SetViewerPreference(TPdfViewerPreferences value);

    // Drops an open document unwritten and starts a new one from the settings.
    void OpenDocument();
    // Adds one PDF page and prints the page onto it. Without an open
    // document: EInvalidOperation "PrintPage --document is null..".
    void PrintPage(TPRPage& page);
    // Writes the open document to FileName and closes it. The file is
    // replaced only once the new one is complete on the disk; on any
    // failure the error passes on, the document stays open, an earlier file
    // is left as it was and no temporary file remains. Without an open
    // document: EInvalidOperation "document is null..".
    void SaveDocument();
    // Drops the open document, if any, without writing it.
    void DiscardDocument();

    // The open document (owned by the report), or null.
    TPdfDoc* Document() const { return doc_.get(); }
    bool DocumentOpen() const { return doc_ != nullptr; }
    // The drawing context of every page; owned by the report.
    TPRCanvas& Canvas() const { return *canvas_; }
    // The outline handle while a document in outline mode is open, else null.
    TPROutlineRoot* OutlineRoot() const { return outlineRoot_; }

private:
    void CheckClosed(const char* operation) const;

    std::string fileName_ = "default.pdf";
    std::string author_;
    TDateTime creationDate_;
    std::string creator_;
    std::string keywords_;
    TDateTime modDate_ = 0;
    std::string subject_;
    std::string title_;
    TPdfPageLayout pageLayout_ = plSinglePage;
    TPdfPageMode pageMode_ = pmUseNone;
    TPdfPageMode nonFullScreenPageMode_ = pmUseNone;
    TPdfCompressionMethod compressionMethod_ = cmNone;
    bool useOutlines_ = false;
    TPdfViewerPreferences viewerPreference_;

    std::unique_ptr<TPRCanvas> canvas_;
    std::unique_ptr<TPdfDoc> doc_;
    // Owned by the document's outline root; forgotten with the document.
    TPROutlineRoot* outlineRoot_ = nullptr;
};
