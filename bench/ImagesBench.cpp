// Cost of turning the result sheet's pictures into image objects: the
// 457 x 337 chart bitmap compressed at quality 80, decoded again, and handed
// to the two image creators.
#include <benchmark/benchmark.h>

#include "pdf/PdfImages.h"
#include "pdf/PdfJpegImage.h"
#include "platform/JpegImage.h"

namespace {

// Vertical bands 40 pixels wide alternate between a plain red and a white that yellows downwards.
// Blue falls from 255 to 87 at the last row (255 - 336 / 2), so it stays within a byte.
TBitmap Chart()
{
    TBitmap b(457, 337, pf24bit);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, (x / 40) % 2 ? RGB(185, 0, 0) : RGB(255, 255, 255 - y / 2));
    return b;
}

void BM_CompressChartQuality80(benchmark::State& state)
{
    const TBitmap chart = Chart();
    for (auto _ : state) {
        // A new object on each pass keeps the compressed data of the previous pass from being
        // reused.
        TJPEGImage jpeg;
        jpeg.SetCompressionQuality(80);
        jpeg.Assign(chart);
        benchmark::DoNotOptimize(jpeg.SaveToBytes());
    }
}
BENCHMARK(BM_CompressChartQuality80)->Unit(benchmark::kMillisecond);

void BM_LoadChartJpeg(benchmark::State& state)
{
    TJPEGImage source;
    source.Assign(Chart());
    // The source is encoded once, outside the loop, so the timing covers the loading side only.
    const auto bytes = source.SaveToBytes();
    for (auto _ : state) {
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(jpeg.Width());
    }
    // Throughput is counted in compressed bytes, not in pixels, so it changes with the size of the
    // encoded picture.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadChartJpeg)->Unit(benchmark::kMillisecond);

void BM_BitmapImage24(benchmark::State& state)
{
    const TBitmap chart = Chart();
    TPdfBitmapImage creator;
    for (auto _ : state)
        benchmark::DoNotOptimize(creator.CreateImage(chart));
}
BENCHMARK(BM_BitmapImage24)->Unit(benchmark::kMillisecond);

void BM_BitmapImage8(benchmark::State& state)
{
    TBitmap chart = Chart();
    // The conversion to 8 bits happens before the loop and is not part of the measured time.
    chart.SetPixelFormat(pf8bit);
    TPdfBitmapImage creator;
    for (auto _ : state)
        benchmark::DoNotOptimize(creator.CreateImage(chart));
}
BENCHMARK(BM_BitmapImage8)->Unit(benchmark::kMillisecond);

void BM_JpegImage(benchmark::State& state)
{
    TJPEGImage jpeg;
    jpeg.Assign(Chart());
    // Compressed ahead of the loop, so that the encoding is not charged to the image creator.
    jpeg.Compress();
    TPdfJpegImage creator;
    for (auto _ : state)
        benchmark::DoNotOptimize(creator.CreateImage(jpeg));
}
BENCHMARK(BM_JpegImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
