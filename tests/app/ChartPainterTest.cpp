// The result chart's drawing: where the bars, marks and labels go at the
// screen size and at the report's, and what reaches the pixels.
#include <QImage>
#include <QPainter>

#include "AppTest.h"
#include "app/sheet/ChartPainter.h"
#include "assessment/Calculation.h"
#include "assessment/LipidPanel.h"
#include "platform/Cp1252.h"

namespace {

// The test values are typed and expected with a decimal comma, so parsing, layout and painting
// must all be handed these same settings.
const FormatSettings& French()
{
    return DefaultFormatSettings();
}

// Takes field texts, as typed, in the order CT, HDL, TG, APOB and runs them through the real
// Calculate, so the chart holds computed bars. The panel is filled on the way and dropped.
ResultChart Calculated(const char* ct, const char* hdl, const char* tg, const char* apoB)
{
    LipidFieldTexts texts;
    texts.CT = ct;
    texts.HDL = hdl;
    texts.TG = tg;
    texts.APOB = apoB;
    LipidPanel panel;
    ResultChart chart;
    Calculate(texts, panel, chart, French());
    return chart;
}

// Paints the chart on magenta, so a pixel that still has that colour was never painted. An empty
// area, the default, means the whole image. To look up pixels by geometry, a test must give
// LayoutChart the same rectangle that is painted here.
QImage Render(const ResultChart& chart, QSize size, QRect area = QRect())
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    PaintChart(p, QRectF(area.isEmpty() ? QRect(QPoint(), size) : area), chart, French());
    // Painting has to end before the image is handed out, because the painter itself lives until
    // the function is left.
    p.end();
    return image;
}

// Compares red, green and blue one by one and ignores alpha; a single channel beyond the tolerance
// is enough to fail.
bool Near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Dark pixels (text) inside a rectangle of the image.
int DarkPixels(const QImage& image, const QRectF& r)
{
    int n = 0;
    // Grows the rectangle to whole pixels, then clips it, since pixel() must not be asked for a
    // point outside the image. QRect's bottom and right are inclusive, hence the <= in the loops.
    const QRect box = r.toAlignedRect().intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    // Dark means a grey value below 100: the magenta fill (127) and the orange bars (151) don't
    // count, but the red 185, 0, 0 (63) does, so a rectangle over a red bar would count as text.
    return n;
}

}  // namespace

// Qt Test runs each private slot as a test, except that one ending in _data supplies the rows for
// the slot of the same name. The tests check the numbers from LayoutChart, the pixels from
// PaintChart, or both.
class ChartPainterTest : public QObject {
    Q_OBJECT

private slots:
    void barsMarksAndLabelsAtBothSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("screen") << QSize(329, 280);
        QTest::newRow("report") << QSize(457, 337);
    }
    void barsMarksAndLabelsAtBothSizes()
    {
        QFETCH(QSize, size);
        const ResultChart chart = Calculated("2,15", "0,45", "1,25", "0,95");
        const QRectF area(QPointF(0, 0), QSizeF(size));
        const ChartGeometry g = LayoutChart(chart, area, French());
        QCOMPARE(g.Bars.size(), std::size_t{5});
        QVERIFY(g.Depth > 0);
        QVERIFY(area.contains(g.BackWall.translated(0, 0)));
        // Each bar owns a fifth of the front wall. Bar 2, for example, is centred at 2.5 fifths,
        // the middle of the wall.
        const double category = g.Front.width() / 5;
        // Only the first three are typed in. VLDL is 1,25 / 5 = 0,25 and LDL is 2,15 - 0,45 - 0,25
        // = 1,45.
        const QStringList marks{"2,15", "0,45", "1,25", "0,25", "1,45"};
        const QStringList labels{"CT", "HDL", "TG", "VLDL", "LDL"};
        const double values[] = {2.15, 0.45, 1.25, 0.25, 1.45};
        for (int i = 0; i < 5; ++i) {
            const ChartBarGeometry& bar = g.Bars[static_cast<std::size_t>(i)];
            QCOMPARE(bar.MarkText, marks[i]);
            QCOMPARE(bar.LabelText, labels[i]);
            QCOMPARE(bar.Color, QColor(255, 128, 0));
            // 75 percent of the category, centred in it; standing on the zero line.
            QVERIFY(qAbs(bar.Front.width() - 0.75 * category) < 1e-9);
            QVERIFY(qAbs(bar.Front.center().x() - (g.Front.left() + (i + 0.5) * category)) < 1e-9);
            // Y grows downwards, so a positive bar has its bottom on the zero line and its top
            // above it.
            QVERIFY(qAbs(bar.Front.bottom() - g.ZeroY) < 1e-9);
            // Heights in proportion to the values.
            QVERIFY(qAbs(bar.Front.height() / g.Bars[0].Front.height() - values[i] / 2.15) < 1e-9);
            // The mark 20 pixels above the bar's top, taken half-way into the depth.
            QVERIFY(qAbs(bar.Mark.bottom() - (bar.Front.top() - g.Depth / 2 - 20)) < 1e-9);
            QVERIFY(bar.Mark.top() >= g.BackWall.top());
            QVERIFY(bar.Label.top() > g.Front.bottom());
            QVERIFY(area.contains(bar.Mark) && area.contains(bar.Label));
        }
        QVERIFY(g.Title.bottom() < g.BackWall.top());
    }

    // Qt Test finds rows by slot name, so this forwards to the other test's rows to run at the
    // same two sizes.
    void tallestMarkStaysClearOfTheWallTop_data() { barsMarksAndLabelsAtBothSizes_data(); }
    void tallestMarkStaysClearOfTheWallTop()
    {
        // The value scale leaves room above the tallest mark: between the
        // wall's top edge and the mark's box the wall shows plain white.
        QFETCH(QSize, size);
        const ResultChart chart = Calculated("2,15", "0,45", "1,25", "0,95");
        const ChartGeometry g = LayoutChart(chart, QRectF(QPointF(0, 0), QSizeF(size)), French());
        const QRectF mark = g.Bars[0].Mark;
        const QImage image = Render(chart, size);
        const int wallTop = qRound(g.BackWall.top());
        const int markTop = qFloor(mark.top());
        QVERIFY2(markTop - wallTop >= 8, qPrintable(QStringLiteral("gap %1").arg(markTop - wallTop)));
        // Starts two rows below the wall's top and stops short of the mark, keeping the edges of
        // both out of the exact white comparison. The columns are rounded inwards to stay within
        // the mark's width.
        for (int y = wallTop + 2; y < markTop - 1; ++y)
            for (int x = qCeil(mark.left()); x < qFloor(mark.right()); ++x)
                QVERIFY2(image.pixelColor(x, y) == QColor(Qt::white),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void marksUseTheGroupedTwoDecimalFormat()
    {
        const ResultChart chart = Calculated("2,00", "0,40", "4,00", "1,00");
        const ChartGeometry g = LayoutChart(chart, QRectF(0, 0, 329, 280), French());
        // Trailing zeros are dropped: 2,00 is marked "2", not "2,00".
        QCOMPARE(g.Bars[0].MarkText, QStringLiteral("2"));
        QCOMPARE(g.Bars[2].MarkText, QStringLiteral("4"));
        // Plain subtraction would give 2,00 - 0,40 - 4,00 / 5 = 0,8, so this mark also shows which
        // estimate the chart took.
        QCOMPARE(g.Bars[4].MarkText, QStringLiteral("0,81"));  // Planella, 0.80868
        QCOMPARE(g.Bars[2].Color, QColor(185, 0, 0));
    }

    void negativeBarHangsBelowTheZeroLine()
    {
        const ResultChart chart = Calculated("0,09", "9,99", "9,99", "0,09");
        const ChartGeometry g = LayoutChart(chart, QRectF(0, 0, 329, 280), French());
        const ChartBarGeometry& ldl = g.Bars[4];
        // Subtracting HDL and TG / 5 from CT would give about -11,9; the expected mark comes from
        // a different estimate.
        QCOMPARE(ldl.MarkText, QStringLiteral("-1,42"));
        // A negative bar is the mirror case: its top lies on the zero line and its height stays
        // positive, so the rectangle is never inverted.
        QVERIFY(qAbs(ldl.Front.top() - g.ZeroY) < 1e-9);
        QVERIFY(ldl.Front.height() > 0);
        QVERIFY(ldl.Mark.top() > ldl.Front.bottom() - g.Depth / 2);
        // The mark under the bar must still fit on the front wall; the small allowance only
        // absorbs rounding.
        QVERIFY(ldl.Mark.bottom() <= g.Front.bottom() + 1e-9);
    }

    void zeroBarsAfterResetShowTheirTopsAndMarks()
    {
        PatientIdentity id;
        LipidFieldTexts texts = StartFieldTexts(French());
        LipidPanel panel;
        ResultChart chart;
        // Calculating first gives Reset a chart that has already been through a calculation, not a
        // fresh one.
        Calculate(texts, panel, chart, French());
        Reset(id, texts, panel, chart, French());
        const QSize size(457, 337);
        const ChartGeometry g = LayoutChart(chart, QRectF(0, 0, 457, 337), French());
        for (const ChartBarGeometry& bar : g.Bars) {
            // QCOMPARE's fuzzy comparison leaves no slack around 0.0, so the height must be
            // exactly zero.
            QCOMPARE(bar.Front.height(), 0.0);
            QCOMPARE(bar.MarkText, QStringLiteral("0"));
        }
        const QImage image = Render(chart, size);
        // The flat top of each zero bar, seen half-way into the depth.
        for (std::size_t i = 0; i < 5; ++i) {
            const ChartBarGeometry& bar = g.Bars[i];
            // The depth runs right and up, so half of it is added to x and taken from y. With no
            // height, the front's centre already lies on the zero line.
            const QPoint top = (bar.Front.center() + QPointF(g.Depth / 2, -g.Depth / 2)).toPoint();
            QVERIFY2(Near(image.pixelColor(top), i == 4 ? QColor(185, 0, 0) : QColor(255, 128, 0), 8),
                     qPrintable(QStringLiteral("bar %1").arg(i)));
        }
        // No verdict: nothing written in the title band.
        QCOMPARE(DarkPixels(image, g.Title), 0);
    }

    void paintsTheLookIntoAnyRectangle()
    {
        const ResultChart chart = Calculated("2,15", "0,45", "1,25", "0,95");
        const QRect area(40, 30, 457, 337);
        // The image is larger than the area on all sides: the area ends at x = 496 of 540 and y =
        // 366 of 400, which leaves magenta margins to check.
        const QImage image = Render(chart, QSize(540, 400), area);
        // Nothing outside the rectangle, a white background inside.
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::magenta));
        QCOMPARE(image.pixelColor(area.right() + 3, area.center().y()), QColor(Qt::magenta));
        QCOMPARE(image.pixelColor(area.left() + 2, area.bottom() - 2), QColor(Qt::white));
        // Laid out in the offset rectangle, so the geometry is already in image coordinates.
        const ChartGeometry g = LayoutChart(chart, QRectF(area), French());
        QVERIFY(DarkPixels(image, g.Title) > 50);  // "Bilan lipidique normal"
        // Bars in the point colour, marks on light yellow.
        const ChartBarGeometry& ct = g.Bars[0];
        // The middle of the bar may stray much further from the point colour than its lower left
        // corner, checked next with a tolerance of 8.
        QVERIFY(Near(image.pixelColor(ct.Front.center().toPoint()), QColor(255, 128, 0), 60));
        QVERIFY(Near(image.pixelColor((ct.Front.bottomLeft() + QPointF(2, -2)).toPoint()),
                     QColor(255, 128, 0), 8));
        // Two pixels in from the corner, to read the mark's background and not its outline.
        QCOMPARE(image.pixelColor(ct.Mark.topLeft().toPoint() + QPoint(2, 2)), QColor(255, 255, 183));
        QVERIFY(DarkPixels(image, ct.Mark) > 5 && DarkPixels(image, ct.Label) > 5);
    }

    void copiesDrawTheirOwnLook()
    {
        // A copy whose title and labels were recoloured draws with its settings.
        ResultChart chart = Calculated("2,15", "0,45", "1,25", "0,95");
        ResultChart copy;
        ResultChart::CopyChart(chart, copy);
        // Changed after copying and only in the copy, so blue in the title can only come from the
        // copy's own Look.
        copy.Look.TitleColor = RGB(0, 0, 255);
        const QImage image = Render(copy, QSize(457, 337));
        const ChartGeometry g = LayoutChart(copy, QRectF(0, 0, 457, 337), French());
        int blue = 0;
        const QRect title = g.Title.toAlignedRect();
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Low red tells blue text from the white background and the magenta fill, whose
                // blue is just as high. Paler pixels at the letters' edges are not counted.
                blue += c.blue() > 200 && c.red() < 60;
            }
        QVERIFY(blue > 50);
    }
};

// Creates the application object before the tests run; Qt needs one to draw text, even into an
// image.
VALORIX_APP_TEST_MAIN(ChartPainterTest)
#include "ChartPainterTest.moc"
