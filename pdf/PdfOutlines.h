#pragma once
// The outline tree (bookmarks) and destinations of a document.

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/PdfOwnerDoc.h"
#include "pdf/PdfTypes.h"
#include "pdf/PdfWrapper.h"

class TPdfDoc;

enum TPdfDestKind { dkXYZ, dkFit, dkFitH, dkFitV, dkFitR, dkFitB, dkFitBH, dkFitBV };

const char* DestKindName(TPdfDestKind kind);

// A page and a view of it.
class TPdfDest {
public:
    // `doc` and `page` are not owned; the page is a registered page dictionary.
    TPdfDest(TPdfOwnerDoc* doc, TPdfDictionary* page, TPdfDestKind kind = dkFit);

    TPdfDoc* Doc() const { return doc_ ? doc_->Document() : nullptr; }
    TPdfDictionary* Page() const { return page_; }
    void SetPage(TPdfDictionary* page) { page_ = page; }
    TPdfDestKind DestKind() const { return kind_; }
    void SetDestKind(TPdfDestKind kind) { kind_ = kind; }
    std::int32_t Left() const { return left_; }
    void SetLeft(std::int32_t value) { left_ = value; }
    std::int32_t Top() const { return top_; }
    void SetTop(std::int32_t value) { top_ = value; }
    std::int32_t Right() const { return right_; }
    void SetRight(std::int32_t value) { right_ = value; }
    std::int32_t Bottom() const { return bottom_; }
    void SetBottom(std::int32_t value) { bottom_ = value; }
    float Zoom() const { return zoom_; }
    void SetZoom(float value) { zoom_ = value; }

    // [page-reference /Kind parameters...]; a Left or Top below -100 is
    // written as null, and a negative zoom becomes 0 (in the destination too).
    std::unique_ptr<TPdfArray> AsArray();

private:
    TPdfOwnerDoc* doc_;
    TPdfDictionary* page_;
    TPdfDestKind kind_;
    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t right_ = 0;
    std::int32_t bottom_ = 0;
    float zoom_ = 0;
};

// Something a caller hangs on an outline entry; the entry owns and frees it.
class TPdfAttachment {
public:
    virtual ~TPdfAttachment() = default;
};

// One outline item. Entries are owned by their document's wrapper list; the
// tree links between them are plain pointers.
class TPdfOutlineEntry : public TPdfDictionaryWrapper {
public:
    // A new entry under `parent` (which gains no link), owned by the parent's
    // document. Fails with "CreateEntry --invalid parent." without a parent.
    static TPdfOutlineEntry* CreateEntry(TPdfOutlineEntry* parent);

    // Writes the entry's keys, then those of its first child and next
    // sibling, and so on through the whole subtree.
    virtual void Store();

    TPdfOutlineEntry* Parent() const { return parent_; }
    TPdfOutlineEntry* Next() const { return next_; }
    void SetNext(TPdfOutlineEntry* entry) { next_ = entry; }
    TPdfOutlineEntry* Prev() const { return prev_; }
    void SetPrev(TPdfOutlineEntry* entry) { prev_ = entry; }
    TPdfOutlineEntry* First() const { return first_; }
    void SetFirst(TPdfOutlineEntry* entry) { first_ = entry; }
    TPdfOutlineEntry* Last() const { return last_; }
    void SetLast(TPdfOutlineEntry* entry) { last_ = entry; }

    TPdfDest* Dest() const { return dest_.get(); }
    void SetDest(std::unique_ptr<TPdfDest> dest) { dest_ = std::move(dest); }
    TPdfDoc* Doc() const { return doc_->Document(); }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded) { expanded_ = expanded; }
    std::int32_t Count() const { return count_; }
    void SetCount(std::int32_t count) { count_ = count; }
    TPdfAttachment* Attachment() const { return attachment_.get(); }
    void SetAttachment(std::unique_ptr<TPdfAttachment> attachment) { attachment_ = std::move(attachment); }

protected:
    TPdfOutlineEntry(TPdfOwnerDoc* doc, TPdfOutlineEntry* parent);
    // Registers a new dictionary with the document's table and wraps it.
    void MakeDictionary();
    void StoreCount();
    // Stores a chain of entries, each with its children, without recursion.
    static void StoreTree(TPdfOutlineEntry* start);

private:
    void StoreOwn();

    TPdfOutlineEntry* parent_ = nullptr;
    TPdfOutlineEntry* next_ = nullptr;
    TPdfOutlineEntry* prev_ = nullptr;
    TPdfOutlineEntry* first_ = nullptr;
    TPdfOutlineEntry* last_ = nullptr;
    std::unique_ptr<TPdfDest> dest_;
    TPdfOwnerDoc* doc_;
    std::string title_;
    bool expanded_ = false;
    std::int32_t count_ = 0;
    std::unique_ptr<TPdfAttachment> attachment_;
};

// The root of the outline tree: Type /Outlines, Count, First and Last.
class TPdfOutlineRoot : public TPdfOutlineEntry {
public:
    // A new root for `doc`, registered and owned by the document.
    static TPdfOutlineRoot* Create(TPdfOwnerDoc* doc);

    void Store() override;

private:
    explicit TPdfOutlineRoot(TPdfOwnerDoc* doc);
};
