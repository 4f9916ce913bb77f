#pragma once
// The logical structure of a report page, for a tagged document: a tree of
// nodes in reading order that the page owns, and the role an item's content
// takes in it (pdf/PdfStructure.h makes the PDF of it). A page printed into
// an untagged document never looks at any of it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What an item is when it is no part of the structure: an artifact of the
// page's layout (rules, decoration), its running header or footer.
enum TPRArtifact { arNone, arLayout, arHeader, arFooter };

// One structure element: a standard type ("H1", "Table", "TR", "TH", "TD",
// "Figure", "L", "LI", "LBody"...), its alternate description and
// attributes, and its children in reading order. The items whose content
// belongs to it link to it (TPRItem::SetStructNode).
class TPRStructNode {
public:
    struct Attribute {
        std::string Owner, Key, Value;  // a name: /A << /O /Table /Scope /Row >>
    };

    explicit TPRStructNode(std::string type) : type_(std::move(type)) {}
    TPRStructNode(const TPRStructNode&) = delete;
    TPRStructNode& operator=(const TPRStructNode&) = delete;

    const std::string& Type() const { return type_; }
    // Windows-1252; "" for none.
    const std::string& Alt() const { return alt_; }
    void SetAlt(std::string text) { alt_ = std::move(text); }
    const std::vector<Attribute>& Attributes() const { return attributes_; }
    void AddAttribute(std::string owner, std::string key, std::string value)
    {
        attributes_.push_back({std::move(owner), std::move(key), std::move(value)});
    }

    // A new last child, owned by this node.
    TPRStructNode& Add(std::string type)
    {
        children_.push_back(std::make_unique<TPRStructNode>(std::move(type)));
        return *children_.back();
    }
    // Frees the children, or one child and its subtree; items that linked
    // to them must be linked anew.
    void Clear() { children_.clear(); }
    void Remove(const TPRStructNode* child)
    {
        std::erase_if(children_, [child](const auto& c) { return c.get() == child; });
    }
    const std::vector<std::unique_ptr<TPRStructNode>>& Children() const { return children_; }

private:
    std::string type_;
    std::string alt_;
    std::vector<Attribute> attributes_;
    std::vector<std::unique_ptr<TPRStructNode>> children_;
};
