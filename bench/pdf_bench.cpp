// Cost of writing whole documents with the PDF writer: pages of forty
// labels (regular and bold Helvetica, the right-aligned ones measured), three
// filled rectangles and one JPEG picture shared by every page.
//
// Counters: bytes of the file, peak heap in use while the document is built
// and saved (every allocation of the process is counted), and the process's
// peak resident size.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "pdf/PdfDoc.h"
#include "pdf/PdfEmbeddedFont.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfJpegImage.h"
#include "pdf/PdfRegistry.h"
#include "platform/Cp1252.h"
#include "platform/JpegImage.h"

// --- heap accounting ---

namespace {
// Constant-initialised, so allocations made by static initialisers before main are already counted
// in it.
std::atomic<std::int64_t> gInUse{0};
// High-water mark of gInUse. A benchmark sets it back to the current use before each document, so
// it speaks for that document alone.
std::atomic<std::int64_t> gPeak{0};

// Adds a new block to the total and raises the peak if needed. Null is accepted because the
// nothrow operator new passes its result on unchecked. The size comes from the allocator, not from
// the request, so that operator delete can subtract exactly the same figure without a stored
// header.
void Account(void* p)
{
    if (!p)
        return;
    // fetch_add returns the total before the addition, so the size is added once more to get the
    // total that includes this block.
    const auto now = gInUse.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                     static_cast<std::int64_t>(malloc_usable_size(p));
    // A failed exchange reloads peak, and the loop ends as soon as another thread has stored a
    // value at least as high. With now at 900 and peak at 800, a thread that stores 950 in between
    // makes the next test false, and 950 stays.
    std::int64_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    Account(p);
    return p;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    void* p = std::malloc(size ? size : 1);
    Account(p);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
// These replacements take the memory from malloc, so free gives it back;
// GCC sees only a free in an operator delete and warns at -O3.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    gInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

// A destination that keeps nothing but the count of bytes.
class CountingStream final : public TPdfByteStream {
public:
    using TPdfByteStream::Write;
    void Write(const char*, std::size_t size) override
    {
        // Bytes written over earlier ones do not count twice: after 100 bytes, a seek to 20 and a
        // write of 30, the position is 50 and the size stays 100.
        position_ += static_cast<std::int64_t>(size);
        if (position_ > size_)
            size_ = position_;
    }
    // Moves the position only; a seek beyond the end leaves the size alone until something is
    // written there.
    void Seek(std::int64_t position) override { position_ = position; }
    std::int64_t Position() const override { return position_; }
    std::int64_t Size() const override { return size_; }

private:
    std::int64_t position_ = 0;
    std::int64_t size_ = 0;
};

// The chart picture of the result sheet: 457 x 337, quality 80.
const TJPEGImage& ChartJpeg()
{
    // Painted and compressed once, at the first call, and kept for the rest of the run. The
    // document benchmarks make that call before their loops, so this work enters neither their
    // times nor their peaks.
    static const TJPEGImage jpeg = [] {
        TBitmap b(457, 337, pf24bit);
        // Stripes 40 pixels wide: x from 0 to 39 takes the pale colour, 40 to 79 the red, and so
        // on. In the pale ones blue falls from 255 at the top to 87 in the last row (y = 336, 255
        // - 168).
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                b.SetPixel(x, y, (x / 40) % 2 ? RGB(185, 0, 0) : RGB(255, 255, 255 - y / 2));
        TJPEGImage j;
        j.SetCompressionQuality(80);
        j.Assign(b);
        j.Compress();
        return j;
    }();
    return jpeg;
}

// Converted once at static initialisation, so no document pays for the conversion from UTF-8.
const std::string kLabels[20] = {
    cp1252::FromUtf8("Cholestérol total"),      cp1252::FromUtf8("Cholestérol HDL"),
    cp1252::FromUtf8("Triglycérides"),          cp1252::FromUtf8("Apolipoprotéine B"),
    cp1252::FromUtf8("Cholestérol VLDL"),       cp1252::FromUtf8("LDL (Friedewald)"),
    cp1252::FromUtf8("LDL (Planella)"),         cp1252::FromUtf8("Bilan lipidique normal"),
    cp1252::FromUtf8("Hypercholestérolémie"),   cp1252::FromUtf8("Hypertriglycéridémie"),
    cp1252::FromUtf8("Hyperlipidémie mixte"),   cp1252::FromUtf8("Nom : Dupré"),
    cp1252::FromUtf8("Prénom : Hélène"),        cp1252::FromUtf8("Né(e) le 12/03/1961"),
    cp1252::FromUtf8("Sexe : féminin"),         cp1252::FromUtf8("Date de l'examen : 20/12/2026"),
    cp1252::FromUtf8("Fiche de résultats"),     cp1252::FromUtf8("Valeurs en grammes par litre"),
    cp1252::FromUtf8("Résultat à interpréter"), cp1252::FromUtf8("Édité par Valorix 3.0"),
};
// Plain ASCII, the same in Windows-1252, hence no conversion.
const std::string kValues[20] = {
    "2,45 g/l", "0,52 g/l", "1,80 g/l", "1,12 g/l", "0,36 g/l", "1,57 g/l", "1,49 g/l",
    "0,98 g/l", "2,10 g/l", "3,05 g/l", "0,75 g/l", "1,00 g/l", "1,23 g/l", "4,56 g/l",
    "0,01 g/l", "9,99 g/l", "2,22 g/l", "1,11 g/l", "0,44 g/l", "7,77 g/l",
};

// Draws one page; the page number only shifts which label and value stand in which row, so
// neighbouring pages differ in content but carry the same amount of text. On page 3 the first row
// takes entry 3 and the last one entry (19 + 3) % 20 = 2.
void DrawPage(TPdfCanvas& canvas, int page)
{
    canvas.SetPageWidth(794);
    canvas.SetPageHeight(1129);
    canvas.SetRGBFillColor(RGB(255, 255, 183));
    canvas.Rectangle(40, 60, 714, 300);
    canvas.Fill();
    canvas.SetRGBFillColor(RGB(255, 128, 0));
    canvas.Rectangle(40, 1060, 714, 30);
    canvas.Fill();
    canvas.SetRGBFillColor(RGB(136, 68, 0));
    canvas.Rectangle(40, 380, 714, 2);
    canvas.Fill();
    canvas.SetRGBFillColor(0);
    for (int i = 0; i < 20; ++i) {
        // Rows go down the page in steps of 32, from 1040 for the first to 432 for the twentieth.
        const float top = 1040.0f - 32.0f * static_cast<float>(i);
        // The font changes twice in each row, which makes forty font settings a page.
        canvas.SetFont("Arial", 10);
        canvas.TextRect(MakeBox(60, top, 400, top - 14), kLabels[(i + page) % 20], 0, false);
        canvas.SetFont("Arial-Bold", 10);
        canvas.TextRect(MakeBox(400, top, 734, top - 14), kValues[(i + page) % 20], 1, false);
    }
    // The name must be the one WriteDocument gave to AddImage.
    canvas.DrawXObject(180, 400, 457, 337, "Chart");
}

// Builds and saves one document; returns its size in bytes.
std::int64_t WriteDocument(int pages, TPdfByteStream& out)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.GetInfo()->SetTitle(cp1252::FromUtf8("Bilan lipidique"));
    // Registered once, before the pages, which then refer to it by name; the picture is handed
    // over once however many pages there are.
    doc.AddImage("Chart", CreatePdfImage(ChartJpeg(), "Pdf-Jpeg"));
    for (int p = 0; p < pages; ++p) {
        doc.AddPage();
        // The canvas is asked for after each AddPage, so that the drawing goes to the page just
        // added.
        DrawPage(*doc.GetCanvas(), p);
    }
    doc.SaveToStream(out);
    return out.Size();
}

// Call it after the timing loop, when state.iterations() is final. The byte count and the heap
// peak are those of one document, not sums over the iterations.
void Report(benchmark::State& state, std::int64_t bytes, std::int64_t peakHeap)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["peak_heap_MB"] = static_cast<double>(peakHeap) / (1024.0 * 1024.0);
    // Linux gives ru_maxrss in KiB. It is a mark of the whole process that never falls, so it also
    // holds what benchmarks run earlier in the same process needed.
    state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // The rate divides by the elapsed time: 100 pages in each of 10 iterations count as 1000 pages
    // over that time.
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
}

void BM_WriteDocument(benchmark::State& state)
{
    ChartJpeg();
    std::int64_t bytes = 0;
    std::int64_t peakHeap = 0;
    for (auto _ : state) {
        // What was in use before the document, such as the picture and the labels, is taken off
        // the peak: 5 MB before and 12 MB at the top are reported as 7.
        const std::int64_t base = gInUse.load();
        gPeak.store(base);
        CountingStream out;
        bytes = WriteDocument(static_cast<int>(state.range(0)), out);
        peakHeap = std::max(peakHeap, gPeak.load() - base);
    }
    Report(state, bytes, peakHeap);
}
BENCHMARK(BM_WriteDocument)->Arg(1)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same into a real file, as the export writes it.
void BM_WriteDocumentToFile(benchmark::State& state)
{
    ChartJpeg();
    // The process id keeps two runs at the same time from writing to one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("valorix-bench-" + std::to_string(::getpid()) + ".pdf"))
            .string();
    std::int64_t bytes = 0;
    std::int64_t peakHeap = 0;
    for (auto _ : state) {
        const std::int64_t base = gInUse.load();
        gPeak.store(base);
        TPdfFileStream out(path);
        bytes = WriteDocument(static_cast<int>(state.range(0)), out);
        // Closed inside the loop, so the time and the heap that closing takes are measured too.
        out.Close();
        peakHeap = std::max(peakHeap, gPeak.load() - base);
    }
    std::filesystem::remove(path);
    Report(state, bytes, peakHeap);
}
BENCHMARK(BM_WriteDocumentToFile)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond);

// One page of names in the embedded Liberation Sans (cutting the subset is
// most of it); with 1, the document is archival (PDF/A-2b), and every font
// is embedded.
void BM_EmbeddedNames(benchmark::State& state)
{
    const char* const names[] = {"\xC5\x81UKASZ", "Wa\xC5\x82\xC4\x99sa",
                                 "\xCE\xA9\xCE\x9C\xCE\x88\xCE\x93\xCE\x91",
                                 "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xB0", "Nguy\xE1\xBB\x85n"};
    RegisterEmbeddedFontClasses();
    TPdfDoc doc;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        doc.StartDocument();
        doc.SetArchival(state.range(0) == 1);
        doc.AddPage();
        TPdfCanvas& canvas = *doc.GetCanvas();
        canvas.SetFont("Arial", 16);
        canvas.TextRect({40, 800, 300, 780}, "Cholest\xE9rol total", 0, false);
        canvas.SetFont("Sans-Embedded-Bold", 16);
        float top = 760;
        for (const char* name : names) {
            canvas.TextRect({300, top, 560, top - 20}, name, 1, false);
            top -= 24;
        }
        CountingStream out;
        doc.SaveToStream(out);
        bytes = out.Size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EmbeddedNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
