#pragma once
// Report pages and the panels laid out on them. A page becomes one PDF page
// of exactly its size; panels hand their items their rectangles in page
// coordinates when they print.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "report/PRCanvas.h"
#include "report/PRControl.h"
#include "report/PRStructure.h"

class TPdfDoc;
class TPRPage;
class TPRPanel;
class TPRGridPanel;
class TPRChildPanel;

using TPRPrintPageEvent = std::function<void(TPRPage& Sender, TPRCanvas& ACanvas)>;
using TPRPrintPanelEvent = std::function<void(TPRPanel& Sender, TPRCanvas& ACanvas, const TRect& Rect)>;
using TPRPrintChildPanelEvent =
    std::function<void(TPRGridPanel& Sender, TPRCanvas& ACanvas, int ACol, int ARow, const TRect& Rect)>;

enum TPrintDirection { pdHorz, pdVert };

class TPRPage : public TPRWinControl {
public:
    TPRPage();
    ~TPRPage() override;

    std::string ClassName() const override { return "TPRPage"; }
    TPRPage* AsPage() override { return this; }

    // Each margin ignores, without error, a value equal to the current one,
    // a negative one, or one not less than half the page width.
    int MarginTop() const { return marginTop_; }
    void SetMarginTop(int value) { SetMargin(marginTop_, value); }
    int MarginLeft() const { return marginLeft_; }
    void SetMarginLeft(int value) { SetMargin(marginLeft_, value); }
    int MarginRight() const { return marginRight_; }
    void SetMarginRight(int value) { SetMargin(marginRight_, value); }
    int MarginBottom() const { return marginBottom_; }
    void SetMarginBottom(int value) { SetMargin(marginBottom_, value); }

    const TPRPrintPageEvent& OnPrintPage() const { return onPrintPage_; }
    void SetOnPrintPage(TPRPrintPageEvent handler) { onPrintPage_ = std::move(handler); }

    // The page less its margins and one unit of frame on each side.
    TRect ClientArea() const override;

    // Sizes the bound PDF page to Width x Height, fires OnPrintPage and
    // prints the panels in child order; into a tagged document, with the
    // elements of Structure.
    void Print(TPRCanvas& ACanvas);

    // The scratch document items measure text with outside printing; it
    // draws nothing. Owned by the page.
    TPdfDoc& MeasuringDoc() const { return *measuringDoc_; }

    // The page's logical structure, for a tagged document: its root stands
    // for the document's Document element, its subtree is in reading order
    // (report/PRStructure.h). Empty by default.
    TPRStructNode& Structure() { return structure_; }
    const TPRStructNode& Structure() const { return structure_; }

private:
    void SetMargin(int& margin, int value);

    int marginTop_ = 32;
    int marginLeft_ = 32;
    int marginRight_ = 32;
    int marginBottom_ = 32;
    TPRPrintPageEvent onPrintPage_;
    std::unique_ptr<TPdfDoc> measuringDoc_;
    TPRStructNode structure_{"Document"};
};

class TPRPanel : public TPRWinControl {
public:
    TPRPanel();

    std::string ClassName() const override { return "TPRPanel"; }
    TPRPanel* AsPanel() override { return this; }
    void PrintOnPanel(TPRCanvas& ACanvas, const TRect& ARect) override { Print(ACanvas, ARect); }

    // Prints the children in child order; ARect is the panel's rectangle in
    // page coordinates.
    virtual void Print(TPRCanvas& ACanvas, const TRect& ARect);

    // The page this panel lies on, found through its parents, or null.
    TPRPage* Page() const;

protected:
    // A panel dropped on a grid goes into the grid's child panel.
    TPRWinControl* AdjustParent(TPRWinControl* parent) override;
};

// The repeated cell of a grid panel.
class TPRChildPanel : public TPRPanel {
public:
    std::string ClassName() const override { return "TPRChildPanel"; }

protected:
    TPRWinControl* AdjustParent(TPRWinControl* parent) override;
};

class TPRLayoutPanel : public TPRPanel {
public:
    std::string ClassName() const override { return "TPRLayoutPanel"; }

    const TPRPrintPanelEvent& BeforePrint() const { return beforePrint_; }
    void SetBeforePrint(TPRPrintPanelEvent handler) { beforePrint_ = std::move(handler); }
    const TPRPrintPanelEvent& AfterPrint() const { return afterPrint_; }
    void SetAfterPrint(TPRPrintPanelEvent handler) { afterPrint_ = std::move(handler); }

    void Print(TPRCanvas& ACanvas, const TRect& ARect) override;

protected:
    // No parent, a panel or a page; on a grid it goes into the child panel.
    TPRWinControl* AdjustParent(TPRWinControl* parent) override;

private:
    TPRPrintPanelEvent beforePrint_;
    TPRPrintPanelEvent afterPrint_;
};

class TPRGridPanel : public TPRPanel {
public:
    TPRGridPanel();
    ~TPRGridPanel() override;

    std::string ClassName() const override { return "TPRGridPanel"; }

    int ColCount() const { return colCount_; }
    // Below 1, or fewer than 10 units per column: "invalid colcount".
    void SetColCount(int value);
    int RowCount() const { return rowCount_; }
    // Below 1, or fewer than 10 units per row: "invalid rowcount".
    void SetRowCount(int value);
    TPrintDirection PrintDirection() const { return printDirection_; }
    void SetPrintDirection(TPrintDirection value) { printDirection_ = value; }

    const TPRPrintPanelEvent& BeforePrint() const { return beforePrint_; }
    void SetBeforePrint(TPRPrintPanelEvent handler) { beforePrint_ = std::move(handler); }
    const TPRPrintPanelEvent& AfterPrint() const { return afterPrint_; }
    void SetAfterPrint(TPRPrintPanelEvent handler) { afterPrint_ = std::move(handler); }
    const TPRPrintChildPanelEvent& BeforePrintChild() const { return beforePrintChild_; }
    void SetBeforePrintChild(TPRPrintChildPanelEvent handler) { beforePrintChild_ = std::move(handler); }
    const TPRPrintChildPanelEvent& AfterPrintChild() const { return afterPrintChild_; }
    void SetAfterPrintChild(TPRPrintChildPanelEvent handler) { afterPrintChild_ = std::move(handler); }

    // The cell that everything placed into the grid goes into; owned by the grid.
    TPRChildPanel& ChildPanel() const { return *childPanel_; }

    // One cell: the grid's area divided by the counts.
    TRect ClientArea() const override;

    // Prints the child panel once per cell, row by row (pdHorz) or column by
    // column (pdVert).
    void Print(TPRCanvas& ACanvas, const TRect& ARect) override;

protected:
    // No parent, a panel or a page; never redirected into another grid.
    TPRWinControl* AdjustParent(TPRWinControl* parent) override;

private:
    void PrintCell(TPRCanvas& ACanvas, const TRect& ARect, int col, int row);

    int colCount_ = 1;
    int rowCount_ = 1;
    TPrintDirection printDirection_ = pdHorz;
    TPRPrintPanelEvent beforePrint_;
    TPRPrintPanelEvent afterPrint_;
    TPRPrintChildPanelEvent beforePrintChild_;
    TPRPrintChildPanelEvent afterPrintChild_;
    std::unique_ptr<TPRChildPanel> childPanel_;
};
