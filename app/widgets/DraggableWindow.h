#pragma once
// Moving a window that has no title bar: the left button pressed on its
// background (labels and plain pictures pass their presses on to it) drags
// the window, and each new position snaps to the taskbar and the screen.

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

constexpr int kSnapDistance = 10;

// The taskbar: the band of the screen that is not in its available area
// (empty when the whole screen is available).
QRect TaskbarRect(const QRect& screen, const QRect& available);

// Where a window dragged to `window` goes: first its top to the taskbar's
// bottom edge, else its bottom to the taskbar's top edge, and its left side
// to the taskbar's right edge, else its right side to the taskbar's left
// edge, each when within `snap` pixels; then the screen edges, so that the
// window never leaves the screen.
QPoint SnapWindowPosition(const QRect& window, const QRect& taskbar, const QRect& screen,
                          int snap = kSnapDistance);

class TWindowDrag : public QObject {
    Q_OBJECT
public:
    // Watches `window` (not owned; it owns this object).
    explicit TWindowDrag(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool dragging_ = false;
    QPoint pressGlobal_, startPos_;
    QRect taskbar_, screen_;
};
