#pragma once
// Helpers shared by the report engine's tests.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/PdfDoc.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"
#include "report/PReport.h"

namespace reporttest {

// Runs `block` and returns the message of the exception of type E it raises.
template <class E, class F>
std::string MessageOf(F&& block)
{
    try {
        block();
    } catch (const E& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return std::string("wrong exception: ") + e.what();
    }
    return "no exception";
}

// A folder of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "valorix-report-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The names in a folder, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CommandResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

inline CommandResult RunTool(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The content stream of the page printed last.
inline std::string Content(const TPReport& report)
{
    return report.Document()->GetCanvas()->Contents()->Data().Bytes();
}

// What printing a page adds after the default font line of a new PDF page.
inline std::string PrintedContent(TPRPage& page)
{
    TPReport report;
    report.OpenDocument();
    report.PrintPage(page);
    std::string content = Content(report);
    const std::string start = "/F0 10 Tf\n";
    if (content.rfind(start, 0) == 0)
        content.erase(0, start.size());
    return content;
}

// A page of the result sheet's size and margins with one alClient layout
// panel at (33, 33), 728 x 1075.
struct SheetPage {
    TComponent owner;
    TPRPage* page = owner.MakeComponent<TPRPage>("PRPage1");
    TPRLayoutPanel* panel = owner.MakeComponent<TPRLayoutPanel>("PRLayoutPanel1");

    SheetPage()
    {
        page->SetBounds(800, 232, 794, 1129);
        page->SetMarginTop(32);
        page->SetMarginLeft(32);
        page->SetMarginRight(32);
        page->SetMarginBottom(20);
        panel->SetParent(page);
        panel->SetAlign(alClient);
    }

    template <class T>
    T* Add(const std::string& name, int left, int top, int width, int height)
    {
        T* item = owner.MakeComponent<T>(name);
        item->SetParent(panel);
        item->SetBounds(left, top, width, height);
        return item;
    }
};

// A colour JPEG picture of that size: a gradient, so that it is not trivial.
inline TJPEGImage MakeJpeg(int width, int height)
{
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, RGB(255 * x / std::max(width - 1, 1), 128, 255 * y / std::max(height - 1, 1)));
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetCompressionQuality(80);
    jpeg.Compress();
    return jpeg;
}

}  // namespace reporttest
