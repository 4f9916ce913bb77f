// valorix-sheet --graphique vectoriel end to end: the sheet whose chart is
// drawn in PDF paths and text, as real PDF readers see it, against the
// sheet with the chart picture.
#include <algorithm>
#include <cmath>
#include <utility>

#include <QImage>
#include <QProcessEnvironment>

#include "SheetCheck.h"

using namespace sheettest;

namespace {

// Runs the valorix-sheet program and then ordinary PDF command-line tools on what it wrote, and
// judges the result by exit status, text, fonts, images and pixels. Panel turns four values into
// options and Sheet runs the program with them. For the drawing itself, ChartRendering rasterises
// the chart area, Compare measures two such rasters and Alike applies the limits. Tests that run
// the program do so in a temporary folder of their own, so no file passes from one test to
// another.
const QString kTool = QStringLiteral(VALORIX_SHEET);

ToolResult Sheet(const QStringList& arguments, const QString& folder)
{
    return Run(kTool, arguments, folder, Reproducible());
}

// The values are CT, HDL, TG and ApoB in that order, split at single spaces: "2,15 0,45 1,25 0,95"
// becomes --ct 2,15 --hdl 0,45 --tg 1,25 --apob 0,95. With fewer than four the indexing below runs
// off the list, and a doubled space would shift the values by one. The examination date is fixed
// so that two sheets of one panel carry the same text.
QStringList Panel(const QString& values)
{
    const QStringList v = values.split(u' ');
    return {QStringLiteral("--ct"),     v[0],
            QStringLiteral("--hdl"),    v[1],
            QStringLiteral("--tg"),     v[2],
            QStringLiteral("--apob"),   v[3],
            QStringLiteral("--examen"), QStringLiteral("15/12/2025")};
}

// The chart's place on the page (points, y down): the picture fitted to
// 446 x 329 at (243, 281), seen a little wider.
constexpr int kChartLeft = 238, kChartTop = 276, kChartWidth = 456, kChartHeight = 339;
// At 48 dpi a point is 2/3 of a pixel, so the 456 x 339 area becomes 304 x 226 pixels and the
// one-pixel tolerance of Compare is worth 1.5 points. The limits in Alike were measured at this
// resolution and have to be measured again if it changes.
constexpr int kDpi = 48;

// The chart's part of the first page rendered by pdftoppm at kDpi.
QImage ChartRendering(const QString& pdf, const QString& folder)
{
    // The raster is named after the PDF, so image.pdf and vectoriel.pdf can be rendered into one
    // folder without overwriting each other. With -singlefile, pdftoppm renders one page and adds
    // .ppm to this stem without a page number.
    const QString stem = QDir(folder).filePath(QFileInfo(pdf).completeBaseName());
    const ToolResult r = Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi),
                                                          QStringLiteral("-singlefile"), pdf, stem});
    // A failed run gives a null image, which the main test checks for before it compares.
    if (r.Status != 0)
        return {};
    const QImage page(stem + QStringLiteral(".ppm"));
    // PDF lengths are in points, 72 to the inch. The crop starts at pixel (158, 184): 238 x 2/3 is
    // 158.67, cut to 158, and 276 x 2/3 is 184.
    const double scale = kDpi / 72.0;
    return page
        .copy(static_cast<int>(kChartLeft * scale), static_cast<int>(kChartTop * scale),
              static_cast<int>(kChartWidth * scale), static_cast<int>(kChartHeight * scale))
        .convertToFormat(QImage::Format_RGB32);
}

// How far apart two renderings are, each pixel matched with the nearest in
// colour among its neighbours in the other one (a line or a letter edge
// one pixel off is no difference), both ways.
struct Difference {
    double Mean = 0;      // mean of those distances, 0..255
    double FarShare = 0;  // share of pixels farther than 64 from all their neighbours
};

// Both images must have the same size, since coordinates from one are used to read the other. Both
// directions are needed: a thin line present only in b is missed when starting from a, because
// each white pixel of a still finds a white neighbour in b, but starting from b its dark pixels
// find nothing similar.
Difference Compare(const QImage& a, const QImage& b)
{
    // The distance is the largest difference in one channel, not a sum: (200,30,30) against
    // (200,90,40) gives 60.
    const auto distance = [](QRgb p, QRgb q) {
        return std::max(
            {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    };
    Difference d;
    long far = 0, count = 0;
    double sum = 0;
    // The loops leave out a border of one pixel so that the 3 x 3 neighbourhood stays inside the
    // image.
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (int y = 1; y + 1 < from->height(); ++y)
            for (int x = 1; x + 1 < from->width(); ++x) {
                // 255 is the largest distance possible, so the first neighbour looked at can only
                // keep or lower it.
                int nearest = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        nearest = std::min(nearest, distance(from->pixel(x, y), to->pixel(x + dx, y + dy)));
                sum += nearest;
                // A distance of exactly 64 does not count as far.
                far += nearest > 64 ? 1 : 0;
                ++count;
            }
    // The sums cover both directions, so each result is an average over the two passes.
    d.Mean = sum / static_cast<double>(count);
    d.FarShare = static_cast<double>(far) / static_cast<double>(count);
    return d;
}

// The same chart, seen at kDpi: JPEG noise and letters rasterised by two
// different engines stay well below this (means of 3 to 3.5, 0.8 % far);
// one bar a fifth taller already goes beyond it (12, 6 %).
bool Alike(const Difference& d)
{
    // Both limits must hold. The mean reacts to a slight change spread over the chart, the share
    // to a strong change in a small part of it that the mean would dilute.
    return d.Mean < 6 && d.FarShare < 0.02;
}

// The rows of the images pdfimages lists on the first page.
QStringList ImageRows(const QString& pdf)
{
    // A row starts with the page number, then the image number and the type. Asking for page 1 and
    // the type "image" leaves out the header, the images of later pages and rows of another type
    // such as smask.
    return Matching(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).Out,
                    QStringLiteral("^\\s+1\\s+\\d+\\s+image"));
}

}  // namespace

class VectorChartTest : public QObject {
    Q_OBJECT

private slots:
    void theChartInVectorsIsThePictureDrawnSharp_data()
    {
        // The expected marks follow from the panel: VLDL is TG / 5 and LDL is CT - HDL - VLDL. For
        // "normal", 1,25 / 5 gives 0,25.
        QTest::addColumn<QString>("values");
        QTest::addColumn<QStringList>("texts");  // the title and the value marks
        QTest::newRow("normal") << QStringLiteral("2,15 0,45 1,25 0,95")
                                << QStringList{QStringLiteral("Bilan lipidique normal"),
                                               QStringLiteral("2,15"), QStringLiteral("0,45"),
                                               QStringLiteral("0,25")};
        // LDL is 3,20 - 0,35 - 0,56 = 2,29. CT is expected as "3,2", because the marks drop a
        // trailing zero.
        QTest::newRow("a red bar") << QStringLiteral("3,20 0,35 2,80 1,60")
                                   << QStringList{Utf8("Hyperlipidémie mixte"), QStringLiteral("3,2"),
                                                  QStringLiteral("2,29")};
        // LDL comes out negative here: 1,00 - 0,95 - 0,60 = -0,55, so its bar has to go below the
        // axis and its mark needs the sign.
        QTest::newRow("a bar below zero") << QStringLiteral("1,00 0,95 3,00 0,50")
                                          << QStringList{Utf8("Hypertriglycéridémie modérée"),
                                                         QStringLiteral("-0,55"), QStringLiteral("0,6")};
        QTest::newRow("the largest values") << QStringLiteral("9,99 0,09 9,99 9,99")
                                            << QStringList{QStringLiteral("9,99"), QStringLiteral("9,16")};
    }

    // Makes two sheets from one panel that differ only in --graphique, then goes from the file's
    // structure to its text and last to its pixels. The earlier checks name a fault precisely,
    // while the pixel comparison can only say that something differs.
    void theChartInVectorsIsThePictureDrawnSharp()
    {
        QFETCH(QString, values);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString picture = dir.filePath(QStringLiteral("image.pdf"));
        const QString vectors = dir.filePath(QStringLiteral("vectoriel.pdf"));
        QCOMPARE(Sheet(Panel(values) + QStringList{QStringLiteral("-o"), picture}, dir.path()).Status, 0);
        const ToolResult r =
            Sheet(Panel(values) + QStringList{QStringLiteral("-o"), vectors, QStringLiteral("--graphique"),
                                              QStringLiteral("vectoriel")},
                  dir.path());
        QCOMPARE(r.Status, 0);
        // On success standard output holds the path of the sheet and a newline, nothing more.
        QCOMPARE(r.Out, vectors + u'\n');

        const ToolResult check = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), vectors});
        QCOMPARE(check.Status, 0);
        // The exit status alone is not relied on: the report must also be free of warnings and the
        // error stream empty.
        QVERIFY2(!check.Out.contains(QStringLiteral("WARNING")) && check.Err.isEmpty(),
                 qPrintable(check.Out + check.Err));

        // Its blends are shadings, which need PDF 1.3; the picture's sheet stays 1.2.
        QCOMPARE(
            Matching(Run(QStringLiteral("pdfinfo"), {vectors}).Out, QStringLiteral("^PDF version:\\s+1\\.3$"))
                .size(),
            1);
        QCOMPARE(
            Matching(Run(QStringLiteral("pdfinfo"), {picture}).Out, QStringLiteral("^PDF version:\\s+1\\.2$"))
                .size(),
            1);

        // The side banner is the only image left; the chart's fonts are the
        // sheet's own two.
        const QStringList images = ImageRows(vectors);
        // QCOMPARE leaves the function when it fails, so images[0] below is not reached with an
        // empty list.
        QCOMPARE(images.size(), 1);
        // The size in pixels, 140 x 1044, shows that the remaining image is the banner and not the
        // chart.
        QVERIFY2(images[0].contains(QRegularExpression(QStringLiteral("image\\s+140\\s+1044\\s"))),
                 qPrintable(images[0]));
        // The sheet with the picture holds two images, which also shows that ImageRows does
        // recognise the chart when it is one.
        QCOMPARE(ImageRows(picture).size(), 2);
        const ToolResult fonts = Run(QStringLiteral("pdffonts"), {vectors});
        // The two counts work together: two names start with Helvetica, and two fonts in all are
        // Type 1, so a third one under another name would show in the second count.
        QCOMPARE(Matching(fonts.Out, QStringLiteral("^Helvetica")).size(), 2);
        QCOMPARE(Matching(fonts.Out, QStringLiteral("Type 1")).size(), 2);

        // The chart's text is text: the title, the five bar labels, the marks.
        const ToolResult text =
            Run(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), vectors, QStringLiteral("-")});
        QCOMPARE(text.Status, 0);
        QStringList words = texts;
        words << QStringLiteral("CT") << QStringLiteral("HDL") << QStringLiteral("TG")
              << QStringLiteral("VLDL") << QStringLiteral("LDL");
        const QStringList lines = text.Out.split(u'\n');
        // Each word must be a whole line of the text. A search within the text would find "LDL"
        // inside "VLDL" and miss a lost label.
        for (const QString& word : words)
            QVERIFY2(lines.contains(word), qPrintable(word + QStringLiteral(" in\n") + text.Out));
        // The rest of the sheet is unchanged.
        for (const QString& caption : FixedCaptions())
            QVERIFY2(text.Out.contains(caption), qPrintable(caption));

        // Rendered, the two charts agree but for the edges of lines and
        // letters and the picture's JPEG noise.
        const QImage a = ChartRendering(picture, dir.path());
        const QImage b = ChartRendering(vectors, dir.path());
        QVERIFY(!a.isNull() && !b.isNull());
        const Difference d = Compare(a, b);
        QVERIFY2(Alike(d), qPrintable(QStringLiteral("mean %1, far %2").arg(d.Mean).arg(d.FarShare)));
    }

    // TG goes from 1,25 to 1,65, which makes its bar about a third taller and moves VLDL from 0,25
    // to 0,33 and LDL from 1,45 to 1,37. It holds the limits of Alike down: loosened too far, they
    // would accept this pair as well.
    void anotherChartIsToldApart()
    {
        // The comparison above sees a wrong chart: other values, same look.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString picture = dir.filePath(QStringLiteral("image.pdf"));
        const QString vectors = dir.filePath(QStringLiteral("vectoriel.pdf"));
        QCOMPARE(
            Sheet(Panel(QStringLiteral("2,15 0,45 1,25 0,95")) + QStringList{QStringLiteral("-o"), picture},
                  dir.path())
                .Status,
            0);
        QCOMPARE(Sheet(Panel(QStringLiteral("2,15 0,45 1,65 0,95")) +
                           QStringList{QStringLiteral("-o"), vectors, QStringLiteral("--graphique"),
                                       QStringLiteral("vectoriel")},
                       dir.path())
                     .Status,
                 0);
        const Difference d =
            Compare(ChartRendering(picture, dir.path()), ChartRendering(vectors, dir.path()));
        QVERIFY2(!Alike(d), qPrintable(QStringLiteral("mean %1, far %2").arg(d.Mean).arg(d.FarShare)));
    }

    void imageIsTheDefaultSheetByteForByte()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString byDefault = dir.filePath(QStringLiteral("a.pdf"));
        const QString asked = dir.filePath(QStringLiteral("b.pdf"));
        const QStringList panel = Panel(QStringLiteral("2,15 0,45 1,25 0,95"));
        QCOMPARE(Sheet(panel + QStringList{QStringLiteral("-o"), byDefault}, dir.path()).Status, 0);
        QCOMPARE(Sheet(panel + QStringList{QStringLiteral("-o"), asked, QStringLiteral("--graphique"),
                                           QStringLiteral("image")},
                       dir.path())
                     .Status,
                 0);
        const QByteArray first = ReadAll(byDefault);
        QVERIFY(!first.isEmpty());
        QCOMPARE(ReadAll(asked), first);
    }

    void theArchivalSheetDrawsItsChartWithItsEmbeddedFonts()
    {
        // PDF/A wants every font embedded: the chart's labels use the
        // archival sheet's fonts like the rest of it, and keep its version.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("archive.pdf"));
        QCOMPARE(Sheet(Panel(QStringLiteral("2,15 0,45 1,25 0,95")) +
                           QStringList{QStringLiteral("-o"), pdf, QStringLiteral("--pdfa"),
                                       QStringLiteral("--graphique"), QStringLiteral("vectoriel")},
                       dir.path())
                     .Status,
                 0);
        QCOMPARE(Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).Status, 0);
        // The one image is the banner: --pdfa must not bring the chart back as a picture.
        QCOMPARE(ImageRows(pdf).size(), 1);
        const QString fonts = Run(QStringLiteral("pdffonts"), {pdf}).Out;
        QCOMPARE(Matching(fonts, QStringLiteral("^Helvetica")).size(), 0);
        // The three "yes" are the columns of pdffonts for embedded, subset and Unicode map. One
        // font row with all three is enough for this check.
        QVERIFY2(!Matching(fonts, QStringLiteral("\\syes\\s+yes\\s+yes\\s")).isEmpty(), qPrintable(fonts));
        QVERIFY(ReadAll(pdf).startsWith("%PDF-1.7"));
        const QStringList lines =
            Run(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
                .Out.split(u'\n');
        for (const char* word : {"Bilan lipidique normal", "CT", "HDL", "TG", "VLDL", "LDL", "2,15", "0,25"})
            QVERIFY2(lines.contains(QLatin1String(word)), word);
    }

    // Runs the two panels of the "normal" and "a red bar" rows above through a CSV file, so their
    // titles are already known.
    void theBatchDrawsEveryChartInVectors()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")),
                         "nom;ct;hdl;tg;apob\nUN;2,15;0,45;1,25;0,95\nDEUX;3,20;0,35;2,80;1,60\n"));
        const ToolResult r =
            Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"), QStringLiteral("--dossier"),
                   QStringLiteral("out"), QStringLiteral("--graphique"), QStringLiteral("vectoriel"),
                   QStringLiteral("--taches"), QStringLiteral("2")},
                  dir.path());
        QCOMPARE(r.Status, 0);
        const QStringList files =
            QDir(dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.pdf")});
        // Without this count, an empty output folder would let the loop below pass without
        // checking anything.
        QCOMPARE(files.size(), 2);
        for (const QString& file : files) {
            const QString pdf = dir.filePath(QStringLiteral("out/") + file);
            QCOMPARE(Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).Status, 0);
            QCOMPARE(ImageRows(pdf).size(), 1);
            const QStringList lines =
                Run(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
                    .Out.split(u'\n');
            // The output file's name starts with the nom column, which tells which panel it holds:
            // UN is the normal one, DEUX the mixed one.
            QVERIFY2(lines.contains(file.startsWith(QStringLiteral("UN"))
                                        ? QStringLiteral("Bilan lipidique normal")
                                        : Utf8("Hyperlipidémie mixte")),
                     qPrintable(lines.join(u'\n')));
        }
    }

    void refusedValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList panel = Panel(QStringLiteral("2,15 0,45 1,25 0,95"));
        const QStringList batch{QStringLiteral("--lot"), QStringLiteral("bilans.csv")};
        QTest::newRow("unknown kind")
            << panel + QStringList{QStringLiteral("--graphique"), QStringLiteral("svg")}
            << Utf8("--graphique : « svg » n'est ni « image » ni « vectoriel ».");
        QTest::newRow("case matters")
            << panel + QStringList{QStringLiteral("--graphique"), QStringLiteral("Image")}
            << Utf8("--graphique : « Image » n'est ni « image » ni « vectoriel ».");
        // A regular expression ending in $ also matches before a final newline, so a check written
        // that way would let this value through. The message quotes the value as given, with its
        // line break.
        QTest::newRow("a newline after it")
            << panel + QStringList{QStringLiteral("--graphique"), QStringLiteral("vectoriel\n")}
            << Utf8("--graphique : « vectoriel\n » n'est ni « image » ni « vectoriel ».");
        // The option comes last, so no argument is left to serve as its value.
        QTest::newRow("no value") << panel + QStringList{QStringLiteral("--graphique")}
                                  << Utf8("l'option --graphique demande une valeur.");
        // Repeating the option is refused even when both values are valid and equal.
        QTest::newRow("twice") << panel + QStringList{QStringLiteral("--graphique"), QStringLiteral("image"),
                                                      QStringLiteral("--graphique"), QStringLiteral("image")}
                               << Utf8("l'option --graphique est donnée deux fois.");
        QTest::newRow("batch, unknown kind")
            << batch + QStringList{QStringLiteral("--graphique"), QStringLiteral("jpeg")}
            << Utf8("--graphique : « jpeg » n'est ni « image » ni « vectoriel ».");
    }

    void refusedValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is valid, so that a batch row fails because of its option and not because of
        // its input.
        QVERIFY(
            WriteAll(dir.filePath(QStringLiteral("bilans.csv")), "ct;hdl;tg;apob\n2,15;0,45;1,25;0,95\n"));
        const ToolResult r = Sheet(arguments, dir.path());
        QCOMPARE(r.Status, 2);
        // Including the newline makes the message complete to its end, while further lines may
        // follow it.
        QVERIFY2(r.Err.startsWith(QStringLiteral("valorix-sheet : ") + message + u'\n'), qPrintable(r.Err));
        // A refusal must come before anything is written, so the folder holds no PDF.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}), QStringList());
    }
};

QTEST_GUILESS_MAIN(VectorChartTest)
#include "VectorChartTest.moc"
