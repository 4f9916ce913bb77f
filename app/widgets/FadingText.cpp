/*
 * Cycles through a list of lines on a single-shot timer that is started again after each Tick with
 * the interval the new state asks for. Tick advances the step and the line indexes, and paintEvent
 * derives both opacities from them.
 */
#include "app/widgets/FadingText.h"

#include <QPainter>

TFadingText::TFadingText(const QStringList& lines, QWidget* parent) : QWidget(parent), lines_(lines)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        Tick();
        if (!lines_.isEmpty())
            timer_.start(NextIntervalMs());
    });
    if (!lines_.isEmpty())
        timer_.start(kStartDelayMs);
}

QString TFadingText::CurrentLine() const
{
    return current_ < 0 ? QString() : lines_.at(current_);
}

QString TFadingText::PreviousLine() const
{
    return previous_ < 0 ? QString() : lines_.at(previous_);
}

int TFadingText::NextIntervalMs() const
{
    if (current_ < 0)
        return kStartDelayMs;
    return step_ < kSteps ? kStepMs : kHoldMs;
}

void TFadingText::Tick()
{
    if (lines_.isEmpty())
        return;
    // The first Tick comes here too, as step_ starts at kSteps: current_ goes from -1 to 0 and
    // previous_ stays -1, so the first line fades in over nothing. After the last line the modulo
    // returns to 0.
    if (step_ >= kSteps) {
        // The shown line starts giving way to the next one.
        previous_ = current_;
        current_ = (current_ + 1) % lines_.size();
        step_ = 1;
    } else {
        ++step_;
    }
    update();
}

void TFadingText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // At step 1 of 25 the old line is drawn at 0.96 and the new one at 0.04.
    const double in = static_cast<double>(step_) / kSteps;
    if (in < 1.0 && previous_ >= 0) {
        p.setOpacity(1.0 - in);
        p.drawText(rect(), flags, PreviousLine());
    }
    if (current_ >= 0) {
        p.setOpacity(in);
        p.drawText(rect(), flags, CurrentLine());
    }
}
