// The sheet with its chart as a picture and as vectors, step by step, in one
// thread: what the chart costs each way, the document composed in memory,
// and the whole sheet as a worker of valorix-sheet --lot makes it (without
// the save, which is the same for both). Google Benchmark options apply.

#include <string>

#include <QImage>

#include "app/sheet/ChartPicture.h"
#include "app/sheet/ChartVectors.h"
#include "app/sheet/ResultSheet.h"
#include "assessment/Calculation.h"
#include "bench/batch/SheetBench.h"

namespace {

using sheetbench::Fs;
using sheetbench::Request;

TSheetChart Kind(const benchmark::State& state)
{
    return state.range(0) == 0 ? TSheetChart::Picture : TSheetChart::Vectors;
}

void ChartMaking(benchmark::State& state)
{
    // The chart made ready for the sheet: painted and compressed, or laid out.
    const TSheetRequest request = Request(Kind(state));
    LipidFieldTexts texts = request.Texts;
    LipidPanel panel;
    ResultChart chart1;
    Calculate(texts, panel, chart1, Fs());
    for (auto _ : state) {
        ResultChart chart2;
        if (request.Chart == TSheetChart::Picture) {
            QImage imageCopy;
            benchmark::DoNotOptimize(MakeSheetChartPicture(chart1, chart2, imageCopy, Fs()));
        } else {
            CopyToWorkingChart(chart1, chart2);
            const TChartVectors vectors(chart2, kSheetChartSize, Fs());
            benchmark::DoNotOptimize(&vectors);
        }
    }
}

void Composing(benchmark::State& state)
{
    // The filled sheet printed into memory: the file's bytes.
    const TSheetRequest request = Request(Kind(state));
    TSheetWriter writer;
    std::string bytes;
    writer.Compose(request, "bench.pdf", Fs(), bytes);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    TResultSheet sheet;
    LipidFieldTexts texts = request.Texts;
    LipidPanel panel;
    ResultChart chart1, chart2;
    Calculate(texts, panel, chart1, Fs());
    QImage imageCopy;
    FillSheet(sheet, chart1, chart2, imageCopy, request.Identity, texts, Fs(), request.Chart);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.Compose("bench.pdf"));
}

void WholeSheetInMemory(benchmark::State& state)
{
    const TSheetRequest request = Request(Kind(state));
    TSheetWriter writer;
    std::string bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.Compose(request, "bench.pdf", Fs(), bytes));
}

// Argument 0: the picture; 1: the vectors.
BENCHMARK(ChartMaking)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Composing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeSheetInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return sheetbench::Run(argc, argv);
}
