#pragma once
// Lines shown one after the other without end: each is held, then the next
// one cross-fades in over the old one in small steps.

#include <QStringList>
#include <QTimer>
#include <QWidget>

class TFadingText : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 5;  // before the first line fades in
    static constexpr int kHoldMs = 1250;     // a line fully shown
    static constexpr int kStepMs = 30;       // between two fading steps
    static constexpr int kSteps = 25;        // of 4 percent each

    // Starts running at once, shown or not.
    TFadingText(const QStringList& lines, QWidget* parent);

    // The line coming in (or shown), the one going out, and how far the
    // fade has gone (0..kSteps; kSteps when the line is fully shown).
    QString CurrentLine() const;
    QString PreviousLine() const;
    int FadeStep() const { return step_; }
    // How long until the next change.
    int NextIntervalMs() const;

    // One change: the next fading step, or the start of the next line's
    // fade after the hold. The timer calls it; tests may call it directly.
    void Tick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_;
    int current_ = -1;  // -1 before the first line
    int previous_ = -1;
    int step_ = kSteps;  // the empty start counts as fully shown
    QTimer timer_;
};
