#pragma once
// The logical structure of a tagged document: the structure tree root with
// its Document element, the structure elements in reading order, the
// ParentTree that leads from a page's marked content back to its elements,
// and the catalog's MarkInfo. The page content itself is marked with the
// canvas's BeginMarkedContent and EndMarkedContent (pdf/PdfCanvas.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfTypes.h"

class TPdfXref;

// A PDF text string of UTF-8 text: a literal for plain ASCII, else UTF-16BE
// with its byte order mark, so that any reader shows every character.
std::unique_ptr<TPdfObject> MakeTextString(std::string_view utf8);
// A text string as UTF-8: a literal (Windows-1252 bytes) or a UTF-16BE one
// made by MakeTextString; "" for anything else, and for null.
std::string TextStringValue(const TPdfObject* object);

// The structure elements are dictionaries registered in the document's
// table, which owns them; the tree and its callers hold plain links.
class TPdfStructTree {
public:
    // Adds MarkInfo << /Marked true >> to `catalog` (not owned, the
    // document's, as `xref` is).
    TPdfStructTree(TPdfXref* xref, TPdfDictionary& catalog);
    TPdfStructTree(const TPdfStructTree&) = delete;
    TPdfStructTree& operator=(const TPdfStructTree&) = delete;

    // The Document element, the parent of the elements added without one.
    // The first call adds StructTreeRoot with it to the catalog: their
    // objects come after those of the pages made before.
    TPdfDictionary* Document();

    // A new element of a standard structure type ("H1", "Table", "TD",
    // "Figure"...) as the last kid of `parent` (the Document element when
    // null): the order of adding is the reading order.
    TPdfDictionary* AddElement(TPdfDictionary* parent, std::string_view type);
    // The element's alternate description (Alt), Windows-1252 text.
    static void SetAlt(TPdfDictionary* element, std::string_view text);
    // One attribute of the element, a name under an owner:
    // /A << /O /Table /Scope /Row >>. An owner's attributes share its dictionary.
    static void SetAttribute(TPdfDictionary* element, std::string_view owner, std::string_view key,
                             std::string_view value);

    // The marked-content identifier (MCID) of the next sequence of `page`
    // (a page dictionary of the document), which belongs to `element`: the
    // identifier joins the element's kids, and the page's entry of the
    // ParentTree (its StructParents) leads back to the element.
    std::int32_t MarkContent(TPdfDictionary* element, TPdfDictionary* page);

private:
    struct PageMarks {
        TPdfDictionary* Page;
        TPdfArray* Elements;  // by MCID; owned by the ParentTree's Nums
    };

    TPdfXref* xref_;
    TPdfDictionary& catalog_;
    TPdfDictionary* root_ = nullptr;
    TPdfDictionary* document_ = nullptr;
    TPdfArray* nums_ = nullptr;
    std::vector<PageMarks> pages_;
};
