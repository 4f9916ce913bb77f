#pragma once
// The document as the parts it owns (its canvas, outline entries and
// destinations) see it. TPdfDoc is the one implementation; the parts call
// through this, so that pdf/PdfDoc.h includes their headers and none of them
// includes it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TPdfDoc;
class TPdfDictionaryWrapper;
class TPdfFont;
class TPdfXObject;
class TPdfXref;

class TPdfOwnerDoc {
public:
    TPdfOwnerDoc() = default;
    virtual ~TPdfOwnerDoc() = default;
    TPdfOwnerDoc(const TPdfOwnerDoc&) = delete;
    TPdfOwnerDoc& operator=(const TPdfOwnerDoc&) = delete;

    // The document itself, for the callers that hold a part.
    virtual TPdfDoc* Document() = 0;
    // The object table of the open document; null while none is open.
    virtual TPdfXref* Xref() const = 0;
    // The height of new pages.
    virtual std::uint16_t PageHeight() const = 0;
    // The document's font for a registration name, created on first use.
    virtual TPdfFont* GetFont(const std::string& name) = 0;
    // The registered XObject whose "Name" is `name`, or null.
    virtual TPdfXObject* FindXObject(std::string_view name) const = 0;
    // Takes a wrapper (an outline entry) that belongs to the document.
    virtual void AppendWrapper(std::unique_ptr<TPdfDictionaryWrapper> wrapper) = 0;
};
