// Where a dragged window goes: the taskbar and screen snapping rules.
#include "AppTest.h"
#include "app/widgets/DraggableWindow.h"

class SnappingTest : public QObject {
    Q_OBJECT

private slots:
    void taskbarIsWhatTheAvailableAreaLeavesOut_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("taskbar");
        const QRect screen(0, 0, 1280, 800);
        QTest::newRow("bottom") << QRect(0, 0, 1280, 760) << QRect(0, 760, 1280, 40);
        QTest::newRow("top") << QRect(0, 30, 1280, 770) << QRect(0, 0, 1280, 30);
        QTest::newRow("left") << QRect(48, 0, 1232, 800) << QRect(0, 0, 48, 800);
        QTest::newRow("right") << QRect(0, 0, 1200, 800) << QRect(1200, 0, 80, 800);
        QTest::newRow("none") << screen << QRect();
    }
    void taskbarIsWhatTheAvailableAreaLeavesOut()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, taskbar);
        QCOMPARE(TaskbarRect(QRect(0, 0, 1280, 800), available), taskbar);
    }

    // A 704 x 529 window on a 1280 x 800 screen, at the proposed place.
    void snapping_data()
    {
        QTest::addColumn<QRect>("taskbar");
        QTest::addColumn<QPoint>("proposed");
        QTest::addColumn<QPoint>("result");
        const QRect none;
        const QRect bottom(0, 760, 1280, 40);  // bottom band: top edge at 760
        const QRect top(0, 0, 1280, 30);       // top band: bottom edge at 30
        const QRect left(0, 0, 48, 800);       // left band: right edge at 48
        const QRect right(1200, 0, 80, 800);   // right band: left edge at 1200

        // The screen edges, 10 pixels of attraction, and never beyond.
        QTest::newRow("free") << none << QPoint(300, 100) << QPoint(300, 100);
        QTest::newRow("left 7 -> 0") << none << QPoint(7, 100) << QPoint(0, 100);
        QTest::newRow("left 9 -> 0") << none << QPoint(9, 100) << QPoint(0, 100);
        QTest::newRow("left 10 stays") << none << QPoint(10, 100) << QPoint(10, 100);
        QTest::newRow("left beyond -> 0") << none << QPoint(-50, 100) << QPoint(0, 100);
        QTest::newRow("top 3 -> 0") << none << QPoint(300, 3) << QPoint(300, 0);
        QTest::newRow("right 5 short -> edge") << none << QPoint(1280 - 704 - 5, 100) << QPoint(576, 100);
        QTest::newRow("right 10 short stays") << none << QPoint(1280 - 704 - 10, 100) << QPoint(566, 100);
        QTest::newRow("right beyond -> edge") << none << QPoint(900, 100) << QPoint(576, 100);
        QTest::newRow("bottom 4 short -> edge") << none << QPoint(300, 800 - 529 - 4) << QPoint(300, 271);
        QTest::newRow("bottom beyond -> edge") << none << QPoint(300, 600) << QPoint(300, 271);
        QTest::newRow("corner") << none << QPoint(-20, 700) << QPoint(0, 271);

        // The taskbar: the window's bottom onto a bottom taskbar's top edge.
        QTest::newRow("bottom bar, 6 above") << bottom << QPoint(300, 760 - 529 - 6) << QPoint(300, 231);
        QTest::newRow("bottom bar, 8 into") << bottom << QPoint(300, 760 - 529 + 8) << QPoint(300, 231);
        QTest::newRow("bottom bar, 10 away") << bottom << QPoint(300, 760 - 529 - 10) << QPoint(300, 221);
        // Its top onto a top taskbar's bottom edge.
        QTest::newRow("top bar, 5 below") << top << QPoint(300, 35) << QPoint(300, 30);
        QTest::newRow("top bar, 4 into") << top << QPoint(300, 26) << QPoint(300, 30);
        QTest::newRow("top bar, 12 below") << top << QPoint(300, 42) << QPoint(300, 42);
        // Its left side onto a left taskbar's right edge, its right side onto a right one's left edge.
        QTest::newRow("left bar, 7 off") << left << QPoint(55, 100) << QPoint(48, 100);
        QTest::newRow("left bar, into") << left << QPoint(40, 100) << QPoint(48, 100);
        QTest::newRow("right bar, 9 short") << right << QPoint(1200 - 704 - 9, 100) << QPoint(496, 100);
        QTest::newRow("right bar, 3 into") << right << QPoint(1200 - 704 + 3, 100) << QPoint(496, 100);
        // Far into the taskbar nothing draws it; the screen still holds the window.
        QTest::newRow("deep in bottom bar") << bottom << QPoint(300, 260) << QPoint(300, 260);
        // Then the screen: a bar along the left edge does not keep the window off x 0.
        QTest::newRow("bottom bar, left 5") << bottom << QPoint(5, 100) << QPoint(0, 100);
    }
    void snapping()
    {
        QFETCH(QRect, taskbar);
        QFETCH(QPoint, proposed);
        QFETCH(QPoint, result);
        const QRect screen(0, 0, 1280, 800);
        QCOMPARE(SnapWindowPosition(QRect(proposed, QSize(704, 529)), taskbar, screen), result);
    }

    void secondScreenHasItsOwnEdges()
    {
        const QRect screen(1280, 0, 1920, 1080);
        QCOMPARE(SnapWindowPosition(QRect(1285, 500, 704, 529), QRect(), screen), QPoint(1280, 500));
        QCOMPARE(SnapWindowPosition(QRect(2490, 548, 704, 529), QRect(), screen), QPoint(2496, 551));
    }
};

VALORIX_APP_TEST_MAIN(SnappingTest)
#include "SnappingTest.moc"
