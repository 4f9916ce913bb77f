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
#include "tests/support/TestSupport.h"

namespace reporttest {

using namespace testsupport;

// The names in a folder, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
            bitmap.SetPixel(x, y,
                            RGB(255 * x / std::max(width - 1, 1), 128, 255 * y / std::max(height - 1, 1)));
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SetCompressionQuality(80);
    jpeg.Compress();
    return jpeg;
}

}  // namespace reporttest
