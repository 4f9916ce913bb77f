// Opens the help on the X server of $DISPLAY, under its window manager,
// waits until the manager has framed the window, and checks that the whole
// window, frame included, lies within the screen's free area and takes as
// much of it as its usual size asks. Prints what it saw; exit 0 passed,
// 1 failed. Driven by help-frame.sh (Xvfb 800x600 and openbox).
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QtTest>

#include "app/widgets/HelpViewer.h"

namespace {

QString Describe(const QRect& r)
{
    return QStringLiteral("%1x%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Waits until the window has held the same frame for half a second.
void WaitUntilSettled(const QWidget& window)
{
    QElapsedTimer total, still;
    total.start();
    still.start();
    QRect last = window.frameGeometry();
    while (total.elapsed() < 10000 && still.elapsed() < 500) {
        QTest::qWait(50);
        if (window.frameGeometry() != last || window.frameGeometry() == window.geometry()) {
            last = window.frameGeometry();
            still.restart();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    THelpSystem help;
    help.ShowIndex(QStringLiteral("valorix.chm"));
    THelpViewer* viewer = help.Viewer(QStringLiteral("valorix.chm"));
    if (!viewer || !QTest::qWaitForWindowExposed(viewer)) {
        std::puts("the help window did not show");
        return 1;
    }
    WaitUntilSettled(*viewer);
    const QRect area = viewer->screen()->availableGeometry(), frame = viewer->frameGeometry(),
                inner = viewer->geometry();
    std::printf("area %s, frame %s, client %s\n", qPrintable(Describe(area)), qPrintable(Describe(frame)),
                qPrintable(Describe(inner)));
    if (frame == inner) {
        std::puts("no frame: the window manager did not frame the window");
        return 1;
    }
    if (!area.contains(frame)) {
        std::puts("the window reaches beyond the screen's free area");
        return 1;
    }
    // The usual 820 x 560 unless the area is smaller: then all of it.
    const int extraWidth = frame.width() - inner.width(), extraHeight = frame.height() - inner.height();
    if (inner.width() != std::min(820, area.width() - extraWidth) ||
        inner.height() != std::min(560, area.height() - extraHeight)) {
        std::puts("the window does not take the room there is");
        return 1;
    }
    std::puts("passed");
    return 0;
}
