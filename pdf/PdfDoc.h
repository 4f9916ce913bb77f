#pragma once
// One PDF document under construction: its object table, catalog,
// information, page tree, fonts, named images and page canvas, and the
// writing of the whole file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfCatalog.h"
#include "pdf/PdfFonts.h"
#include "pdf/PdfOutlines.h"
#include "pdf/PdfOwnerDoc.h"
#include "pdf/PdfStreams.h"
#include "pdf/PdfStructure.h"
#include "pdf/PdfTypes.h"
#include "pdf/PdfXref.h"

inline constexpr const char* kPdfProducer = "Valorix PDF writer 0.9";

class TPdfDoc final : public TPdfOwnerDoc {
public:
    TPdfDoc();
    ~TPdfDoc() override;
    TPdfDoc(const TPdfDoc&) = delete;
    TPdfDoc& operator=(const TPdfDoc&) = delete;

    // Discards any open document and starts an empty one.
    void StartDocument();
    // Discards the open document and every object of it.
    void ClearDocument();
    // StartDocument, AddPage, and a canvas that only measures from then on.
    void StartScratchDocument();

    // Appends a page of PageWidth x PageHeight and binds the canvas to it.
    void AddPage();
    // Writes the whole file from position 0 of `stream`; the document stays
    // open. Pass an empty stream: nothing is cut off after the file.
    void SaveToStream(TPdfByteStream& stream);

    TPdfInfo* GetInfo();
    TPdfCatalog* GetRoot();
    TPdfCanvas* GetCanvas();
    TPdfOutlineRoot* GetOutlineRoot();

    // The document's font for a registration name, created on first use.
    TPdfFont* GetFont(const std::string& name) override;
    // A new font object for a registration name; resource name F<n>.
    TPdfFont* CreateFont(const std::string& name);

    // The registered XObject whose "Name" is `name`, or null.
    TPdfXObject* FindXObject(std::string_view name) const override;
    // Gives an XObject registered in this document's table its resource name
    // and lists it. `object` is a non-owning link: an XObject that is not
    // registered yet is refused (the owning form below takes it).
    void RegisterXObject(TPdfXObject* object, const std::string& name);
    // Registers a new XObject with the table and names it as above. A
    // refusal before the registration destroys the object; one after it
    // (a duplicate name) leaves it in the table. Returns the object.
    TPdfXObject* RegisterXObject(std::unique_ptr<TPdfXObject> object, const std::string& name);
    // Registers a new image under a name; the table owns it from then on.
    // A name in use or an object that is no image XObject is refused before
    // anything is registered, and the image destroyed.
    TPdfImage* AddImage(const std::string& name, std::unique_ptr<TPdfImage> image);

    // Adds `kid` to the node's Kids and sets its Count to their number.
    void AppendKid(TPdfDictionary* node, TPdfDictionary* kid);
    // The Resources/<name> dictionary of a page ("Font" or "XObject"), or null.
    TPdfDictionary* PageResources(TPdfDictionary* page, std::string_view name) const;

    // Itself, to its parts (pdf/PdfOwnerDoc.h).
    TPdfDoc* Document() override { return this; }
    // Called by wrappers (outline entries) that belong to the document.
    void AppendWrapper(std::unique_ptr<TPdfDictionaryWrapper> wrapper) override;

    bool DocumentOpen() const { return documentOpen_; }
    std::uint16_t PageWidth() const { return pageWidth_; }
    std::uint16_t PageHeight() const override { return pageHeight_; }
    TPdfCompressionMethod Compression() const { return compression_; }
    void SetCompression(TPdfCompressionMethod method) { compression_ = method; }
    // An archival document (PDF/A-2b) is saved with the parts of
    // pdf/PdfArchive.h, and embeds every font it can: the fonts it creates
    // from then on for the Arial names are Liberation Sans subsets that read
    // Windows-1252 and measure as Arial does (ArchivalFontClass).
    bool Archival() const { return archival_; }
    void SetArchival(bool value) { archival_ = value; }
    // A tagged document has a logical structure (StructTree), made when
    // tagging is asked for on an open document or at StartDocument, and
    // dropped with the document. Archival and tagged, it is saved as PDF/A-2a
    // and PDF/UA-1 instead of PDF/A-2b. Untagged, nothing of it is made.
    bool Tagged() const { return tagged_; }
    void SetTagged(bool value);
    // The open document's structure (owned by the document), or null.
    TPdfStructTree* StructTree() const { return structTree_.get(); }
    bool UseOutlines() const { return useOutlines_; }
    // Takes effect at the next StartDocument.
    void SetUseOutlines(bool value) { useOutlines_ = value; }

    // Null while no document is open.
    TPdfXref* Xref() const override { return xref_.get(); }
    TPdfHeader* Header() const { return header_.get(); }
    TPdfTrailer* Trailer() const { return trailer_.get(); }
    TPdfDictionary* PagesNode() const { return pagesNode_; }
    TPdfArray* XObjects() const { return xobjects_.get(); }
    std::size_t FontCount() const { return fonts_.size(); }
    // Null outside 0..FontCount()-1.
    TPdfFont* Font(std::size_t index) const { return index < fonts_.size() ? fonts_[index].get() : nullptr; }

private:
    void MakeCatalog();
    void MakeInfo();
    void MakeOutlineRoot();
    TPdfDictionary* MakePagesNode(TPdfDictionary* parent);
    void RequireDocument(const char* message) const;

    bool documentOpen_ = false;
    std::uint16_t pageWidth_ = 596;
    std::uint16_t pageHeight_ = 842;
    TPdfCompressionMethod compression_ = cmNone;
    bool useOutlines_ = false;
    bool archival_ = false;
    bool tagged_ = false;

    std::unique_ptr<TPdfXref> xref_;
    std::unique_ptr<TPdfHeader> header_;
    std::unique_ptr<TPdfTrailer> trailer_;
    // The wrappers, fonts and outline root are owned by the lists below.
    TPdfCatalog* root_ = nullptr;
    TPdfInfo* info_ = nullptr;
    TPdfOutlineRoot* outlineRoot_ = nullptr;
    TPdfDictionary* pagesNode_ = nullptr;
    std::vector<std::unique_ptr<TPdfFont>> fonts_;
    std::vector<std::unique_ptr<TPdfDictionaryWrapper>> wrappers_;
    std::unique_ptr<TPdfArray> xobjects_;
    // Name -> listed XObject, so that finding an image does not scan them all.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, TPdfXObject*, NameHash, std::equal_to<>> xobjectsByName_;
    std::unique_ptr<TPdfCanvas> canvas_;
    std::unique_ptr<TPdfStructTree> structTree_;
};
