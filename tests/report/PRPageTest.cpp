// Pages and panels: page size and margins, alignment into the inner area,
// grid cells and their visiting order, the parent rules and the child order.

#include <gtest/gtest.h>

#include <utility>

#include "ReportTestSupport.h"
#include "platform/Exception.h"

using reporttest::MessageOf;
using reporttest::PrintedContent;
using reporttest::SheetPage;

namespace {

using Cell = std::pair<int, int>;

// A container that is neither a page nor a panel.
class TGroupBox : public TPRWinControl {
public:
    // The refusal message expected in ParentRules ends in this same name, so the two have to be
    // changed together.
    std::string ClassName() const override { return "TGroupBox"; }
};

// An item that records the rectangles it is printed into.
class TProbe : public TPRItem {
public:
    // Both pointers are borrowed from the running test and may stay null; a probe records only
    // what it was given a vector for. The vectors must still exist when the page is printed.
    std::vector<TRect>* printed = nullptr;
    std::vector<std::string>* order = nullptr;
    // Draws nothing, so a probe adds no output of its own. The rectangle is kept exactly as the
    // parent passes it, which lets the grid test check page coordinates.
    void Print(TPRCanvas&, const TRect& r) override
    {
        if (printed)
            printed->push_back(r);
        if (order)
            order->push_back(Name());
    }
};

TEST(PRPage, DefaultsAndTheSheetLayout)
{
    TPRPage page;
    EXPECT_EQ(page.Width(), 596);
    EXPECT_EQ(page.Height(), 842);
    EXPECT_EQ(page.MarginTop(), 32);
    EXPECT_EQ(page.MarginBottom(), 32);
    EXPECT_TRUE(page.Visible());
    TPRPanel panel;
    EXPECT_EQ(panel.Height(), 100);

    SheetPage sheet;
    // The panel fills the area inside the margins, less one point on each side: left 32 + 1 = 33,
    // width 794 - 32 - 32 - 2 = 728, height 1129 - 32 - 20 - 2 = 1075.
    EXPECT_EQ(sheet.panel->BoundsRect(), (TRect{33, 33, 33 + 728, 33 + 1075}));
    EXPECT_EQ(sheet.panel->Page(), sheet.page);

    // The aligned panel follows the page and its margins.
    sheet.page->SetMarginLeft(50);
    EXPECT_EQ(sheet.panel->Left(), 51);
    // The left edge moved by 18 while the right one stayed, so the width falls from 728 to 710.
    EXPECT_EQ(sheet.panel->Width(), 794 - 50 - 32 - 2);
    sheet.page->SetHeight(1000);
    EXPECT_EQ(sheet.panel->Height(), 1000 - 32 - 20 - 2);
    // An aligned panel cannot be moved away from its place.
    sheet.panel->SetBounds(0, 0, 10, 10);
    EXPECT_EQ(sheet.panel->Left(), 51);
    EXPECT_EQ(sheet.panel->Width(), 794 - 50 - 32 - 2);
}

// A refused margin raises no error and keeps its earlier value, so the only way to see the refusal
// is to read the margin back.
TEST(PRPage, MarginRefusalsAreSilent)
{
    struct Case {
        int value;
        // What the getter returns afterwards: the value itself when accepted, otherwise the
        // default 32. The bound is exclusive, so 396 is taken and 397 is not.
        int expected;
    };
    // Page 794 wide: the bound is 397 for every margin.
    const Case cases[] = {{400, 32}, {397, 32}, {396, 396}, {-1, 32}, {0, 0}, {32, 32}};
    using Setter = void (TPRPage::*)(int);
    using Getter = int (TPRPage::*)() const;
    const std::pair<Setter, Getter> margins[] = {
        {&TPRPage::SetMarginTop, &TPRPage::MarginTop},
        {&TPRPage::SetMarginLeft, &TPRPage::MarginLeft},
        {&TPRPage::SetMarginRight, &TPRPage::MarginRight},
        {&TPRPage::SetMarginBottom, &TPRPage::MarginBottom},
    };
    for (const auto& [set, get] : margins) {
        for (const Case& c : cases) {
            // A new page for each case, so that a refusal shows the default 32 and not a value
            // left by the case before, such as 396.
            TPRPage page;
            // The bound of 397 is half of this width. It holds for the top and bottom margins too,
            // although half the height would be 564.
            page.SetBounds(0, 0, 794, 1129);
            (page.*set)(c.value);
            EXPECT_EQ((page.*get)(), c.expected) << c.value;
        }
    }
}

TEST(PRPage, PrintSizesThePdfPageAndMapsPagePoints)
{
    SheetPage sheet;
    // The position is relative to the panel, which starts at (33, 33): the label lands at 176 + 33
    // = 209 and 119 + 33 = 152 from the top. PDF counts upwards from the bottom, hence 1129 - 152
    // = 977.
    auto* label = sheet.Add<TPRLabel>("PRLabel3", 176, 119, 201, 19);
    label->SetCaption("Nom");
    label->SetFontSize(16);

    TPReport report;
    report.OpenDocument();
    report.PrintPage(*sheet.page);
    TPdfArray* box = report.Document()->GetCanvas()->GetPage()->FindArray("MediaBox");
    // Stops the test here, since the box is dereferenced below.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(reporttest::Content(report),
              "/F0 10 Tf\n/F0 16 Tf\n0 0 0 rg\nBT\n209 963.4 Td\n(Nom) Tj\nET\n");
    // The top-left corner (209, 977) less 0.85 x 16 to the baseline.
    EXPECT_EQ(dynamic_cast<TPdfNumber*>(box->Item(2))->Value(), 794);
    EXPECT_EQ(dynamic_cast<TPdfNumber*>(box->Item(3))->Value(), 1129);
}

TEST(PRPage, PageWithoutPanelsDrawsNothing)
{
    TPRPage page;
    page.SetBounds(0, 0, 300, 200);
    EXPECT_EQ(PrintedContent(page), "");
}

TEST(PRPage, EventsItemsAndPanelsInChildOrder)
{
    SheetPage sheet;
    std::vector<std::string> order;
    auto* inner = sheet.owner.MakeComponent<TPRLayoutPanel>("Inner");
    // A panel placed before the items still prints after them.
    inner->SetParent(sheet.panel);
    inner->SetBounds(10, 10, 100, 100);
    auto* innerItem = sheet.owner.MakeComponent<TProbe>("InnerItem");
    innerItem->SetParent(inner);
    innerItem->order = &order;
    // Added after the inner panel on purpose: the expected order then differs from the order of
    // insertion.
    for (const char* name : {"A", "Skipped", "B"}) {
        auto* probe = sheet.Add<TProbe>(name, 0, 0, 10, 10);
        probe->order = &order;
    }
    // An item that is not printable keeps its place among the children, as the name list below
    // shows, but its Print is not called.
    dynamic_cast<TProbe*>(sheet.owner.FindComponent("Skipped"))->SetPrintable(false);

    std::vector<std::string> names;
    for (TPRControl* c : sheet.panel->Controls())
        names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Skipped", "B", "Inner"}));

    sheet.page->SetOnPrintPage([&](TPRPage& sender, TPRCanvas&) {
        EXPECT_EQ(&sender, sheet.page);
        order.push_back("OnPrintPage");
    });
    // The handler receives the panel's rectangle in page coordinates: 33 + 728 = 761 on the right
    // and 33 + 1075 = 1108 at the bottom.
    sheet.panel->SetBeforePrint([&](TPRPanel&, TPRCanvas&, const TRect& r) {
        EXPECT_EQ(r, (TRect{33, 33, 761, 1108}));
        order.push_back("BeforePrint");
    });
    sheet.panel->SetAfterPrint([&](TPRPanel&, TPRCanvas&, const TRect&) { order.push_back("AfterPrint"); });
    // Printed only for its side effects: the handlers and probes fill the order list during this
    // call.
    PrintedContent(*sheet.page);
    EXPECT_EQ(order,
              (std::vector<std::string>{"OnPrintPage", "BeforePrint", "A", "B", "InnerItem", "AfterPrint"}));
}

TEST(PRGridPanel, CountRulesAndErrors)
{
    TPRGridPanel grid;
    // One point short in width, so that the column and row limits can be told apart: 10 columns
    // would be 9 wide and are refused, while 10 rows of exactly 10 are accepted below. 11 rows
    // would again be only 9 high.
    grid.SetBounds(0, 0, 99, 100);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.PrintDirection(), pdHorz);
    EXPECT_EQ(MessageOf<Exception>([&] { grid.SetColCount(10); }), "invalid colcount");
    EXPECT_EQ(MessageOf<Exception>([&] { grid.SetColCount(0); }), "invalid colcount");
    EXPECT_EQ(MessageOf<Exception>([&] { grid.SetRowCount(11); }), "invalid rowcount");
    EXPECT_EQ(MessageOf<Exception>([&] { grid.SetRowCount(-1); }), "invalid rowcount");
    // A refused count leaves the earlier one in place.
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetRowCount(10);
    EXPECT_EQ(grid.RowCount(), 10);
    // With 100 points the ten columns refused above are exactly 10 wide and fit.
    grid.SetWidth(100);
    grid.SetColCount(10);
    EXPECT_EQ(grid.ColCount(), 10);
    // The cell is one column wide and one row high.
    EXPECT_EQ(grid.ChildPanel().BoundsRect(), (TRect{0, 0, 10, 10}));
    grid.SetColCount(3);
    // The division rounds down: 100 / 3 gives 33.
    EXPECT_EQ(grid.ChildPanel().Width(), 33);
}

TEST(PRGridPanel, VisitingOrdersAndCellRectangles)
{
    struct Case {
        TPrintDirection direction;
        std::vector<Cell> cells;
    };
    // Cells are (column, row). pdVert goes down a whole column before the next one, pdHorz across
    // a whole row.
    const Case cases[] = {
        {pdVert, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
        {pdHorz, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SheetPage sheet;
        auto* grid = sheet.owner.MakeComponent<TPRGridPanel>("Grid");
        grid->SetParent(sheet.panel);
        // Neither side divides evenly, 201 by 2 or 95 by 3, so the rounding of the cell positions
        // is tested as well.
        grid->SetBounds(20, 40, 201, 95);
        grid->SetColCount(2);
        grid->SetRowCount(3);
        grid->SetPrintDirection(c.direction);
        std::vector<TRect> printed;
        auto* probe = sheet.owner.MakeComponent<TProbe>("Probe");
        probe->SetParent(grid);
        probe->SetBounds(1, 2, 5, 5);
        probe->printed = &printed;
        // The grid hands an item on to its child panel, the one panel that is printed again for
        // each cell.
        ASSERT_EQ(probe->Parent(), &grid->ChildPanel());

        std::vector<Cell> visited;
        std::vector<std::string> events;
        grid->SetBeforePrint([&](TPRPanel&, TPRCanvas&, const TRect&) { events.push_back("before"); });
        grid->SetAfterPrint([&](TPRPanel&, TPRCanvas&, const TRect&) { events.push_back("after"); });
        grid->SetBeforePrintChild([&](TPRGridPanel&, TPRCanvas&, int col, int row, const TRect& r) {
            visited.emplace_back(col, row);
            const int left = 33 + 20 + 201 * col / 2;
            // Multiplying before dividing keeps the rounding from adding up: row 2 starts at 95 *
            // 2 / 3 = 63, not at 2 * 31 = 62. Its bottom is then 73 + 63 + 31 = 167, within the
            // grid's 168.
            const int top = 33 + 40 + 95 * row / 3;
            EXPECT_EQ(r, (TRect{left, top, left + 100, top + 31}));
            // Inside the grid.
            EXPECT_GE(r.Left, 53);
            EXPECT_LE(r.Right, 53 + 201);
            EXPECT_LE(r.Bottom, 73 + 95);
        });
        grid->SetAfterPrintChild(
            [&](TPRGridPanel&, TPRCanvas&, int, int, const TRect&) { events.push_back("cell"); });
        PrintedContent(*sheet.page);
        EXPECT_EQ(visited, c.cells);
        EXPECT_EQ(events.front(), "before");
        EXPECT_EQ(events.back(), "after");
        // One "before", six cells and one "after": the grid's own handlers run once, not per cell.
        EXPECT_EQ(events.size(), 8u);
        // Must hold before the loop, which uses the same index for the expected cells.
        ASSERT_EQ(printed.size(), 6u);
        // The same item in every cell, moved with the cell.
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const auto [col, row] = c.cells[i];
            EXPECT_EQ(printed[i].Left, 33 + 20 + 201 * col / 2 + 1);
            EXPECT_EQ(printed[i].Top, 33 + 40 + 95 * row / 3 + 2);
        }
    }
}

TEST(PRPanels, ParentRules)
{
    TPRPage page;
    TPRPanel panel;
    TGroupBox box;
    TPRGridPanel grid;
    grid.SetBounds(0, 0, 200, 200);

    // Items: a panel of any kind or nothing.
    TPRLabel label;
    EXPECT_EQ(MessageOf<Exception>([&] { label.SetParent(&page); }), "this component must set on TPRPanel");
    EXPECT_EQ(MessageOf<Exception>([&] { label.SetParent(&box); }), "this component must set on TPRPanel");
    EXPECT_EQ(label.Parent(), nullptr);
    label.SetParent(&panel);
    EXPECT_EQ(label.Parent(), &panel);
    // A refused move also keeps a parent that was already set; the check above covers only an item
    // without one.
    EXPECT_EQ(MessageOf<Exception>([&] { label.SetParent(&page); }), "this component must set on TPRPanel");
    EXPECT_EQ(label.Parent(), &panel);
    label.SetParent(&grid);
    EXPECT_EQ(label.Parent(), &grid.ChildPanel());
    label.SetParent(nullptr);
    // The label left this panel when it moved to the grid, so no stale child entry may remain.
    EXPECT_EQ(panel.ControlCount(), 0u);

    // Layout and grid panels: a page, a panel or nothing.
    TPRLayoutPanel layout;
    TPRGridPanel inner;
    EXPECT_EQ(MessageOf<Exception>([&] { layout.SetParent(&box); }), "TPRPage can not set on TGroupBox");
    EXPECT_EQ(MessageOf<Exception>([&] { inner.SetParent(&box); }), "TPRPage can not set on TGroupBox");
    EXPECT_EQ(layout.Parent(), nullptr);
    layout.SetParent(&page);
    layout.SetParent(&panel);
    layout.SetParent(&grid);
    EXPECT_EQ(layout.Parent(), &grid.ChildPanel());
    inner.SetParent(&grid);
    // Unlike items and layout panels, a grid inside a grid is attached to the outer grid itself
    // and not to its child panel.
    EXPECT_EQ(inner.Parent(), &grid);
    // The page is found through the parents, and the outer grid has none.
    EXPECT_EQ(inner.Page(), nullptr);

    // A panel cannot go inside itself.
    TPRPanel outer;
    TPRPanel nested;
    nested.SetParent(&outer);
    // Accepting this would close a loop of parents, outer in nested in outer.
    EXPECT_THROW(outer.SetParent(&nested), EInvalidOperation);
    EXPECT_EQ(outer.Parent(), nullptr);
}

TEST(PRPanels, DestroyingEitherSideUnlinksTheOther)
{
    auto panel = std::make_unique<TPRPanel>();
    auto label = std::make_unique<TPRLabel>();
    label->SetParent(panel.get());
    auto second = std::make_unique<TPRLabel>();
    second->SetParent(panel.get());
    // A child that is destroyed takes itself out of the panel's list; the other label stays.
    second.reset();
    EXPECT_EQ(panel->ControlCount(), 1u);
    // The panel does not own its children: the label outlives it and must not keep a pointer to
    // it.
    panel.reset();
    EXPECT_EQ(label->Parent(), nullptr);

    // A panel destroyed before its page leaves the page's child order.
    TPRPage page;
    auto layout = std::make_unique<TPRLayoutPanel>();
    layout->SetParent(&page);
    auto grid = std::make_unique<TPRGridPanel>();
    grid->SetParent(&page);
    EXPECT_EQ(page.ControlCount(), 2u);
    layout.reset();
    grid.reset();
    EXPECT_EQ(page.ControlCount(), 0u);
    // An index past the end gives null instead of an error.
    EXPECT_EQ(page.Control(0), nullptr);
}

}  // namespace
