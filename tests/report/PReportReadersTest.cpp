// A whole multi-page report written to a file and read back by real PDF
// readers: qpdf checks its structure, pdftoppm paints it and pdftotext
// finds chosen labels where the layout puts them.

#include <gtest/gtest.h>

#include <map>

#include "ReportTestSupport.h"
#include "platform/Cp1252.h"

using reporttest::Quoted;
using reporttest::RunTool;
using reporttest::TempDir;

namespace fs = std::filesystem;

namespace {

// Prints a fixed layout of three pages, the first of them twice, into a temporary PDF and then
// questions that file through command line tools. Layout builds the component tree in its
// constructor and keeps it alive while TPReport prints it; the report must be saved before the
// first tool runs, because the tools read the file. WordsOfPage turns a text listing into words
// with boxes, and Raster turns a painted page into pixels that Near compares with a colour.
// Expected positions are the bounds given in Layout plus the panel's offset of 33, so both places
// change together.
struct Word {
    double xMin = -1, yMin = -1, xMax = -1, yMax = -1;
};

// The words of one page as pdftotext -bbox lays them out (points, y down).
std::multimap<std::string, Word> WordsOfPage(const fs::path& pdf, int page, const fs::path& out)
{
    const auto result = RunTool("pdftotext -enc UTF-8 -bbox -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " " + Quoted(pdf) + " " + Quoted(out));
    // EXPECT_EQ rather than ASSERT_EQ, because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(result.status, 0) << result.output;
    const std::string html = reporttest::ReadFile(out);
    std::multimap<std::string, Word> words;
    // Reads the number behind a name such as xMin="217.0": std::stod starts right after the
    // opening quote and stops at the closing one. A missing attribute gives -1, the same mark an
    // unset Word carries.
    auto attribute = [](const std::string& tag, const char* name) {
        const std::string key = std::string(name) + "=\"";
        const auto at = tag.find(key);
        return at == std::string::npos ? -1.0 : std::stod(tag.substr(at + key.size()));
    };
    for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        const auto close = html.find('>', at);
        const auto end = html.find("</word>", close);
        const std::string tag = html.substr(at, close - at);
        // A word may stand on a page several times, so a multimap keeps each box; the last check
        // of the test counts twelve equal words this way.
        words.emplace(html.substr(close + 1, end - close - 1),
                      Word{attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"),
                           attribute(tag, "yMax")});
    }
    return words;
}

// A binary PPM as pdftoppm writes it.
struct Raster {
    int width = 0, height = 0;
    std::string pixels;

    explicit Raster(const fs::path& path)
    {
        const std::string bytes = reporttest::ReadFile(path);
        std::size_t at = 0;
        // Skips blanks, returns the next run of non-blank bytes and leaves the position on the
        // byte that ended it. A header "P6 794 1129 255" gives its four parts in four calls.
        auto next = [&] {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
                ++at;
            const auto start = at;
            while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
                ++at;
            return bytes.substr(start, at - start);
        };
        // Other contents leave width and height at 0 and pixels empty, so a test has to assert the
        // width before it calls At.
        if (next() != "P6")
            return;
        width = std::stoi(next());
        height = std::stoi(next());
        // The largest sample value is read past and not kept; At takes each sample as one byte
        // from 0 to 255.
        next();
        // Exactly one whitespace byte separates the header from the samples. Skipping a run of
        // blanks here could also swallow first samples that happen to equal a whitespace code, and
        // shift the picture.
        pixels = bytes.substr(at + 1);
    }
    TColor At(int x, int y) const
    {
        // Rows follow each other from the top without padding, three bytes a pixel. In a page 794
        // wide, At(400, 66) starts at (66 * 794 + 400) * 3 = 158412. x and y must lie inside the
        // picture.
        const auto i = (static_cast<std::size_t>(y) * width + x) * 3;
        // A plain char may be signed, and a sample of 255 would then arrive as -1 without the
        // cast.
        return RGB(static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
                   static_cast<unsigned char>(pixels[i + 2]));
    }
};

// Compares channel by channel, which leaves room for rounding and JPEG loss. With the default of
// 40, a green of 128 still differs from the 255 of white.
bool Near(TColor a, TColor b, int tolerance = 40)
{
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

// The layout under test: three pages built from one owner.
struct Layout {
    // Has to stand before the pointers: members are initialised in order of declaration, and those
    // below call owner.
    TComponent owner;

    // Page 1: the result sheet's kind of page.
    TPRPage* sheet = owner.MakeComponent<TPRPage>("Sheet");
    TPRLayoutPanel* sheetPanel = owner.MakeComponent<TPRLayoutPanel>("SheetPanel");
    // Page 2: a grid of cells and every font.
    TPRPage* grid = owner.MakeComponent<TPRPage>("Grid");
    TPRLayoutPanel* gridPanel = owner.MakeComponent<TPRLayoutPanel>("GridPanel");
    TPRGridPanel* cells = owner.MakeComponent<TPRGridPanel>("Cells");
    // Null until the constructor has built the grid; a member because the handler set there
    // changes it for each cell.
    TPRLabel* cellLabel = nullptr;
    TPRRect* cellFrame = nullptr;
    // Page 3: every line style and both picture kinds, at the default size.
    TPRPage* shapes = owner.MakeComponent<TPRPage>("Shapes");
    TPRLayoutPanel* shapesPanel = owner.MakeComponent<TPRLayoutPanel>("ShapesPanel");

    template <class T>
    T* Add(TPRWinControl* parent, const std::string& name, int left, int top, int width, int height)
    {
        T* item = owner.MakeComponent<T>(name);
        item->SetParent(parent);
        // left and top count from the parent's corner, not the page's: a label at 184 in a panel
        // at 33 is found at 217 on the page.
        item->SetBounds(left, top, width, height);
        return item;
    }

    TPRLabel* Label(TPRWinControl* parent, const std::string& name, int left, int top, int width, int height,
                    float size, const std::string& utf8, TAlignment alignment = taLeftJustify,
                    bool bold = false)
    {
        auto* label = Add<TPRLabel>(parent, name, left, top, width, height);
        label->SetFontSize(size);
        // The literals are UTF-8 while a caption holds cp1252, so é shrinks from two bytes to one.
        // pdftotext answers in UTF-8 again, which lets the test look words up with plain literals.
        label->SetCaption(cp1252::FromUtf8(utf8));
        label->SetAlignment(alignment);
        label->SetFontBold(bold);
        return label;
    }

    Layout()
    {
        // The shapes page is not in this list and so keeps its default size, which the test
        // expects as 596 x 842 points.
        for (TPRPage* page : {sheet, grid}) {
            page->SetBounds(0, 0, 794, 1129);
            page->SetMarginBottom(20);
        }
        sheetPanel->SetParent(sheet);
        // alClient makes the panel fill the page inside its margins; the test counts on its corner
        // lying at 33, 33.
        sheetPanel->SetAlign(alClient);
        gridPanel->SetParent(grid);
        gridPanel->SetAlign(alClient);
        shapesPanel->SetParent(shapes);
        shapesPanel->SetAlign(alClient);

        // Page 1.
        Label(sheetPanel, "Title", 176, 44, 513, 37, 26, "Evaluer le LDL cholestérol ", taCenter);
        Label(sheetPanel, "NameCaption", 184, 119, 201, 19, 16, "Nom");
        Label(sheetPanel, "NameValue", 476, 119, 201, 19, 16, "DUPONT", taRightJustify, true);
        Label(sheetPanel, "CtValue", 584, 592, 65, 19, 16, "2,45", taRightJustify, true);
        Label(sheetPanel, "CtUnit", 652, 592, 25, 19, 16, "g/l", taRightJustify);
        auto* chart = Add<TPRJpegImage>(sheetPanel, "Chart", 170, 248, 526, 329);
        chart->SetPicture(TPicture(reporttest::MakeJpeg(457, 337)));
        auto* banner = Add<TPRJpegImage>(sheetPanel, "Banner", 0, 0, 142, 1074);
        // Unstretched, the picture keeps its own 140 x 1044 in a box of 142 x 1074, and the rest
        // of the box stays white.
        banner->SetStretch(false);
        banner->SetPicture(TPicture(reporttest::MakeJpeg(140, 1044)));
        for (int top : {32, 82}) {
            auto* bar = Add<TPRRect>(sheetPanel, "Bar" + std::to_string(top), 176, top, 513, 3);
            bar->SetLineStyle(psClear);
            bar->SetFillColor(clBlack);
        }
        auto* remarks = Add<TPRRect>(sheetPanel, "Remarks", 176, 784, 513, 35);
        remarks->SetLineStyle(psClear);
        remarks->SetFillColor(33023);
        auto* remarksText = Label(sheetPanel, "RemarksText", 192, 786, 481, 32, 26, "Remarques", taCenter);
        remarksText->SetFontColor(clWhite);

        // Page 2: a 3 x 4 grid whose cell shows its column and row.
        cells->SetParent(gridPanel);
        // Three columns and four rows split 600 x 400 into cells of 200 x 100, the size given to
        // the frame below.
        cells->SetBounds(10, 10, 600, 400);
        cells->SetColCount(3);
        cells->SetRowCount(4);
        cellFrame = Add<TPRRect>(cells, "CellFrame", 0, 0, 200, 100);
        cellFrame->SetFillColor(RGB(255, 255, 183));
        cellLabel = Label(cells, "CellLabel", 10, 10, 180, 19, 12, "");
        // One label and one frame serve all twelve cells: the handler changes them just before a
        // cell is printed. It captures this, so the Layout must stay in place for as long as the
        // grid can print.
        cells->SetBeforePrintChild([this](TPRGridPanel&, TPRCanvas&, int col, int row, const TRect&) {
            cellLabel->SetCaption("C" + std::to_string(col) + "R" + std::to_string(row));
            // col + row runs from 0 to 5, so the remainder takes each value from 0 to 4 and wraps
            // to 0 in the last cell, column 2 and row 3.
            cellFrame->SetLineStyle(static_cast<TPenStyle>((col + row) % 5));
        });
        // Three families times four styles make the twelve fonts the test looks for. i / 4 picks
        // the family, an odd i is bold, and the last two of each four are italic: i = 6 gives
        // fnArial, italic and not bold, which pdffonts lists as Helvetica-Oblique.
        const TPRFontName names[] = {fnFixedWidth, fnArial, fnTimesRoman};
        for (int i = 0; i < 12; ++i) {
            auto* label = Label(gridPanel, "Font" + std::to_string(i), 10, 450 + 30 * i, 600, 25, 18,
                                "Police " + std::to_string(i) + " : Évaluer");
            label->SetFontName(names[i / 4]);
            label->SetFontBold(i % 2 == 1);
            label->SetFontItalic(i % 4 >= 2);
        }
        auto* justified = Label(gridPanel, "Justified", 10, 830, 300, 25, 14, "Justified");
        justified->SetAlignJustified(true);
        auto* clipped = Label(gridPanel, "Clipped", 10, 870, 60, 25, 14, "Clipped beyond");
        clipped->SetClipping(true);

        // Page 3: one rectangle per line style, a bitmap of each depth and an
        // unshared JPEG.
        const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame};
        for (int i = 0; i < 7; ++i) {
            auto* rect = Add<TPRRect>(shapesPanel, "Style" + std::to_string(i), 10, 10 + 50 * i, 200, 40);
            rect->SetLineStyle(styles[i]);
            rect->SetLineWidth(1.5f);
            rect->SetLineColor(RGB(136, 68, 0));
            // Odd rectangles are filled, even ones show their outline alone. psClear falls on i =
            // 5, so that rectangle still has a fill to show. The test samples i = 1, whose top is
            // 60.
            rect->SetFillColor(i % 2 ? RGB(185, 0, 0) : clNone);
        }
        auto* line = Add<TPRRect>(shapesPanel, "Line", 10, 370, 300, 1);
        line->SetLineStyle(psDash);
        TBitmap rgb(40, 30, pf24bit);
        TBitmap indexed(40, 30, pf8bit);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                rgb.SetPixel(x, y, RGB(0, 0, 255));
                indexed.SetPixel(x, y, RGB(255, 0, 0));
            }
        Add<TPRImage>(shapesPanel, "Rgb", 250, 10, 80, 60)->SetPicture(TPicture(rgb));
        // Here the box of 20 x 20 is smaller than the unstretched picture of 40 x 30.
        auto* palette = Add<TPRImage>(shapesPanel, "Palette", 250, 100, 20, 20);
        palette->SetPicture(TPicture(indexed));
        palette->SetStretch(false);
        auto* unshared = Add<TPRJpegImage>(shapesPanel, "Unshared", 250, 150, 100, 100);
        unshared->SetPicture(TPicture(reporttest::MakeJpeg(50, 80)));
        unshared->SetSharedImage(false);
    }
};

TEST(PReportReaders, MultiPageReportPassesEveryReader)
{
    TempDir dir;
    const fs::path pdf = dir.File("rapport.pdf");
    Layout layout;
    TPReport report;
    report.SetTitle(cp1252::FromUtf8("Bilan lipidique"));
    report.SetAuthor("Valorix");
    report.SetUseOutlines(true);
    report.SetViewerPreference({vpFitWindow});
    report.SetFileName(pdf.string());
    // Title, author, outlines and viewer preference have to be set before this call, as an open
    // document refuses them.
    report.OpenDocument();
    report.PrintPage(*layout.sheet);
    report.PrintPage(*layout.grid);
    report.PrintPage(*layout.shapes);
    report.PrintPage(*layout.sheet);  // the shared pictures again
    report.SaveDocument();

    const auto check = RunTool("qpdf --check " + Quoted(pdf));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.output;

    const auto info = RunTool("pdfinfo " + Quoted(pdf));
    // pdfinfo pads its names to a fixed column, so the blanks in these strings are part of the
    // match.
    EXPECT_NE(info.output.find("Pages:           4"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Title:           Bilan lipidique"), std::string::npos) << info.output;
    const auto sizes = RunTool("pdfinfo -f 1 -l 4 " + Quoted(pdf));
    EXPECT_NE(sizes.output.find("Page    1 size:  794 x 1129 pts"), std::string::npos) << sizes.output;
    EXPECT_NE(sizes.output.find("Page    3 size:  596 x 842 pts"), std::string::npos) << sizes.output;

    const auto fonts = RunTool("pdffonts " + Quoted(pdf));
    // The trailing blank keeps a short name from being found inside a longer one: "Courier " does
    // not match Courier-Bold. The names without it are not the start of another name in the list.
    for (const char* base : {"Courier ", "Courier-Bold ", "Courier-Oblique", "Courier-BoldOblique",
                             "Helvetica ", "Helvetica-Bold ", "Helvetica-Oblique", "Helvetica-BoldOblique",
                             "Times-Roman", "Times-Bold ", "Times-Italic", "Times-BoldItalic"})
        EXPECT_NE(fonts.output.find(base), std::string::npos) << base << "\n" << fonts.output;

    // Shared pictures once, the unshared one under its own name; 3 JPEGs,
    // 2 bitmaps.
    const auto images = RunTool("pdfimages -list " + Quoted(pdf));
    std::size_t jpegs = 0;
    for (std::size_t at = images.output.find(" jpeg "); at != std::string::npos;
         at = images.output.find(" jpeg ", at + 1))
        ++jpegs;
    EXPECT_EQ(jpegs, 5u) << images.output;  // painted: 2 + 1 + 2 (page 4 reuses the shared ones)
    const std::string file = reporttest::ReadFile(pdf);
    std::size_t imageObjects = 0;
    for (std::size_t at = file.find("/Subtype /Image"); at != std::string::npos;
         at = file.find("/Subtype /Image", at + 1))
        ++imageObjects;
    // Counts stored objects, three JPEGs and two bitmaps, where the 5 above counts JPEG paintings.
    // If printing the sheet again stored its two pictures a second time, this would be 7.
    EXPECT_EQ(imageObjects, 5u);

    // Painted: the bars black, the remarks box orange, the banner not white.
    const auto raster = RunTool("pdftoppm -r 72 " + Quoted(pdf) + " " + Quoted(dir.File("page")));
    ASSERT_EQ(raster.status, 0) << raster.output;
    // pdftoppm pads the number to the width of the last page number; with ten pages the first file
    // would be page-01.ppm.
    for (int page = 1; page <= 4; ++page)
        EXPECT_TRUE(fs::exists(dir.File("page-" + std::to_string(page) + ".ppm"))) << page;
    const Raster first(dir.File("page-1.ppm"));
    ASSERT_EQ(first.width, 794);
    ASSERT_EQ(first.height, 1129);
    // The upper bar covers rows 65 to 67 (33 + 32, three high), so row 66 hits its middle and row
    // 50 the empty page above.
    EXPECT_TRUE(Near(first.At(400, 66), clBlack));
    EXPECT_TRUE(Near(first.At(400, 50), clWhite));
    // x = 220 lies between the box's left edge at 209 and the text label's at 225, so no white
    // letter can be hit.
    EXPECT_TRUE(Near(first.At(220, 835), RGB(255, 128, 0)));
    EXPECT_FALSE(Near(first.At(100, 600), clWhite));
    // The picture ends at row 33 + 1044 = 1077, but its box reaches to 1107. Row 1100 would be
    // painted if the banner were stretched.
    EXPECT_TRUE(Near(first.At(100, 1100), clWhite));  // below the banner's 1044 rows
    const Raster third(dir.File("page-3.ppm"));
    ASSERT_EQ(third.width, 596);
    // The middle of the 80 x 60 box, just outside the 40 x 30 the picture has by itself, so it is
    // blue only when the picture is stretched.
    EXPECT_TRUE(Near(third.At(33 + 250 + 40, 33 + 10 + 30), RGB(0, 0, 255)));
    EXPECT_TRUE(Near(third.At(33 + 250 + 10, 33 + 100 + 10), RGB(255, 0, 0)));
    EXPECT_TRUE(Near(third.At(33 + 100, 33 + 60 + 20), RGB(185, 0, 0)));  // the filled second rectangle

    // Labels where the layout says (the panel lies at 33, 33).
    const auto words = WordsOfPage(pdf, 1, dir.File("page1.html"));
    // A word that is not on the page comes back as the default Word, whose -1 fails the
    // EXPECT_NEAR checks without reading past the end of the map.
    auto find = [&](const std::string& text) {
        const auto it = words.find(text);
        return it == words.end() ? Word{} : it->second;
    };
    const Word nom = find("Nom");
    EXPECT_NEAR(nom.xMin, 33 + 184, 0.6);
    // The word must stay within its label's height, with one point to spare on each side: between
    // 151 and 172.
    EXPECT_GE(nom.yMin, 33 + 119 - 1);
    EXPECT_LE(nom.yMax, 33 + 119 + 19 + 1);
    EXPECT_NEAR(find("DUPONT").xMax, 33 + 476 + 201, 1.0);
    // The label's right edge: 33 + 584 + 65 = 682.
    EXPECT_NEAR(find("2,45").xMax, 682, 1.0);
    EXPECT_LT(find("2,45").xMax, 33 + 652);  // left of its unit
    EXPECT_NEAR(find("g/l").xMax, 33 + 652 + 25, 1.0);
    const Word title = find("cholestérol");
    EXPECT_GT(title.xMin, 33 + 176);
    EXPECT_LT(title.xMax, 33 + 176 + 513);

    const auto gridWords = WordsOfPage(pdf, 2, dir.File("page2.html"));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const auto it = gridWords.find("C" + std::to_string(col) + "R" + std::to_string(row));
            // Has to be an ASSERT, since the next lines read through the iterator.
            ASSERT_NE(it, gridWords.end()) << col << "," << row;
            // Panel, grid, cell and label offsets add up: column 2 and row 3 give x = 453 and a
            // height range from 352 to 373.
            EXPECT_NEAR(it->second.xMin, 33 + 10 + 200 * col + 10, 0.6);
            EXPECT_GE(it->second.yMin, 33 + 10 + 100 * row + 10 - 1);
            EXPECT_LE(it->second.yMax, 33 + 10 + 100 * row + 10 + 19 + 1);
        }
    EXPECT_EQ(gridWords.count("Évaluer"), 12u);
}

}  // namespace
