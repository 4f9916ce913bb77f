// Where the time of one result sheet goes: each step of the sheet road on
// its own, then the whole sheet as valorix-sheet --lot makes and saves it,
// in one thread. Run by bench/batch/bench.sh; Google Benchmark options apply.

#include <cstdlib>
#include <string>

#include <QImage>

#include "app/sheet/ChartPicture.h"
#include "app/sheet/ResultSheet.h"
#include "app/sheet/SheetFiles.h"
#include "assessment/Calculation.h"
#include "bench/batch/SheetBench.h"

namespace {

using sheetbench::Fs;
using sheetbench::Request;

// The folder the sheets go to: BENCH_DIR, else /tmp.
std::string Folder()
{
    const char* dir = std::getenv("BENCH_DIR");
    return dir && *dir ? dir : "/tmp";
}

void Calculation(benchmark::State& state)
{
    const TSheetRequest request = Request();
    for (auto _ : state) {
        LipidFieldTexts texts = request.Texts;
        LipidPanel panel;
        ResultChart chart;
        Calculate(texts, panel, chart, Fs());
        benchmark::DoNotOptimize(chart);
    }
}

struct Calculated {
    Calculated()
    {
        LipidFieldTexts texts = Request().Texts;
        LipidPanel panel;
        Calculate(texts, panel, chart1, Fs());
        CopyToWorkingChart(chart1, chart2);
    }
    ResultChart chart1, chart2;
};

void ChartDrawing(benchmark::State& state)
{
    const Calculated c;
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderChartImage(c.chart2, kSheetChartSize, Fs()));
}

void ChartToBitmap(benchmark::State& state)
{
    const Calculated c;
    const QImage image = RenderChartImage(c.chart2, kSheetChartSize, Fs());
    for (auto _ : state)
        benchmark::DoNotOptimize(ToBitmap24(image));
}

void ChartJpeg(benchmark::State& state)
{
    // The sheet's road: the painted image's rows straight to the encoder.
    const Calculated c;
    const QImage image = RenderChartImage(c.chart2, kSheetChartSize, Fs());
    for (auto _ : state)
        benchmark::DoNotOptimize(CompressChartImage(image));
}

void TemplateBuilding(benchmark::State& state)
{
    // Once per worker thread in the batch, once per sheet in the single command.
    for (auto _ : state) {
        TResultSheet sheet;
        benchmark::DoNotOptimize(sheet.PRPage1);
    }
}

// The sheet filled as for a row, on a template built once.
struct Filled {
    Filled()
    {
        const TSheetRequest request = Request();
        LipidFieldTexts texts = request.Texts;
        LipidPanel panel;
        ResultChart chart, chart2;
        Calculate(texts, panel, chart, Fs());
        QImage imageCopy;
        FillSheet(sheet, chart, chart2, imageCopy, request.Identity, texts, Fs());
    }
    TResultSheet sheet;
};

void PdfComposing(benchmark::State& state)
{
    // The document printed and written into memory: the file's bytes.
    Filled f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.sheet.Compose("bench.pdf"));
}

void FileSaving(benchmark::State& state)
{
    // The bytes saved safely as the batch saves them (the folder open once,
    // synced at its end, not per file): temporary file, data on the disk,
    // rename.
    Filled f;
    const std::string bytes = f.sheet.Compose("bench.pdf");
    const TSheetFolder folder(QByteArray::fromStdString(Folder()));
    for (auto _ : state)
        folder.Save("valorix-stages-save.pdf", bytes, true);
    folder.Remove("valorix-stages-save.pdf");
}

void WholeSheet(benchmark::State& state)
{
    // As a worker of valorix-sheet --lot makes a row's sheet and a saver
    // saves it, here one after the other in one thread.
    const TSheetRequest request = Request();
    const QByteArray path = QByteArray::fromStdString(Folder() + "/valorix-stages-sheet.pdf");
    TSheetWriter writer;
    std::string bytes;
    const TSheetFolder folder(QByteArray::fromStdString(Folder()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer.Compose(request, path, Fs(), bytes));
        folder.Save("valorix-stages-sheet.pdf", bytes, true);
    }
    folder.Remove("valorix-stages-sheet.pdf");
}

BENCHMARK(Calculation)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartToBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(TemplateBuilding)->Unit(benchmark::kMicrosecond);
BENCHMARK(PdfComposing)->Unit(benchmark::kMicrosecond);
BENCHMARK(FileSaving)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeSheet)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return sheetbench::Run(argc, argv);
}
