#pragma once
// An item drawn with the PDF canvas's own path and text operators: its
// owner hands it a function that draws into the item's rectangle. Without
// one it prints nothing at all.

#include <functional>
#include <string>
#include <utility>

#include "report/PRItems.h"

class TPRDrawing : public TPRItem {
public:
    // `rect` is the item's rectangle in page units (y downwards), and
    // `pageHeight` the height that turns a page unit into the PDF's upward y.
    using TDrawer = std::function<void(TPdfCanvas& canvas, const TRect& rect, int pageHeight)>;

    std::string ClassName() const override { return "TPRDrawing"; }

    void SetDrawer(TDrawer drawer) { drawer_ = std::move(drawer); }

    void Print(TPRCanvas& ACanvas, const TRect& ARect) override;

protected:
    bool HasContent() const override { return static_cast<bool>(drawer_); }

private:
    TDrawer drawer_;
};
