// Whole files checked by real PDF readers (qpdf, poppler).

#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "platform/Cp1252.h"

using pdftest::Quoted;
using pdftest::RunTool;

namespace {

// A small RGB image made by hand, 2 x 2 pixels.
void AddSwatch(TPdfDoc& doc)
{
    // Length and Filter are not set here: the stream object brings them itself and fills in Length
    // when it is written.
    auto image = std::make_unique<TPdfImage>();
    TPdfDictionary& a = image->Attributes();
    a.Add("Type", std::make_unique<TPdfName>("XObject"));
    a.Add("Subtype", std::make_unique<TPdfName>("Image"));
    a.Add("ColorSpace", std::make_unique<TPdfName>("DeviceRGB"));
    a.Add("Width", std::make_unique<TPdfNumber>(2));
    a.Add("Height", std::make_unique<TPdfNumber>(2));
    a.Add("BitsPerComponent", std::make_unique<TPdfNumber>(8));
    // The explicit 12 (2 * 2 pixels of 3 bytes) is needed because the literal begins with zero
    // bytes. The pixels are blue, red, green and white.
    image->Data().Write(std::string("\x00\x00\xFF\xFF\x00\x00\x00\xFF\x00\xFF\xFF\xFF", 12));
    // The document takes the image over, and the canvas later draws it by this name.
    doc.AddImage("Swatch", std::move(image));
}

void Save(TPdfDoc& doc, const std::filesystem::path& path)
{
    TPdfFileStream file(path.string());
    doc.SaveToStream(file);
    // Closed before the tools open the path, so that they read the whole file.
    file.Close();
}

// Fails on a bad exit status or on a warning, and also asks for qpdf's closing sentence, so that
// empty output cannot pass.
void ExpectCleanQpdfCheck(const std::filesystem::path& path)
{
    const auto check = RunTool("qpdf --check " + Quoted(path));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.output;
}

TEST(PdfReaders, DrawnDocumentPassesEveryReader)
{
    pdftest::TempDir dir;
    const auto path = dir.File("drawn.pdf");
    TPdfDoc doc;
    doc.StartDocument();
    // Document texts are cp1252 while this source is UTF-8, so the title is converted: é becomes
    // the single byte E9.
    doc.GetInfo()->SetTitle(cp1252::FromUtf8("Bilan lipidique (résultats)"));
    doc.GetInfo()->SetAuthor("Valorix");
    doc.GetRoot()->SetPageMode(pmUseNone);
    doc.GetRoot()->SetViewerPreference({vpFitWindow});
    AddSwatch(doc);
    for (int page = 0; page < 2; ++page) {
        doc.AddPage();
        // Asked for after AddPage, which binds the canvas to the new page.
        TPdfCanvas* c = doc.GetCanvas();
        c->SetPageWidth(794);
        c->SetPageHeight(1129);
        // Colours are held as blue, green, red from the high byte down: red FF, green FF, blue B7,
        // a light yellow.
        c->SetRGBFillColor(0x00B7FFFF);
        c->Rectangle(20, 20, 300, 100.5f);
        c->Fill();
        c->SetRGBStrokeColor(0x004488);
        c->SetDash({3, 2}, 0);
        c->SetLineWidth(1.5f);
        c->Rectangle(20, 20, 300, 100.5f);
        c->Stroke();
        // An empty pattern goes back to solid lines; the dash set above would otherwise stay in
        // force for later strokes on the page.
        c->SetDash({}, 0);
        c->SetFont("Arial-Bold", 14);
        // The box is left, top, right, bottom with the top at the larger y, since PDF coordinates
        // grow upwards. The escape \xE9 ends at the "s", which is no hex digit.
        c->TextRect(MakeBox(20, 1100, 774, 1080), "Fiche de r\xE9sultats", 2, false);
        c->SetFont("Times-Italic", 9);
        c->SetCharSpace(0.5f);
        c->SetWordSpace(1);
        c->TextRect(MakeBox(20, 1000, 300, 990), "LDL (Friedewald) : 1,45 g/l", 1, true);
        c->DrawXObject(400, 900, 40, 40, "Swatch");
        c->DrawXObjectEx(400, 800, 40, 40, 410, 810, 20, 20, "Swatch");
    }
    Save(doc, path);

    ExpectCleanQpdfCheck(path);
    const auto info = RunTool("pdfinfo " + Quoted(path));
    EXPECT_EQ(info.status, 0) << info.output;
    // The run of spaces is pdfinfo's layout: values start after 17 characters, here 9 of label and
    // 8 spaces.
    EXPECT_NE(info.output.find("Producer:        Valorix PDF writer 0.9"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Title:           Bilan lipidique (résultats)"), std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       794 x 1129 pts"), std::string::npos) << info.output;

    const auto fonts = RunTool("pdffonts " + Quoted(path));
    EXPECT_EQ(fonts.status, 0) << fonts.output;
    // The space after each name keeps "Helvetica" from matching "Helvetica-Bold". Plain Helvetica
    // is expected although the test never selects it, because a new page selects a font itself.
    for (const char* base : {"Helvetica ", "Helvetica-Bold ", "Times-Italic "})
        EXPECT_NE(fonts.output.find(base), std::string::npos) << fonts.output;
    // The three "no" columns: not embedded, not a subset, no ToUnicode map.
    EXPECT_NE(fonts.output.find("Type 1            WinAnsi          no  no  no"), std::string::npos)
        << fonts.output;

    const auto images = RunTool("pdfimages -list " + Quoted(path));
    EXPECT_EQ(images.status, 0) << images.output;
    // 2 x 2 pixels, rgb, 3 components of 8 bits, stored as a plain image and not interpolated.
    EXPECT_NE(images.output.find("image       2     2  rgb     3   8  image  no"), std::string::npos)
        << images.output;

    const auto raster = RunTool("pdftoppm -r 20 -png " + Quoted(path) + " " + Quoted(dir.File("page")));
    EXPECT_EQ(raster.status, 0) << raster.output;
    // pdftoppm may pad the page number with zeros, so both file names are accepted.
    EXPECT_TRUE(std::filesystem::exists(dir.File("page-1.png")) ||
                std::filesystem::exists(dir.File("page-01.png")));
}

// What poppler gives back for a byte shown in a WinAnsi font: the same
// character, except for the no-break space (a space), the soft hyphen (a
// hyphen), the five unassigned bytes (a bullet), and CR and LF, which have
// no glyph and vanish.
std::string AsExtracted(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        // char may be signed; without the cast 0xA0 would be compared as a negative number and
        // never match.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r' || c == '\n')
            continue;
        if (c == 0xA0)
            out += ' ';
        else if (c == 0xAD)
            out += '-';
        else if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            out += '\x95';
        else
            out += ch;
    }
    return out;
}

TEST(PdfReaders, TextsComeBackThroughPdftotext)
{
    // Parentheses, balanced or not, backslashes, line ends and cp1252 characters. The third text
    // must come back as "DeuxlignesCR".
    std::vector<std::string> texts = {
        "Taux (HDL) \\ chol\xE9sterol : 1,25 g/l",
        "((()))\\\\)(",
        "Deux\r\nlignes\rCR",
        "\xC9l\xE9onore \x9C \x80 20 \xAB guillemets \xBB",
    };
    // Four texts of 32 codes each, from 128, 160, 192 and 224. Every code stands between two
    // letters, so a no-break space returned as a space is never at the edge of the text.
    for (int from = 128; from < 256; from += 32) {
        std::string all;
        for (int c = from; c < from + 32; ++c) {
            all += 'a';
            all += static_cast<char>(c);
        }
        texts.push_back(all + "a");
    }

    pdftest::TempDir dir;
    const auto path = dir.File("texts.pdf");
    TPdfDoc doc;
    doc.StartDocument();
    for (const std::string& text : texts) {
        doc.AddPage();
        doc.GetCanvas()->TextRect(MakeBox(20, 800, 576, 780), text, 0, false);
    }
    Save(doc, path);
    ExpectCleanQpdfCheck(path);

    const auto extracted = RunTool("pdftotext -enc UTF-8 " + Quoted(path) + " -");
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    // Back to cp1252, so that one byte stands for one character, as in AsExtracted.
    const std::string cp = cp1252::FromUtf8(extracted.output);
    // One page per text; pages end with a form feed.
    std::vector<std::string> pages;
    // Cuts the output at each form feed and drops the newlines before it; whatever follows the
    // last form feed is ignored.
    std::size_t begin = 0;
    for (std::size_t ff = cp.find('\f'); ff != std::string::npos; ff = cp.find('\f', begin)) {
        std::string page = cp.substr(begin, ff - begin);
        while (!page.empty() && page.back() == '\n')
            page.pop_back();
        pages.push_back(page);
        begin = ff + 1;
    }
    // ASSERT, because the loop below reads pages by the index of texts.
    ASSERT_EQ(pages.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(pages[i], AsExtracted(texts[i])) << i;
}

TEST(PdfReaders, OutlineDocumentAndLargeDocument)
{
    pdftest::TempDir dir;
    {
        TPdfDoc doc;
        doc.SetUseOutlines(true);
        doc.StartDocument();
        doc.AddPage();
        const auto path = dir.File("outlines.pdf");
        Save(doc, path);
        ExpectCleanQpdfCheck(path);
    }
    {
        TPdfDoc doc;
        doc.StartDocument();
        // Each page carries its own number, so reading page 300 alone also shows that the pages
        // are in order.
        for (int i = 0; i < 300; ++i) {
            doc.AddPage();
            doc.GetCanvas()->TextRect(MakeBox(20, 800, 300, 780), "Page " + std::to_string(i + 1), 0, false);
        }
        const auto path = dir.File("large.pdf");
        Save(doc, path);
        ExpectCleanQpdfCheck(path);
        const auto info = RunTool("pdfinfo " + Quoted(path));
        EXPECT_NE(info.output.find("Pages:           300"), std::string::npos) << info.output;
        const auto last = RunTool("pdftotext -f 300 -l 300 " + Quoted(path) + " -");
        // "Page 300" is 8 characters; the line end and form feed after it are cut off.
        EXPECT_EQ(last.output.substr(0, 8), "Page 300");
    }
}

}  // namespace
