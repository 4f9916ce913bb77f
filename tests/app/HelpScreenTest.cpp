// The help window on a small screen: an 800 x 600 virtual screen whose
// window frames take room, as a window manager's do.
#include <QFile>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "AppTest.h"
#include "app/widgets/HelpViewer.h"

class HelpScreenTest : public QObject {
    Q_OBJECT

private:
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The whole window, frame included, within the screen's free area;
    // the window system may take a moment to move a shown window.
    static void ExpectInside(const THelpViewer& viewer)
    {
        QTRY_VERIFY2(Area().contains(viewer.frameGeometry()),
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                    .arg(viewer.frameGeometry().x())
                                    .arg(viewer.frameGeometry().y())
                                    .arg(viewer.frameGeometry().width())
                                    .arg(viewer.frameGeometry().height())));
        QVERIFY(viewer.frameGeometry() != viewer.geometry());  // the frame is counted
    }

private slots:
    void fitsAndStaysUsableOnA800x600Screen()
    {
        QCOMPARE(Area().size(), QSize(800, 600));
        THelpSystem help;
        help.ShowIndex(QStringLiteral("valorix.chm"));
        THelpViewer* viewer = help.Viewer(QStringLiteral("valorix.chm"));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        ExpectInside(*viewer);
        // Still a list beside a page wide enough to read.
        QVERIFY(viewer->width() >= 780 && viewer->height() >= 500);
        QVERIFY(viewer->Browser()->width() >= 500);
        QVERIFY(viewer->findChild<QSplitter*>()->widget(0)->width() >= 120);

        // Moved half off the screen and made too big, it comes back on F1.
        viewer->move(500, 400);
        viewer->resize(900, 700);
        help.ShowContext(QStringLiteral("valorix.chm"), 0);
        ExpectInside(*viewer);
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("saisie.html"));
        // A place inside the screen is kept.
        viewer->resize(600, 400);
        viewer->move(40, 30);
        QTRY_COMPARE(viewer->frameGeometry().topLeft(), QPoint(40, 30));
        help.ShowIndex(QStringLiteral("valorix.chm"));
        QCOMPARE(viewer->frameGeometry().topLeft(), QPoint(40, 30));
        QCOMPARE(viewer->size(), QSize(600, 400));
        help.CloseAll();
    }
};

// The virtual screen is given to the offscreen platform before the
// application starts.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(R"({"windowFrameMargins": true,
                   "screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    TApplication app(argc, argv);
    HelpScreenTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "HelpScreenTest.moc"
