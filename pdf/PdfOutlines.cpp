/*
 * Writes the bookmark tree and its page destinations into PDF dictionaries. Each entry gets a
 * dictionary in the document's object table when it is created, but its keys are filled in only by
 * Store, so titles, links and counts must be set before that call. Because the dictionaries exist
 * beforehand, entries can point to each other in any order. CreateEntry and Create hand ownership
 * to the document and return a plain pointer; linking the entry into the tree is left to the
 * caller.
 */
#include "pdf/PdfOutlines.h"

#include <unordered_set>
#include <vector>

#include "pdf/PdfXref.h"

namespace {
// Indexed by TPdfDestKind, so both lists must keep the same order: dkFitR is 4 and gives "FitR".
constexpr const char* kDestKindNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};
}  // namespace

const char* DestKindName(TPdfDestKind kind)
{
    return kDestKindNames[kind];
}

// --- TPdfDest ---

TPdfDest::TPdfDest(TPdfOwnerDoc* doc, TPdfDictionary* page, TPdfDestKind kind)
    : doc_(doc), page_(page), kind_(kind)
{
}

std::unique_ptr<TPdfArray> TPdfDest::AsArray()
{
    auto array = std::make_unique<TPdfArray>(doc_ ? doc_->Xref() : nullptr);
    array->Add(page_);
    array->Add(std::make_unique<TPdfName>(DestKindName(kind_)));
    // Coordinates far off the page mean "keep the viewer's current value".
    auto coordinate = [&array](std::int32_t value, bool mayBeNull) {
        // -101 becomes null, while -100 is still written as a number.
        if (mayBeNull && value < -100)
            array->Add(std::make_unique<TPdfNull>());
        else
            array->Add(std::make_unique<TPdfNumber>(value));
    };
    switch (kind_) {
    case dkXYZ:
        coordinate(left_, true);
        coordinate(top_, true);
        if (zoom_ < 0)
            zoom_ = 0;
        // A zoom of 0 tells a PDF viewer to keep its current magnification.
        array->Add(std::make_unique<TPdfReal>(zoom_));
        break;
    case dkFit:
    case dkFitB:
        break;
    case dkFitH:
    case dkFitBH:
        coordinate(top_, true);
        break;
    case dkFitV:
    case dkFitBV:
        coordinate(left_, true);
        break;
    case dkFitR:
        // The PDF format fixes this order: left, bottom, right, top.
        coordinate(left_, true);
        coordinate(bottom_, false);
        coordinate(right_, false);
        coordinate(top_, false);
        break;
    }
    return array;
}

// --- TPdfOutlineEntry ---

TPdfOutlineEntry::TPdfOutlineEntry(TPdfOwnerDoc* doc, TPdfOutlineEntry* parent) : parent_(parent), doc_(doc)
{
}

void TPdfOutlineEntry::MakeDictionary()
{
    // Needs an open document: Xref() is null while none is open.
    TPdfXref* xref = doc_->Xref();
    SetDictionary(xref->AddObject(std::make_unique<TPdfDictionary>(xref)));
}

TPdfOutlineEntry* TPdfOutlineEntry::CreateEntry(TPdfOutlineEntry* parent)
{
    if (!parent)
        throw Exception("CreateEntry --invalid parent.");
    // The constructor is protected, which rules out std::make_unique here.
    std::unique_ptr<TPdfOutlineEntry> entry(new TPdfOutlineEntry(parent->doc_, parent));
    entry->MakeDictionary();
    TPdfOutlineEntry* raw = entry.get();
    raw->doc_->AppendWrapper(std::move(entry));
    return raw;
}

void TPdfOutlineEntry::StoreCount()
{
    // The sign carries the open state: with a count of 3, an expanded entry stores 3 and a
    // collapsed one -3.
    Dictionary()->Add("Count", std::make_unique<TPdfNumber>(expanded_ ? count_ : -count_));
}

void TPdfOutlineEntry::StoreOwn()
{
    StoreCount();
    Dictionary()->Add("Title", std::make_unique<TPdfText>(title_));
    if (dest_)
        Dictionary()->Add("Dest", dest_->AsArray());
    if (first_)
        Dictionary()->Add("First", first_->Dictionary());
    if (last_)
        Dictionary()->Add("Last", last_->Dictionary());
    if (prev_)
        Dictionary()->Add("Prev", prev_->Dictionary());
    if (next_)
        Dictionary()->Add("Next", next_->Dictionary());
}

void TPdfOutlineEntry::StoreTree(TPdfOutlineEntry* start)
{
    // Each entry's keys do not depend on when the others are stored, so a
    // work list replaces the recursion through First and Next; the visited
    // set keeps a looped chain from running forever.
    std::vector<TPdfOutlineEntry*> chains{start};
    std::unordered_set<TPdfOutlineEntry*> stored;
    while (!chains.empty()) {
        TPdfOutlineEntry* entry = chains.back();
        chains.pop_back();
        // Walks one sibling chain and queues each child chain for later. insert() reports false
        // for an entry already stored, which ends the walk there.
        for (; entry && stored.insert(entry).second; entry = entry->next_) {
            entry->StoreOwn();
            if (entry->first_)
                chains.push_back(entry->first_);
        }
    }
}

void TPdfOutlineEntry::Store()
{
    StoreTree(this);
}

// --- TPdfOutlineRoot ---

TPdfOutlineRoot::TPdfOutlineRoot(TPdfOwnerDoc* doc) : TPdfOutlineEntry(doc, nullptr)
{
    SetExpanded(true);
}

TPdfOutlineRoot* TPdfOutlineRoot::Create(TPdfOwnerDoc* doc)
{
    std::unique_ptr<TPdfOutlineRoot> root(new TPdfOutlineRoot(doc));
    root->MakeDictionary();
    root->Dictionary()->Add("Type", std::make_unique<TPdfName>("Outlines"));
    TPdfOutlineRoot* raw = root.get();
    doc->AppendWrapper(std::move(root));
    return raw;
}

void TPdfOutlineRoot::Store()
{
    StoreCount();
    if (First()) {
        Dictionary()->Add("First", First()->Dictionary());
        // Starts at the first child, since StoreOwn would give the root a Title; the other
        // children follow through their next links.
        StoreTree(First());
    }
    if (Last())
        Dictionary()->Add("Last", Last()->Dictionary());
}
