#pragma once
// The layout objects the report components are built from: components with
// a parent, integer bounds in page units (y downwards), an alignment and a
// child order.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

class TPRCanvas;
class TPRWinControl;
class TPRPage;
class TPRPanel;
class TPRItem;

// A visual element of a page. Its parent (not owned) lists it among its
// children; destroying either side unlinks the other.
class TPRControl : public TComponent {
public:
    TPRControl() = default;
    ~TPRControl() override;

    std::string ClassName() const override { return "TPRControl"; }
    // True for containers (pages and panels), false for printable items.
    virtual bool IsWindowed() const { return false; }
    // The control as one of the kinds that printing walks through, or null:
    // one virtual call for each child printed instead of a dynamic_cast.
    virtual TPRPage* AsPage() { return nullptr; }
    virtual TPRPanel* AsPanel() { return nullptr; }
    virtual TPRItem* AsItem() { return nullptr; }
    // Prints the control as a child of a panel, into ARect (page
    // coordinates): a panel prints its children, a printable item itself,
    // anything else nothing.
    virtual void PrintOnPanel(TPRCanvas& /*ACanvas*/, const TRect& /*ARect*/) {}

    TPRWinControl* Parent() const { return parent_; }
    // Places the control on a parent (null takes it off). Each kind of
    // control checks the parent it is given, may put itself into another
    // one, and throws when it refuses; a refusal leaves the control as it was.
    void SetParent(TPRWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    // A negative width or height is ignored (the old one stays). An aligned
    // control is aligned again at once, so its parent may override the change.
    void SetBounds(int left, int top, int width, int height);
    // (Left, Top, Left + Width, Top + Height) in the parent's coordinates.
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);

    // Kept for the layout; printing does not consult it.
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { visible_ = value; }

protected:
    // The change of parent: returns the parent the control really goes to
    // (the same one, another, or null), or throws to refuse it.
    virtual TPRWinControl* AdjustParent(TPRWinControl* parent);
    // Sets the bounds without asking the parent to align again; used by the
    // parent's alignment itself.
    void SetAlignedBounds(int left, int top, int width, int height);
    // Called after the size changed.
    virtual void Resized() {}

private:
    friend class TPRWinControl;
    void StoreBounds(int left, int top, int width, int height);

    TPRWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
};

// A control that holds others. The child order lists the non-windowed
// children (items) first, then the windowed ones (panels), each group in the
// order its members were placed.
class TPRWinControl : public TPRControl {
public:
    TPRWinControl() = default;
    ~TPRWinControl() override;

    std::string ClassName() const override { return "TPRWinControl"; }
    bool IsWindowed() const override { return true; }

    std::size_t ControlCount() const { return items_.size() + windowed_.size(); }
    // The child at a position of the child order; null outside it.
    TPRControl* Control(std::size_t index) const;
    std::vector<TPRControl*> Controls() const;

    // Aligns the children whose Align is not alNone inside ClientArea:
    // top, bottom, left and right ones are stacked at those edges in child
    // order, client ones fill what remains, custom ones are left alone.
    void Realign();

    // The area, in this control's coordinates, that aligned children share.
    virtual TRect ClientArea() const { return {0, 0, Width(), Height()}; }

protected:
    void Resized() override { Realign(); }

private:
    friend class TPRControl;
    void Insert(TPRControl* child);
    void Remove(TPRControl* child);

    std::vector<TPRControl*> items_;
    std::vector<TPRControl*> windowed_;
};
