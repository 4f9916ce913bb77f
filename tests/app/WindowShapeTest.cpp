// The windows' gradient stripes and rounded regions, and the pictures the
// background draws.
#include <QImage>
#include <QPainter>

#include "AppTest.h"
#include "app/widgets/GradientBackground.h"
#include "app/widgets/Image.h"
#include "app/widgets/WindowRegion.h"

class WindowShapeTest : public QObject {
    Q_OBJECT

private slots:
    void stripesCoverTheWidthWith256Colours()
    {
        const auto stripes = GradientStripes(704, QColor(136, 68, 0), QColor(255, 128, 0));
        QCOMPARE(stripes.size(), std::size_t{256});
        QCOMPARE(stripes.front().Left, 0);
        QCOMPARE(stripes.back().Right, 704);
        for (std::size_t i = 1; i < stripes.size(); ++i)
            QCOMPARE(stripes[i].Left, stripes[i - 1].Right);
        QCOMPARE(stripes.front().Color, QColor(136, 68, 0));
        QCOMPARE(stripes.back().Color, QColor(255, 128, 0));
        // Stripe 2 runs from round(5.5) to round(8.25); its red is 136 + round(2*119/255).
        QCOMPARE(stripes[2].Left, 6);
        QCOMPARE(stripes[2].Right, 8);
        QCOMPARE(stripes[2].Color, QColor(137, 68, 0));
        // Stripe 128: 136 + round(128*119/255) = 196, 68 + round(128*60/255) = 98.
        QCOMPARE(stripes[128].Color, QColor(196, 98, 0));
        QCOMPARE(stripes[128].Left, 352);
        // The About box runs the other way.
        const auto back = GradientStripes(404, QColor(255, 128, 0), QColor(136, 68, 0));
        QCOMPARE(back.front().Color, QColor(255, 128, 0));
        QCOMPARE(back.back().Color, QColor(136, 68, 0));
        QCOMPARE(back.back().Right, 404);
    }

    void roundedRegionLeavesTheCornersOut()
    {
        const QRegion main = RoundRectRegion(2, 2, 704, 529, 125, 125);
        QCOMPARE(main.boundingRect(), QRect(2, 2, 702, 527));
        QVERIFY(!main.contains(QPoint(1, 300)));  // left of the shape
        QVERIFY(!main.contains(QPoint(300, 1)));
        QVERIFY(main.contains(QPoint(2, 300)));  // straight edges reach the bounds
        QVERIFY(main.contains(QPoint(703, 300)));
        QVERIFY(!main.contains(QPoint(704, 300)));  // right and bottom edges excluded
        QVERIFY(main.contains(QPoint(300, 528)));
        QVERIFY(!main.contains(QPoint(300, 529)));
        for (QPoint corner : {QPoint(3, 3), QPoint(702, 3), QPoint(3, 527), QPoint(702, 527)})
            QVERIFY(!main.contains(corner));
        // The corner arc: radius 62.5 around (64.5, 64.5) from the shape's corner.
        QVERIFY(main.contains(QPoint(2 + 19, 2 + 19)));
        QVERIFY(!main.contains(QPoint(2 + 17, 2 + 17)));
        // Symmetric: mirrored points agree.
        for (int y = 2; y < 80; ++y)
            for (int x = 2; x < 80; ++x) {
                const bool in = main.contains(QPoint(x, y));
                QCOMPARE(main.contains(QPoint(705 - x, y)), in);
                QCOMPARE(main.contains(QPoint(x, 530 - y)), in);
            }

        const QRegion about = RoundRectRegion(1, 1, 404, 239, 58, 54);
        QCOMPARE(about.boundingRect(), QRect(1, 1, 403, 238));
        QVERIFY(!about.contains(QPoint(2, 2)));
        QVERIFY(about.contains(QPoint(200, 1)));
        QVERIFY(about.contains(QPoint(1, 120)));
        QVERIFY(RoundRectRegion(0, 0, 0, 10, 4, 4).isEmpty());
        QCOMPARE(RoundRectRegion(0, 0, 10, 10, 0, 0), QRegion(0, 0, 10, 10));
    }

    void backgroundPaintsTheStripesAndTheFrame()
    {
        QWidget window;
        window.resize(704, 529);
        auto* background = new TGradientBackground(QColor(136, 68, 0), QColor(255, 128, 0), &window);
        background->SetFrame(3, 132, 132, QRect(2, 2, 702, 527));
        QCOMPARE(background->geometry(), window.rect());
        QVERIFY(background->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QImage image = background->grab().toImage();
        QCOMPARE(image.pixelColor(352, 300), QColor(196, 98, 0));
        QCOMPARE(image.pixelColor(100, 300),
                 GradientStripes(704, QColor(136, 68, 0), QColor(255, 128, 0))[36].Color);
        // Three white columns inside the shape on each side, then the gradient.
        for (int x : {2, 3, 4, 701, 702, 703})
            QCOMPARE(image.pixelColor(x, 300), QColor(Qt::white));
        QVERIFY(image.pixelColor(5, 300) != QColor(Qt::white));
        QVERIFY(image.pixelColor(700, 300) != QColor(Qt::white));
        for (int y : {2, 3, 4, 526, 527, 528})
            QCOMPARE(image.pixelColor(352, y), QColor(Qt::white));
    }

    // A picture drawn by the background must look exactly as its own widget
    // draws it (anti-aliased edges over the gradient and the frame included),
    // whether the background was painted ahead or not, and once more after
    // a change of size made the painted image stale.
    void picturesOnTheBackgroundLookAsTheirOwnWidgetsDrawThem_data()
    {
        QTest::addColumn<bool>("ahead");
        QTest::addColumn<bool>("resized");
        QTest::newRow("painted at the first paint") << false << false;
        QTest::newRow("painted ahead") << true << false;
        QTest::newRow("painted ahead, then resized") << true << true;
    }

    void picturesOnTheBackgroundLookAsTheirOwnWidgetsDrawThem()
    {
        QFETCH(bool, ahead);
        QFETCH(bool, resized);
        struct TPlaced {
            const char* Resource;
            QRect Where;
        };
        // The sphere lies over the frame's corner.
        const TPlaced pictures[] = {{":/images/banner.svg", QRect(12, 14, 151, 27)},
                                    {":/images/sphere.svg", QRect(160, 2, 70, 70)},
                                    {":/images/persons.svg", QRect(41, 55, 20, 20)},
                                    {":/images/export.svg", QRect(71, 49, 32, 32)}};
        const auto make = [&](QWidget& window, bool below) {
            window.resize(240, 90);
            auto* background = new TGradientBackground(QColor(136, 68, 0), QColor(255, 128, 0), &window);
            background->SetFrame(3, 60, 60);
            for (const TPlaced& p : pictures) {
                auto* image = new TImage(QLatin1String(p.Resource), &window);
                image->setGeometry(p.Where);
                if (below) {
                    background->AddPicture(QLatin1String(p.Resource), p.Where);
                    image->SetShownBelow(true);
                }
            }
            if (below && ahead)
                background->PaintAhead();
            if (resized)
                window.resize(250, 90);
        };
        QWidget own, below;
        make(own, false);
        make(below, true);
        const QImage expected = own.grab().toImage();
        const QImage drawn = below.grab().toImage();
        QCOMPARE(drawn.size(), expected.size());
        QCOMPARE(drawn, expected);
        // And the pictures are there: the sphere's middle is no stripe.
        QWidget plain;
        plain.resize(below.size());
        (new TGradientBackground(QColor(136, 68, 0), QColor(255, 128, 0), &plain))->SetFrame(3, 60, 60);
        QVERIFY(drawn.pixelColor(195, 37) != plain.grab().toImage().pixelColor(195, 37));
    }
};

VALORIX_APP_TEST_MAIN(WindowShapeTest)
#include "WindowShapeTest.moc"
