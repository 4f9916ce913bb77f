// The writer's side of the comparison with libharu (bench/compare.sh): draws
// the fixed workload through TPdfDoc and TPdfCanvas and saves it uncompressed.
//
//   WriterWorkload sheet|big OUT.pdf IMAGE_DIR [PAGES]
//
// "sheet": one page 794 x 1129 of 40 labels (Helvetica and Helvetica-Bold
// 16, the right-aligned ones ending at x 590 by their measured width), three
// filled rectangles and two JPEG pictures copied verbatim. "big": 2,000 such
// pages (or PAGES) sharing the first picture only, the last label reading
// "Page p / n". IMAGE_DIR holds photo_457x337.jpg and strip_140x1044.jpg.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfRegistry.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"

namespace {

// One line of text with its place on the page. x is the left edge of the text, or its right edge
// when `right` is set; DrawPage then subtracts the measured width.
struct Label {
    const char* utf8;
    double x, y;
    bool bold, right;
};

constexpr double kLeft = 50.0;
constexpr double kRight = 590.0;
// The y of a result row. It decreases by 24 per row, from 895 for row 0 to 583 for row 13.
constexpr double Row(int i)
{
    return 895.0 - 24.0 * i;
}
// Index of the last entry of kLabels, whose text is only a pattern that DrawPage replaces. Moving
// that entry means changing this number too.
constexpr int kPageNumberLabel = 39;

const Label kLabels[40] = {
    {"Laboratoire d'Analyses Médicales", kLeft, 1062, true, false},
    {"Hôpital Saint-Éloi", kRight, 1062, true, true},
    {"Patient : Mme Françoise Lefèvre", kLeft, 1010, false, false},
    {"Né(e) le 12/03/1958", kRight, 1010, false, true},
    {"Médecin prescripteur : Dr. Hélène Dubœuf", kLeft, 985, false, false},
    {"Dossier n° 2024-0042", kRight, 985, false, true},
    {"Prélèvement effectué le 04/11/2024 à 08h15", kLeft, 960, false, false},
    {"Reçu le 04/11/2024", kRight, 960, false, true},
    {"Analyse", kLeft, 928, true, false},
    {"Résultat", kRight, 928, true, true},
    {"Cholestérol total", kLeft, Row(0), false, false},
    {"5,20 mmol/L", kRight, Row(0), true, true},
    {"Cholestérol HDL", kLeft, Row(1), false, false},
    {"1,45 mmol/L", kRight, Row(1), true, true},
    {"Triglycérides", kLeft, Row(2), false, false},
    {"1,12 mmol/L", kRight, Row(2), true, true},
    {"Glycémie à jeun", kLeft, Row(3), false, false},
    {"5,4 mmol/L", kRight, Row(3), true, true},
    {"Créatinine", kLeft, Row(4), false, false},
    {"78 µmol/L", kRight, Row(4), true, true},
    {"Urée", kLeft, Row(5), false, false},
    {"5,8 mmol/L", kRight, Row(5), true, true},
    {"Acide urique", kLeft, Row(6), false, false},
    {"310 µmol/L", kRight, Row(6), true, true},
    {"Protéines totales", kLeft, Row(7), false, false},
    {"72 g/L", kRight, Row(7), true, true},
    {"Hémoglobine", kLeft, Row(8), false, false},
    {"13,8 g/dL", kRight, Row(8), true, true},
    {"Ferritine", kLeft, Row(9), false, false},
    {"95 µg/L", kRight, Row(9), true, true},
    {"Œstradiol", kLeft, Row(10), false, false},
    {"180 pmol/L", kRight, Row(10), true, true},
    {"Bilirubine totale", kLeft, Row(11), false, false},
    {"9 µmol/L", kRight, Row(11), true, true},
    {"Gamma-GT", kLeft, Row(12), false, false},
    {"28 UI/L", kRight, Row(12), true, true},
    {"Coût total", kLeft, Row(13), true, false},
    {"42,50 €", kRight, Row(13), true, true},
    {"Édité le 05/11/2024 – validé par le biologiste", kLeft, 50, false, false},
    {"Page %d / %d", kRight, 50, true, true},
};

struct Box {
    float x, y, w, h;
    TColor color;
};

// The colours 0.85 0.90 0.97, 0.88 0.88 0.88 and 0.95 0.92 0.85 in bytes.
const Box kRects[3] = {
    {30, 1040, 580, 60, RGB(217, 230, 247)},
    {30, 920, 580, 26, RGB(224, 224, 224)},
    {30, 40, 580, 30, RGB(242, 235, 217)},
};

// A picture file and where it is drawn. `name` is used both to add the image to the document and
// to draw it, so both uses must take it from the same entry.
struct Picture {
    const char* file;
    const char* name;
    float x, y, w, h;
};

// Both pictures are drawn at their pixel size, one unit per pixel.
const Picture kPhoto = {"photo_457x337.jpg", "Im1", 150, 80, 457, 337};
const Picture kStrip = {"strip_140x1044.jpg", "Im2", 624, 42, 140, 1044};

void AddPicture(TPdfDoc& doc, const std::string& folder, const Picture& picture)
{
    TJPEGImage jpeg;
    jpeg.LoadFromFile(folder + "/" + picture.file);
    doc.AddImage(picture.name, CreatePdfImage(jpeg, "Pdf-Jpeg"));
}

// A position (never negative here) in hundredths of a point, as the canvas
// writes numbers: the relative moves between labels then add up without drift.
double Hundredths(double value)
{
    // Adding 0.5 before the cast, which cuts off the fraction, rounds to the nearest for values
    // from zero up: 123.456 becomes 12346 and then 123.46.
    return static_cast<double>(static_cast<std::int64_t>(value * 100 + 0.5)) / 100;
}

const std::string kRegular = "Arial";
const std::string kBold = "Arial-Bold";

// Draws one page in painting order: rectangles, pictures, then text, so the labels lie over the
// coloured bands. `texts` holds the labels already converted, in the order of kLabels. `strip` may
// be true only if the second picture was added to the document.
void DrawPage(TPdfCanvas& canvas, const std::string (&texts)[40], int page, int pages, bool strip)
{
    canvas.SetPageWidth(794);
    canvas.SetPageHeight(1129);
    for (const Box& r : kRects) {
        canvas.SetRGBFillColor(r.color);
        canvas.Rectangle(r.x, r.y, r.w, r.h);
        canvas.Fill();
    }
    canvas.DrawXObject(kPhoto.x, kPhoto.y, kPhoto.w, kPhoto.h, kPhoto.name);
    if (strip)
        canvas.DrawXObject(kStrip.x, kStrip.y, kStrip.w, kStrip.h, kStrip.name);

    // Text is painted with the fill colour; without this line the labels would take the colour of
    // the last rectangle.
    canvas.SetRGBFillColor(clBlack);
    canvas.BeginText();
    // Start of the previous label, from which the next move is measured. It begins at zero with
    // the text block, so the first move, (50, 1062), is an absolute position.
    double lineX = 0;
    double lineY = 0;
    char number[64];
    for (int i = 0; i < 40; ++i) {
        const Label& label = kLabels[i];
        std::string_view text = texts[i];
        if (i == kPageNumberLabel) {
            const int n = std::snprintf(number, sizeof number, "Page %d / %d", page, pages);
            // The longest result, with two 11-character numbers, is 30 characters, so the buffer
            // always holds the whole text and n is its true length. The view points into the
            // buffer, which outlives its use.
            text = std::string_view(number, static_cast<std::size_t>(n));
        }
        // Set before the measuring below, since the width of a right-aligned label depends on its
        // font.
        canvas.SetFont(label.bold ? kBold : kRegular, 16);
        double x = label.x;
        if (label.right)
            x -= canvas.TextWidth(text);
        // Rounded before the difference is taken, so that each move is a whole number of
        // hundredths and lineX matches the position reached.
        x = Hundredths(x);
        const double y = Hundredths(label.y);
        canvas.MoveTextPosition(static_cast<float>(x - lineX), static_cast<float>(y - lineY));
        lineX = x;
        lineY = y;
        canvas.ShowText(text);
    }
    canvas.EndText();
}

int Run(bool big, const char* out, const std::string& folder, int pages)
{
    std::string texts[40];
    // Converted once for all pages, which keeps this work out of the per-page cost.
    for (int i = 0; i < 40; ++i)
        texts[i] = cp1252::FromUtf8(kLabels[i].utf8);

    // The pictures are added once, after the document is started and before any page; the pages
    // then refer to them by name. This is how 2,000 pages share one copy of the photo.
    TPdfDoc doc;
    doc.StartDocument();
    AddPicture(doc, folder, kPhoto);
    if (!big)
        AddPicture(doc, folder, kStrip);
    for (int p = 1; p <= pages; ++p) {
        doc.AddPage();
        DrawPage(*doc.GetCanvas(), texts, p, pages, !big);
    }
    // No fsync, as the peer does not sync either: this measures the writer.
    TPdfFileStream file(out);
    doc.SaveToStream(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Both the mode and the count are checked before anything is opened; wrong usage returns 2,
    // while an Exception during the run returns 1.
    if (argc < 4 || (std::strcmp(argv[1], "sheet") != 0 && std::strcmp(argv[1], "big") != 0)) {
        std::fprintf(stderr, "usage: %s sheet|big OUT.pdf IMAGE_DIR [PAGES]\n", argv[0]);
        return 2;
    }
    const bool big = std::strcmp(argv[1], "big") == 0;
    // PAGES counts for "big" only: "sheet" is one page whatever follows.
    const int pages = !big ? 1 : argc > 4 ? std::atoi(argv[4]) : 2000;
    try {
        return Run(big, argv[2], argv[3], pages);
    } catch (const Exception& e) {
        // Messages are held in Windows-1252 and are converted so that accents read correctly on a
        // UTF-8 terminal.
        std::fprintf(stderr, "%s\n", cp1252::ToUtf8(e.Message()).c_str());
        return 1;
    }
}
