// One document with every font, escaped and accented text, paths, dashes and
// both kinds of image, read back by real PDF readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "PdfTestSupport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfCatalog.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfRegistry.h"
#include "platform/Cp1252.h"
#include "platform/JpegImage.h"

namespace {

using pdftest::Quoted;

// Pairs the name passed to SetFont with the base font name that pdffonts must report for it.
struct FontLine {
    const char* registration;
    const char* baseFont;
};

// Used twice: Build draws one line in each of these fonts, and the test then looks for each base
// font in the finished file. A pair added here is covered by both.
const FontLine kFonts[] = {
    {"FixedWidth", "Courier"},
    {"FixedWidth-Bold", "Courier-Bold"},
    {"FixedWidth-Italic", "Courier-Oblique"},
    {"FixedWidth-BoldItalic", "Courier-BoldOblique"},
    {"Arial", "Helvetica"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Times-Roman", "Times-Roman"},
    {"Times-Bold", "Times-Bold"},
    {"Times-Italic", "Times-Italic"},
    {"Times-BoldItalic", "Times-BoldItalic"},
};

// Both ends are included. The counter is an int because an 8-bit one could never pass 255, and the
// loop would not end.
std::string Range(int from, int to)
{
    std::string s;
    for (int c = from; c <= to; ++c)
        s += static_cast<char>(c);
    return s;
}

// What a reader gives back for bytes 128..255: the codes WinAnsiEncoding
// leaves without a glyph read as bullets, the no-break space as a space and
// the soft hyphen as a hyphen.
std::string AsRead(std::string text)
{
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            c = '\x95';
        else if (b == 0xA0)
            c = ' ';
        else if (b == 0xAD)
            c = '-';
    }
    return text;
}

// A bitmap whose left half is orange and right half dark blue.
TBitmap Halves(int width, int height, TPixelFormat format)
{
    TBitmap b(width, height, format);
    // The split rounds down: at width 40, columns 0 to 19 are orange; at an odd width the middle
    // column is blue.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y, x < width / 2 ? RGB(255, 128, 0) : RGB(0, 0, 128));
    return b;
}

// The colour of a pixel of a binary PPM (P6) file of 8-bit samples.
TColor PpmPixel(const std::string& ppm, int x, int y)
{
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // One whitespace byte separates the header from the samples, and >> leaves it unread. Skipping
    // more than one would swallow samples that happen to have the value of a space or line feed.
    in.get();
    const auto start = static_cast<std::size_t>(in.tellg());
    // Rows follow each other from the top, three bytes a pixel: in an image 100 wide, pixel (2, 1)
    // starts (100 + 2) * 3 = 306 bytes after the header.
    const std::size_t at = start + (static_cast<std::size_t>(y) * width + x) * 3;
    if (magic != "P6" || maxValue != 255 || at + 2 >= ppm.size())
        return clNone;
    return RGB(static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
               static_cast<unsigned char>(ppm[at + 2]));
}

// The value of a "Key:   value" line of pdfinfo.
std::string InfoValue(const std::string& output, const std::string& key)
{
    std::istringstream rows(output);
    for (std::string row; std::getline(rows, row);)
        if (row.rfind(key + ":", 0) == 0) {
            // pdfinfo pads its values into a column, so the search starts just past the colon and
            // skips the spaces. A key without a value gives an empty string, which differs from
            // the "(missing)" of an absent key.
            const auto start = row.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? "" : row.substr(start);
        }
    return "(missing)";
}

// The tolerance applies to each channel separately and includes its limit. Callers pass 8 for
// bitmaps and 24 for the JPEG picture, whose colours shift in compression.
bool Near(TColor a, TColor b, int tolerance)
{
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

class WholeFile : public ::testing::Test {
protected:
    // Runs before each test, so registration can happen more than once in a process.
    void SetUp() override { RegisterPdfClasses(); }

    // Builds the document; returns the text lines in the order drawn.
    std::vector<std::string> Build(TPdfDoc& doc)
    {
        doc.StartDocument();
        // Literals here are UTF-8, while the document is handed Windows-1252 bytes; pdfinfo must
        // give the same accents back.
        doc.GetInfo()->SetTitle(cp1252::FromUtf8("Fiche de résultats"));
        doc.GetInfo()->SetAuthor(cp1252::FromUtf8("Dr Élodie Brûlé"));
        doc.AddPage();
        TPdfCanvas& c = *doc.GetCanvas();

        std::vector<std::string> lines;
        // Eighteen lines of 18 points bring y from 800 down to 476 for the aligned text, well
        // above the images, which end at 300 once clipped.
        float y = 800;
        auto show = [&](const std::string& font, const std::string& text) {
            c.SetFont(font, 10);
            c.BeginText();
            c.MoveTextPosition(40, y);
            c.ShowText(text);
            c.EndText();
            // Kept as passed, control characters included; the test works out what a reader will
            // make of it.
            lines.push_back(text);
            // Going down the page makes the drawing order the reading order too, which the
            // comparison with pdftotext relies on.
            y -= 18;
        };
        // Parentheses and backslashes delimit or escape PDF strings, so they must be escaped to
        // come back unchanged. The euro sign and œ lie in 0x80..0x9F, where Windows-1252 differs
        // from Latin-1.
        for (const FontLine& f : kFonts)
            show(f.registration, std::string(f.registration) + " (a) b\\c " +
                                     cp1252::FromUtf8("été à Noël, cœur 12,5 € œuvre"));
        show("Arial", cp1252::FromUtf8("Hypercholestérolémie (légère) \\ « Bilan » ÀÉÈÇÔÛ"));
        // A line end or tab inside the string must not split the text: the reader is expected to
        // return "xyzwvu" on one row.
        show("Times-Roman", "x\ry\nz\tw\bv\fu");
        // The upper half of the code page goes in two lines of 64 so that it fits: Courier at 10
        // points advances 6 points a character, so such a line ends at 40 + 384 = 424.
        show("Arial", Range(128, 191));
        show("Arial", Range(192, 255));
        show("FixedWidth", Range(128, 191));
        show("FixedWidth-Bold", Range(192, 255));

        // Text placed and aligned by measuring.
        c.SetFont("Arial-Bold", 12);
        c.TextRect(MakeBox(40, y, 556, y - 14), cp1252::FromUtf8("Centré"), 2, true);
        lines.push_back(cp1252::FromUtf8("Centré"));
        y -= 20;

        // Paths: plain, dashed and filled rectangles, a line.
        c.SetLineWidth(1.5f);
        c.SetRGBStrokeColor(RGB(185, 0, 0));
        c.Rectangle(40, 60, 200, 100);
        c.Stroke();
        float lineY = 60;
        for (const std::vector<std::uint8_t>& dash :
             {std::vector<std::uint8_t>{16, 8}, {3}, {2, 0}, {0, 4}, {}}) {
            // The patterns cover a pair, a single value, a zero in either place and the empty
            // array, which means a solid line. pdftoppm must draw them all without a complaint.
            c.SetDash(dash, 2);
            c.MoveTo(260, lineY);
            c.LineTo(550, lineY);
            c.Stroke();
            lineY += 12;
        }
        // The dash stays in force until it is changed, so it goes back to solid with no offset
        // before the next outline.
        c.SetDash({}, 0);
        c.SetRGBFillColor(RGB(255, 255, 183));
        c.Rectangle(260, 130, 100, 30);
        c.ClosePathFillStroke();

        // Images: a 24-bit bitmap, a 1-bit one (indexed), a JPEG picture.
        doc.AddImage("Bitmap1", CreatePdfImage(Halves(40, 20, pf24bit), "Pdf-Bitmap"));
        doc.AddImage("Mono1", CreatePdfImage(Halves(16, 8, pf1bit), "Pdf-Bitmap"));
        TJPEGImage jpeg;
        jpeg.SetCompressionQuality(80);
        jpeg.Assign(Halves(64, 32, pf24bit));
        doc.AddImage("Chart1", CreatePdfImage(jpeg, "Pdf-Jpeg"));
        // Spans x 40 to 200 and y 200 to 280, so the colours meet at x = 120.
        c.DrawXObject(40, 200, 160, 80, "Bitmap1");
        c.DrawXObject(220, 200, 64, 32, "Mono1");
        // The picture spans x 300 to 556, but the second box clips it to x 300 to 500 and y 200 to
        // 300. The colours meet at x = 428.
        c.DrawXObjectEx(300, 200, 256, 128, 300, 200, 200, 100, "Chart1");
        return lines;
    }
};

TEST_F(WholeFile, RealReadersReadEveryPart)
{
    pdftest::TempDir dir;
    const auto pdf = dir.File("sheet.pdf");
    TPdfDoc doc;
    const std::vector<std::string> lines = Build(doc);
    {
        TPdfFileStream file(pdf.string());
        doc.SaveToStream(file);
        // Closed before other programs open the file, so that they find all of it on disk.
        file.Close();
    }

    // From here on the test depends on qpdf and the Poppler command-line tools being installed.
    const auto check = pdftest::RunTool("qpdf --check " + Quoted(pdf));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;

    const auto info = pdftest::RunTool("pdfinfo " + Quoted(pdf));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(InfoValue(info.output, "Pages"), "1");
    EXPECT_EQ(InfoValue(info.output, "Title"), "Fiche de résultats");
    EXPECT_EQ(InfoValue(info.output, "Author"), "Dr Élodie Brûlé");
    EXPECT_EQ(InfoValue(info.output, "PDF version"), "1.2");

    const auto fonts = pdftest::RunTool("pdffonts " + Quoted(pdf));
    EXPECT_EQ(fonts.status, 0) << fonts.output;
    for (const FontLine& f : kFonts) {
        // name, type, encoding, not embedded: "Courier  Type 1  WinAnsi  no"
        bool found = false;
        std::istringstream rows(fonts.output);
        for (std::string row; std::getline(rows, row);) {
            std::istringstream words(row);
            // "Type 1" is two words, hence two variables for one column. The whole name is
            // compared, so Helvetica-Bold cannot pass for Helvetica; the heading rows match no
            // font.
            std::string name, type1, type2, encoding, embedded;
            words >> name >> type1 >> type2 >> encoding >> embedded;
            if (name == f.baseFont) {
                found = true;
                EXPECT_EQ(type1 + " " + type2, "Type 1") << row;
                EXPECT_EQ(encoding, "WinAnsi") << row;
                EXPECT_EQ(embedded, "no") << row;
            }
        }
        EXPECT_TRUE(found) << f.baseFont << "\n" << fonts.output;
    }

    const auto images = pdftest::RunTool("pdfimages -list " + Quoted(pdf));
    EXPECT_EQ(images.status, 0) << images.output;
    // page num type width height color comp bpc enc
    std::vector<std::string> described;
    std::istringstream rows(images.output);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream words(row);
        std::string page, num, type, width, height, color, comp, bpc, enc;
        words >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
        // Keeps the rows of the only page; the heading starts with "page" and the rule under it
        // with dashes.
        if (page == "1")
            described.push_back(width + "x" + height + " " + color + " " + comp + " " + bpc + " " + enc);
    }
    // The 1-bit bitmap is listed with 8 bits a component: it is widened on its way into the
    // document but stays indexed. The JPEG picture must keep its own compression.
    EXPECT_EQ(described,
              (std::vector<std::string>{"40x20 rgb 3 8 image", "16x8 index 1 8 image", "64x32 rgb 3 8 jpeg"}))
        << images.output;

    const auto raster = pdftest::RunTool("pdftoppm -r 72 " + Quoted(pdf) + " " + Quoted(dir.File("page")));
    EXPECT_EQ(raster.status, 0) << raster.output;
    // pdftoppm can print complaints about page content and still exit with 0, so its output must
    // be empty as well.
    EXPECT_EQ(raster.output, "");
    // pdftoppm adds the page number to the given prefix.
    const std::string ppm = pdftest::ReadFile(dir.File("page-1.ppm"));
    ASSERT_FALSE(ppm.empty());
    // At 72 dpi one pixel is one point; rows count from the top (842 high).
    const TColor orange = RGB(255, 128, 0), navy = RGB(0, 0, 128);
    EXPECT_TRUE(Near(PpmPixel(ppm, 60, 842 - 240), orange, 8)) << std::hex << PpmPixel(ppm, 60, 842 - 240);
    // x = 60 and x = 180 lie either side of the change at 120, far enough from it that smoothing
    // at the edge does not matter.
    EXPECT_TRUE(Near(PpmPixel(ppm, 180, 842 - 240), navy, 8));
    // In one bit, orange is nearest to white and dark blue to black.
    EXPECT_TRUE(Near(PpmPixel(ppm, 230, 842 - 216), clWhite, 8));
    // This image spans x 220 to 284 and changes at 252, between the two samples.
    EXPECT_TRUE(Near(PpmPixel(ppm, 275, 842 - 216), clBlack, 8));
    EXPECT_TRUE(Near(PpmPixel(ppm, 330, 842 - 260), orange, 24));
    EXPECT_TRUE(Near(PpmPixel(ppm, 480, 842 - 260), navy, 24));
    // x = 530 is inside the picture's own box but past the clip edge at 500, so the bare page must
    // show.
    EXPECT_TRUE(Near(PpmPixel(ppm, 530, 842 - 260), clWhite, 8));  // clipped away

    const auto text = pdftest::RunTool("pdftotext -enc UTF-8 " + Quoted(pdf) + " -");
    EXPECT_EQ(text.status, 0) << text.output;
    std::vector<std::string> read;
    std::istringstream textRows(text.output);
    // pdftotext ends a page with a form feed, which arrives as a row of its own.
    for (std::string row; std::getline(textRows, row);)
        if (!row.empty() && row != "\f")
            read.push_back(cp1252::FromUtf8(row));
    std::vector<std::string> expected;
    // Works on a copy of each line. The cast to unsigned char matters: where char is signed, é
    // (0xE9) would be negative, count as below 32 and be removed.
    for (std::string line : lines) {
        // Control characters have no glyph and are not read back.
        line.erase(std::remove_if(line.begin(), line.end(),
                                  [](char ch) { return static_cast<unsigned char>(ch) < 32; }),
                   line.end());
        expected.push_back(AsRead(line));
    }
    EXPECT_EQ(read, expected) << text.output;
}

TEST_F(WholeFile, DamagedJpegIsRefusedBeforeAnythingReachesTheDocument)
{
    TPdfDoc doc;
    Build(doc);
    // Both counts are taken first, so that an object left behind by a failed image shows up even
    // if its name is not registered.
    const std::size_t xobjects = doc.XObjects()->Count();
    const std::int32_t objects = doc.Xref()->Count();

    TJPEGImage source;
    source.Assign(Halves(32, 32, pf24bit));
    const std::vector<std::uint8_t> good = source.SaveToBytes();
    // The first half keeps a valid start, so the fault only shows once the data runs out.
    const std::vector<std::uint8_t> truncated(good.begin(),
                                              good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> damaged = good;
    // A JPEG file starts with FF D8; without the FF the start marker is gone.
    damaged[0] = 0x00;

    const std::vector<std::uint8_t>* broken[] = {&truncated, &damaged};
    for (const std::vector<std::uint8_t>* bytes : broken) {
        // Loading, wrapping and adding all happen inside the call, so the test does not fix which
        // step refuses the data, only the error that comes out.
        const std::string message = pdftest::MessageOf<Exception>([&] {
            TJPEGImage jpeg;
            jpeg.LoadFromBytes(*bytes);
            doc.AddImage("Broken", CreatePdfImage(jpeg, "Pdf-Jpeg"));
        });
        // Only the start of the message is compared; what follows the colon may differ between the
        // two cases.
        EXPECT_EQ(message.rfind("Image JPEG incorrecte : ", 0), 0u) << message;
    }
    EXPECT_EQ(doc.FindXObject("Broken"), nullptr);
    EXPECT_EQ(doc.XObjects()->Count(), xobjects);
    EXPECT_EQ(doc.Xref()->Count(), objects);

    pdftest::TempDir dir;
    const auto pdf = dir.File("sheet.pdf");
    // After both refusals the document must still save to a file that qpdf accepts.
    pdftest::WriteFile(pdf, pdftest::Saved(doc));
    const auto check = pdftest::RunTool("qpdf --check " + Quoted(pdf));
    EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
