#include "report/PRPage.h"

#include <cstdint>

#include "pdf/PdfDoc.h"
#include "platform/Exception.h"

namespace {

TRect Moved(const TRect& r, int dx, int dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Layout and grid panels sit on a page or inside another panel only.
void CheckPanelParent(const TPRWinControl* parent)
{
    if (parent && !dynamic_cast<const TPRPanel*>(parent) && !dynamic_cast<const TPRPage*>(parent))
        throw Exception("TPRPage can not set on " + parent->ClassName());
}

// One redirect is enough, because a grid's child panel is not itself a grid; null and other
// parents come back unchanged.
TPRWinControl* IntoGridCell(TPRWinControl* parent)
{
    if (auto* grid = dynamic_cast<TPRGridPanel*>(parent))
        return &grid->ChildPanel();
    return parent;
}

}  // namespace

// --- TPRPage ---

TPRPage::TPRPage() : measuringDoc_(std::make_unique<TPdfDoc>())
{
    SetBounds(0, 0, 596, 842);
    measuringDoc_->StartScratchDocument();
}

// Defined here, where TPdfDoc is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TPRPage::~TPRPage() = default;

void TPRPage::SetMargin(int& margin, int value)
{
    // The limit comes from the width for all four margins: at 596 wide, 297 is accepted and 298
    // ignored.
    if (value == margin || value < 0 || value >= Width() / 2)
        return;
    margin = value;
    Realign();
}

TRect TPRPage::ClientArea() const
{
    // With the initial size and margins this is {33, 33, 563, 809}.
    return {marginLeft_ + 1, marginTop_ + 1, Width() - marginRight_ - 1, Height() - marginBottom_ - 1};
}

void TPRPage::Print(TPRCanvas& ACanvas)
{
    TPdfCanvas& canvas = ACanvas.RequirePdfCanvas("Print");
    canvas.SetPageHeight(Height());
    canvas.SetPageWidth(Width());
    TPdfStructTree* tree = canvas.GetDoc()->StructTree();
    if (tree)
        ACanvas.BeginStructure(*tree, structure_);
    // The elements belong to this page only, also when printing fails.
    struct StructureEnd {
        TPRCanvas& Canvas;
        bool Tagged;
        ~StructureEnd()
        {
            if (Tagged)
                Canvas.EndStructure();
        }
    } end{ACanvas, tree != nullptr};
    if (onPrintPage_)
        onPrintPage_(*this, ACanvas);
    for (TPRControl* child : Controls())
        if (TPRPanel* panel = child->AsPanel())
            panel->Print(ACanvas, panel->BoundsRect());
}

// --- TPRPanel ---

TPRPanel::TPRPanel()
{
    SetBounds(0, 0, 185, 100);
}

TPRWinControl* TPRPanel::AdjustParent(TPRWinControl* parent)
{
    return IntoGridCell(parent);
}

TPRPage* TPRPanel::Page() const
{
    // Bounded by the depth of the tree, which SetParent keeps free of cycles.
    for (TPRWinControl* p = Parent(); p; p = p->Parent()) {
        if (TPRPage* page = p->AsPage())
            return page;
        // A parent that is neither page nor panel ends the search, even if a page lies further up.
        if (!p->AsPanel())
            return nullptr;
    }
    return nullptr;
}

void TPRPanel::Print(TPRCanvas& ACanvas, const TRect& ARect)
{
    // A child at 10, 20 in a panel printed at 100, 200 lands at 110, 220.
    for (TPRControl* child : Controls())
        child->PrintOnPanel(ACanvas, Moved(child->BoundsRect(), ARect.Left, ARect.Top));
}

// --- TPRChildPanel ---

TPRWinControl* TPRChildPanel::AdjustParent(TPRWinControl* parent)
{
    // A grid's own cell stays in the grid.
    if (auto* grid = dynamic_cast<TPRGridPanel*>(parent); grid && &grid->ChildPanel() == this)
        return parent;
    // Without the exception above, this redirect would name the cell as its own parent.
    return TPRPanel::AdjustParent(parent);
}

// --- TPRLayoutPanel ---

TPRWinControl* TPRLayoutPanel::AdjustParent(TPRWinControl* parent)
{
    CheckPanelParent(parent);
    return IntoGridCell(parent);
}

void TPRLayoutPanel::Print(TPRCanvas& ACanvas, const TRect& ARect)
{
    if (beforePrint_)
        beforePrint_(*this, ACanvas, ARect);
    TPRPanel::Print(ACanvas, ARect);
    if (afterPrint_)
        afterPrint_(*this, ACanvas, ARect);
}

// --- TPRGridPanel ---

TPRGridPanel::TPRGridPanel() : childPanel_(std::make_unique<TPRChildPanel>())
{
    childPanel_->SetAlign(alClient);
    // The cell must already be held in childPanel_ here, since its AdjustParent compares itself
    // with the grid's ChildPanel().
    childPanel_->SetParent(this);
}

TPRGridPanel::~TPRGridPanel()
{
    // Freed while the grid is still whole, so that it leaves the child order cleanly.
    childPanel_.reset();
}

TPRWinControl* TPRGridPanel::AdjustParent(TPRWinControl* parent)
{
    CheckPanelParent(parent);
    return parent;
}

void TPRGridPanel::SetColCount(int value)
{
    if (value == colCount_)
        return;
    // Testing for less than 1 first also keeps zero out of the division. A width of 185 allows 18
    // columns (10 units each) but not 19 (9 units).
    if (value < 1 || Width() / value < 10)
        throw Exception("invalid colcount");
    colCount_ = value;
    Realign();
}

void TPRGridPanel::SetRowCount(int value)
{
    if (value == rowCount_)
        return;
    if (value < 1 || Height() / value < 10)
        throw Exception("invalid rowcount");
    rowCount_ = value;
    Realign();
}

TRect TPRGridPanel::ClientArea() const
{
    // Rounded down: 185 units in 3 columns give a cell 61 wide.
    const int w = colCount_ > 1 ? Width() / colCount_ : Width();
    const int h = rowCount_ > 1 ? Height() / rowCount_ : Height();
    return {0, 0, w, h};
}

// Multiplying before dividing keeps rounding from adding up across cells: 3 columns in 185 units
// start at 0, 61 and 123, not 122.
void TPRGridPanel::PrintCell(TPRCanvas& ACanvas, const TRect& ARect, int col, int row)
{
    // Offsets in 64 bits: Width x col could pass the int range on huge grids.
    const int dx = static_cast<int>(std::int64_t{Width()} * col / colCount_);
    const int dy = static_cast<int>(std::int64_t{Height()} * row / rowCount_);
    const TRect r{ARect.Left + dx, ARect.Top + dy, ARect.Left + dx + childPanel_->Width(),
                  ARect.Top + dy + childPanel_->Height()};
    // The same child panel serves every cell, so what this handler changes in it stays for later
    // cells until changed again.
    if (beforePrintChild_)
        beforePrintChild_(*this, ACanvas, col, row, r);
    childPanel_->Print(ACanvas, r);
    if (afterPrintChild_)
        afterPrintChild_(*this, ACanvas, col, row, r);
}

void TPRGridPanel::Print(TPRCanvas& ACanvas, const TRect& ARect)
{
    if (beforePrint_)
        beforePrint_(*this, ACanvas, ARect);
    if (printDirection_ == pdHorz) {
        for (int row = 0; row < rowCount_; ++row)
            for (int col = 0; col < colCount_; ++col)
                PrintCell(ACanvas, ARect, col, row);
    } else {
        for (int col = 0; col < colCount_; ++col)
            for (int row = 0; row < rowCount_; ++row)
                PrintCell(ACanvas, ARect, col, row);
    }
    if (afterPrint_)
        afterPrint_(*this, ACanvas, ARect);
}
