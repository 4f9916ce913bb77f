/*
 * Keeps the parent and child links of the layout tree and places aligned children. The links carry
 * no ownership: SetParent and the two destructors update both sides, so neither keeps a pointer to
 * a destroyed control. A size change travels down the tree, since StoreBounds calls Resized and a
 * container answers by realigning its children. Alignment itself goes through SetAlignedBounds,
 * which does not call the parent back and so cannot recurse upwards.
 */
#include "report/PRControl.h"

#include <algorithm>
#include <iterator>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

// --- TPRControl ---

TPRControl::~TPRControl()
{
    if (parent_)
        parent_->Remove(this);
}

TPRWinControl* TPRControl::AdjustParent(TPRWinControl* parent)
{
    return parent;
}

void TPRControl::SetParent(TPRWinControl* parent)
{
    // May throw or name another parent, so it runs before any link changes and before the
    // comparison with the current parent.
    parent = AdjustParent(parent);
    if (parent == parent_)
        return;
    // A control inside itself would make the walk to its page endless.
    for (const TPRControl* p = parent; p; p = p->Parent())
        if (p == this)
            throw EInvalidOperation(cp1252::FromUtf8("Un contrôle ne peut pas être son propre parent"));

    TPRWinControl* old = parent_;
    if (old)
        old->Remove(this);
    parent_ = parent;
    if (parent_)
        parent_->Insert(this);
    // Only aligned children take part in the alignment; an unaligned one
    // coming or going moves nobody (and realigning for each of many items
    // would make placing them quadratic).
    if (align_ != alNone && align_ != alCustom) {
        if (parent_)
            parent_->Realign();
        if (old)
            old->Realign();
    }
}

void TPRControl::StoreBounds(int left, int top, int width, int height)
{
    // Compared before the fields are overwritten; a pure move skips Resized, because child
    // coordinates are relative to this control.
    const bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (resized)
        Resized();
}

void TPRControl::SetBounds(int left, int top, int width, int height)
{
    if (width < 0)
        width = width_;
    if (height < 0)
        height = height_;
    StoreBounds(left, top, width, height);
    if (align_ != alNone && align_ != alCustom && parent_)
        parent_->Realign();
}

void TPRControl::SetAlignedBounds(int left, int top, int width, int height)
{
    // Stacked children can use up more than the area, which makes the remaining size negative; it
    // becomes 0 here.
    StoreBounds(left, top, std::max(width, 0), std::max(height, 0));
}

void TPRControl::SetAlign(TAlign value)
{
    if (value == align_)
        return;
    align_ = value;
    // Runs for alNone too, so that aligned siblings take over the space given up; the control
    // itself then keeps its last bounds.
    if (parent_)
        parent_->Realign();
}

// --- TPRWinControl ---

TPRWinControl::~TPRWinControl()
{
    // Children are not deleted, and a cleared parent_ keeps their destructors from calling Remove
    // on this object.
    for (TPRControl* c : items_)
        c->parent_ = nullptr;
    for (TPRControl* c : windowed_)
        c->parent_ = nullptr;
    items_.clear();
    windowed_.clear();
}

void TPRWinControl::Insert(TPRControl* child)
{
    (child->IsWindowed() ? windowed_ : items_).push_back(child);
}

void TPRWinControl::Remove(TPRControl* child)
{
    // Both lists: a child being destroyed no longer knows its own kind. A
    // child appears once; searching from the end makes freeing children in
    // the reverse order of their placement (as their owner does) cheap.
    for (auto* list : {&items_, &windowed_}) {
        const auto found = std::find(list->rbegin(), list->rend(), child);
        if (found != list->rend()) {
            // The base of a reverse iterator lies one element further on, so advancing first makes
            // it point at the child found.
            list->erase(std::next(found).base());
            return;
        }
    }
}

TPRControl* TPRWinControl::Control(std::size_t index) const
{
    if (index < items_.size())
        return items_[index];
    index -= items_.size();
    return index < windowed_.size() ? windowed_[index] : nullptr;
}

std::vector<TPRControl*> TPRWinControl::Controls() const
{
    std::vector<TPRControl*> all(items_);
    all.insert(all.end(), windowed_.begin(), windowed_.end());
    return all;
}

void TPRWinControl::Realign()
{
    TRect area = ClientArea();
    const std::vector<TPRControl*> children = Controls();
    auto place = [&](TAlign kind) {
        for (TPRControl* c : children) {
            if (c->Align() != kind)
                continue;
            switch (kind) {
            case alTop:
                c->SetAlignedBounds(area.Left, area.Top, area.Right - area.Left, c->Height());
                area.Top += c->Height();
                break;
            case alBottom:
                c->SetAlignedBounds(area.Left, area.Bottom - c->Height(), area.Right - area.Left,
                                    c->Height());
                area.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetAlignedBounds(area.Left, area.Top, c->Width(), area.Bottom - area.Top);
                area.Left += c->Width();
                break;
            case alRight:
                c->SetAlignedBounds(area.Right - c->Width(), area.Top, c->Width(), area.Bottom - area.Top);
                area.Right -= c->Width();
                break;
            case alClient:
                // The area is not reduced, so several client children get the same rectangle.
                c->SetAlignedBounds(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
                break;
            default:
                break;
            }
        }
    };
    // The order decides who gets the corners: in a 200 x 100 area, a top child 20 high and a
    // bottom one 10 high span the full width, a left one 50 wide gets the 70 between them, and a
    // client child gets 150 x 70 at (50, 20).
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient})
        place(kind);
}
