#pragma once
// The floating-point spin field of the measured values: a flat field that
// takes no typing, with up and down buttons. A step starts from the current
// text and stays within the field's range; leaving the field brings a value
// outside the range to the nearer limit. The field is reached by clicking
// or with Tab. One click or arrow key makes one step; PageUp and
// PageDown make ten, a wheel notch one (only in the field that has the
// focus, so that scrolling past a field changes nothing), and a button or
// arrow key held for more than a second makes larger ones. A held key
// steps on a timer of the field's own, not on the keyboard's repetitions,
// so that it stops at once when the key is let go however many
// repetitions are still waiting. The owner gives the range and step; the
// stepping itself is the assessment library's.

#include <functional>
#include <utility>

#include <QString>
#include <QTimer>
#include <QWidget>

#include "app/widgets/SpinSteps.h"
#include "platform/FormatSettings.h"

class QAbstractButton;
class QLineEdit;

class TFloatSpinEdit : public QWidget {
    Q_OBJECT
public:
    // `fs` is not owned and must outlive the field.
    TFloatSpinEdit(const FormatSettings& fs, const spin::TSpinRange& range, QWidget* parent);

    QString Text() const;
    void SetText(const QString& text);
    // The value of the text as a step reads it (an unreadable text is the
    // lowest value), and a value set as a step would show it.
    double Value() const;
    void SetValue(double value);
    const spin::TSpinRange& Range() const { return range_; }

    // One step up (+1) or down (-1), as a button click or an arrow key.
    void Step(int direction);
    // Several steps at once (negative: down), within the range.
    void StepBy(int steps);

    // The clock that times a held button or key, in milliseconds; tests
    // give one of their own.
    using TClock = std::function<long long()>;
    void SetClock(TClock clock) { clock_ = std::move(clock); }

    // Called for each refused key (typing, backspace, paste, cut).
    void SetOnBeep(std::function<void()> beep) { onBeep_ = std::move(beep); }

    // One repetition of a held button or key: the step grows with the time
    // it has been held. True while an arrow key is held.
    void HeldStep(int direction);
    bool KeyHeld() const { return holdTimer_.isActive(); }

    QLineEdit* Editor() const { return edit_; }

signals:
    // The text has changed: a step, a limit on leaving, or SetText.
    void TextChanged();

public:
    QAbstractButton* UpButton() const { return up_; }
    QAbstractButton* DownButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The wheel over the text part or a button turns this field.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSpinLineEdit;
    friend class TSpinButton;
    void Refuse();
    void Leave();
    // A button or arrow key went down (not a repetition).
    void StartHold();
    // An arrow key went down / was let go (or the field lost the focus).
    void PressKey(int direction);
    void ReleaseKey();

    const FormatSettings& fs_;
    spin::TSpinRange range_;
    QLineEdit* edit_;        // owned by this widget
    QAbstractButton* up_;    // owned by this widget
    QAbstractButton* down_;  // owned by this widget
    std::function<void()> onBeep_;
    TClock clock_;
    long long heldSince_ = 0;
    QTimer holdTimer_;
    int heldDirection_ = 0;
    int wheelDelta_ = 0;  // wheel turn not yet a whole notch
};
