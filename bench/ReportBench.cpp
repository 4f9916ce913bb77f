// Cost of the report engine: a page laid out like the result sheet (about
// forty labels, bars and two JPEG pictures) printed and saved, and many
// pages of one grid printed into one document.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pdf/PdfDoc.h"
#include "platform/JpegImage.h"
#include "report/PReport.h"

namespace {

// Builds a compressed test picture of the given size: red rises from left to right and blue from
// top to bottom. The integer division keeps both below 255, for example 255 x 456 / 457 = 254 in
// the last column. Both sizes must be above zero for a picture with pixels.
TJPEGImage Jpeg(int width, int height)
{
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, RGB(255 * x / width, 128, 255 * y / height));
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetCompressionQuality(80);
    jpeg.Compress();
    return jpeg;
}

// The page under test, built once and then printed repeatedly. The owner is declared first because
// the initialisers of page and panel call it, and members are initialised in declaration order; it
// is also destroyed last.
struct Sheet {
    TComponent owner;
    TPRPage* page = owner.MakeComponent<TPRPage>("PRPage1");
    TPRLayoutPanel* panel = owner.MakeComponent<TPRLayoutPanel>("PRLayoutPanel1");

    Sheet()
    {
        page->SetBounds(0, 0, 794, 1129);
        page->SetMarginBottom(20);
        panel->SetParent(page);
        panel->SetAlign(alClient);
        // Gives 36 labels in two columns: names from x 184, values from x 476. The last row starts
        // at 119 + 24 x 17 = 527.
        for (int row = 0; row < 18; ++row) {
            for (int col = 0; col < 2; ++col) {
                auto* label =
                    owner.MakeComponent<TPRLabel>("L" + std::to_string(row) + "_" + std::to_string(col));
                label->SetParent(panel);
                label->SetBounds(col ? 476 : 184, 119 + 24 * row, 201, 19);
                label->SetFontSize(16);
                label->SetFontBold(col == 1);
                label->SetAlignment(col ? taRightJustify : taLeftJustify);
                // The caption is in Windows-1252, where E9 is "é". The escape ends there because
                // the next letter, r, is no hexadecimal digit.
                label->SetCaption(col ? "1,45" : "Cholest\xE9rol total");
            }
        }
        for (int top : {32, 82}) {
            auto* bar = owner.MakeComponent<TPRRect>("Bar" + std::to_string(top));
            bar->SetParent(panel);
            bar->SetBounds(176, top, 513, 3);
            // Without an outline, only the black fill draws the bar, 3 units high.
            bar->SetLineStyle(psClear);
            bar->SetFillColor(clBlack);
        }
        auto* chart = owner.MakeComponent<TPRJpegImage>("PRJpegImage1");
        chart->SetParent(panel);
        chart->SetBounds(170, 248, 526, 329);
        // The 457 x 337 picture goes into a 526 x 329 box, whereas the banner below has stretching
        // turned off.
        chart->SetPicture(TPicture(Jpeg(457, 337)));
        auto* banner = owner.MakeComponent<TPRJpegImage>("PRJpegImage3");
        banner->SetParent(panel);
        banner->SetBounds(0, 0, 142, 1074);
        banner->SetStretch(false);
        banner->SetPicture(TPicture(Jpeg(140, 1044)));
    }
};

// The process number in the name keeps two benchmark runs at the same time from writing to one
// file.
std::string TempFile(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + std::to_string(::getpid()) + ".pdf"))
        .string();
}

// Times the full cycle of open, print and save. The sheet and the report are set up once, and
// every pass saves under the same name, so a single file is left to remove at the end.
void BM_SheetOpenPrintSave(benchmark::State& state)
{
    Sheet sheet;
    TPReport report;
    report.SetFileName(TempFile("valorix-bench-sheet-"));
    for (auto _ : state) {
        report.OpenDocument();
        report.PrintPage(*sheet.page);
        report.SaveDocument();
    }
    std::filesystem::remove(report.FileName());
}
BENCHMARK(BM_SheetOpenPrintSave)->Unit(benchmark::kMillisecond);

void BM_PrintSheetPages(benchmark::State& state)
{
    Sheet sheet;
    for (auto _ : state) {
        // A new report for each pass, so pages do not pile up from one pass to the next. Its
        // construction and destruction are inside the timing; saving is not.
        TPReport report;
        report.OpenDocument();
        for (int i = 0; i < state.range(0); ++i)
            report.PrintPage(*sheet.page);
        benchmark::DoNotOptimize(report.Document());
    }
    // Items are pages, which lets the runs with 1 and 100 pages be compared by their rate: the
    // fixed cost of a document weighs on the first and is spread out in the second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrintSheetPages)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// Prints one grid of 10 x 50 cells, each 50 x 14 units. A single label serves every cell: the
// callback changes its caption before the cell is printed.
void BM_GridCells(benchmark::State& state)
{
    TComponent owner;
    auto* page = owner.MakeComponent<TPRPage>("Page");
    auto* panel = owner.MakeComponent<TPRLayoutPanel>("Panel");
    panel->SetParent(page);
    panel->SetAlign(alClient);
    auto* grid = owner.MakeComponent<TPRGridPanel>("Grid");
    grid->SetParent(panel);
    grid->SetBounds(0, 0, 500, 700);
    grid->SetColCount(10);
    grid->SetRowCount(50);
    auto* label = owner.MakeComponent<TPRLabel>("Cell");
    label->SetParent(grid);
    label->SetBounds(1, 1, 48, 12);
    label->SetFontSize(8);
    grid->SetBeforePrintChild([label](TPRGridPanel&, TPRCanvas&, int col, int row, const TRect&) {
        // The text differs in each cell because row stays below 100: column 3, row 7 gives 307.
        label->SetCaption(std::to_string(col * 100 + row));
    });
    for (auto _ : state) {
        TPReport report;
        report.OpenDocument();
        report.PrintPage(*page);
        benchmark::DoNotOptimize(report.Document());
    }
    // The 500 is 10 columns by 50 rows, and must be changed along with the grid's size.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_GridCells)->Unit(benchmark::kMillisecond);

// Placing many items on one panel and freeing them with their owner: each
// placement and each removal should cost the same whatever the count.
void BM_PlaceAndFreeItems(benchmark::State& state)
{
    for (auto _ : state) {
        // The owner lives inside the loop so that its destruction, which frees the items, is timed
        // with their placement.
        TComponent owner;
        auto* page = owner.MakeComponent<TPRPage>("Page");
        auto* panel = owner.MakeComponent<TPRLayoutPanel>("Panel");
        panel->SetParent(page);
        panel->SetAlign(alClient);
        for (int i = 0; i < state.range(0); ++i)
            owner.MakeComponent<TPRLabel>()->SetParent(panel);
        benchmark::DoNotOptimize(panel->ControlCount());
    }
    // With a constant cost per item, the rates for 1000 and 10000 items should be close; a clear
    // drop for the larger count points to a cost that grows with the number of siblings.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlaceAndFreeItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
