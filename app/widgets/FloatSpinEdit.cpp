#include "app/widgets/FloatSpinEdit.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "app/sheet/AnsiText.h"
#include "app/widgets/FlatEdit.h"

namespace {

constexpr int kButtonWidth = 14;

// Milliseconds since the first call, from one timer shared by all fields. Only differences between
// two readings matter.
long long SteadyMilliseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

// A flat arrow button; it repeats while held, and tells its field when a
// hold begins.
class TSpinButton : public QAbstractButton {
public:
    TSpinButton(bool up, TFloatSpinEdit* owner) : QAbstractButton(owner), up_(up), owner_(owner)
    {
        // A button never takes the focus, so pressing one does not make the text part lose it and
        // run Leave.
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setAutoRepeatDelay(400);
        setAutoRepeatInterval(60);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Recorded before the base class handles the press. The automatic repetitions do not come
        // through this method, so the start time stays that of the real press.
        if (event->button() == Qt::LeftButton)
            owner_->StartHold();
        QAbstractButton::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor face = isDown() ? QColor(255, 214, 170) : QColor(255, 236, 214);
        p.fillRect(rect(), face);
        p.setPen(kFlatBorder);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        QPainterPath arrow;
        // The sign of dy flips the triangle: for up, dy = -2 puts the base 2 below the centre and
        // the tip 2 above it.
        const double dx = 3.5, dy = up_ ? -2.0 : 2.0;
        arrow.moveTo(c.x() - dx, c.y() - dy);
        arrow.lineTo(c.x() + dx, c.y() - dy);
        arrow.lineTo(c.x(), c.y() + dy);
        arrow.closeSubpath();
        p.fillPath(arrow, QColor(122, 61, 0));
    }

private:
    bool up_;
    TFloatSpinEdit* owner_;
};

// The text part: read-only for every kind of editing, steps on the arrow
// keys and beeps on a refused key.
class TSpinLineEdit : public TFlatEdit {
public:
    TSpinLineEdit(TFloatSpinEdit* owner) : TFlatEdit(owner), owner_(owner)
    {
        setReadOnly(true);
        setAcceptDrops(false);
        // Tab reaches the text part, so that the keys step it without a mouse.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            // The keyboard's repetitions are left aside: the field's timer
            // repeats while the key is down.
            if (!event->isAutoRepeat())
                owner_->PressKey(event->key() == Qt::Key_Up ? +1 : -1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            owner_->StepBy(event->key() == Qt::Key_PageUp ? spin::kPageSteps : -spin::kPageSteps);
            event->accept();
            return;
        }
        if (IsEditingKey(event)) {
            owner_->Refuse();
            event->accept();
            return;
        }
        TFlatEdit::keyPressEvent(event);
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat())
            owner_->ReleaseKey();
        TFlatEdit::keyReleaseEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        owner_->ReleaseKey();
        TFlatEdit::focusOutEvent(event);
        owner_->Leave();
    }

private:
    static bool IsEditingKey(const QKeyEvent* event)
    {
        // These are tested before the modifiers, because the Ctrl shortcuts among them would
        // otherwise pass as harmless combinations below. Copying is not listed and reaches the
        // base class.
        if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
            event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
            event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
            return true;
        // A key that types something; Ctrl and Alt combinations do not.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QString text = event->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }

    TFloatSpinEdit* owner_;
};

TFloatSpinEdit::TFloatSpinEdit(const FormatSettings& fs, const spin::TSpinRange& range, QWidget* parent)
    : QWidget(parent), fs_(fs), range_(range), clock_(SteadyMilliseconds)
{
    edit_ = new TSpinLineEdit(this);
    up_ = new TSpinButton(true, this);
    down_ = new TSpinButton(false, this);
    // The text part takes the focus, for the keyboard and for assistive
    // technology alike; the field around it is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    for (QWidget* part :
         {static_cast<QWidget*>(edit_), static_cast<QWidget*>(up_), static_cast<QWidget*>(down_)})
        part->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &TFloatSpinEdit::TextChanged);
    // A click and every repetition of a held button.
    connect(up_, &QAbstractButton::clicked, this, [this] { HeldStep(+1); });
    connect(down_, &QAbstractButton::clicked, this, [this] { HeldStep(-1); });
    up_->setAccessibleName(QStringLiteral("Augmenter"));
    down_->setAccessibleName(QStringLiteral("Diminuer"));
    // As the buttons repeat: after 400 ms, then every 60 ms.
    connect(&holdTimer_, &QTimer::timeout, this, [this] {
        holdTimer_.setInterval(60);
        HeldStep(heldDirection_);
    });
}

double TFloatSpinEdit::Value() const
{
    double value = range_.Min;
    if (!TryStrToFloat(ToAnsi(Text()), value, fs_))
        value = range_.Min;
    return value;
}

void TFloatSpinEdit::SetValue(double value)
{
    SetText(FromAnsi(spin::StepBy(spin::Text(value, fs_), 0, range_, fs_)));
}

void TFloatSpinEdit::PressKey(int direction)
{
    StartHold();
    Step(direction);
    heldDirection_ = direction;
    holdTimer_.start(400);
}

void TFloatSpinEdit::ReleaseKey()
{
    holdTimer_.stop();
}

QString TFloatSpinEdit::Text() const
{
    return edit_->text();
}

void TFloatSpinEdit::SetText(const QString& text)
{
    edit_->setText(text);
}

void TFloatSpinEdit::Step(int direction)
{
    SetText(FromAnsi(spin::Step(ToAnsi(Text()), direction, range_, fs_)));
}

void TFloatSpinEdit::StepBy(int steps)
{
    SetText(FromAnsi(spin::StepBy(ToAnsi(Text()), steps, range_, fs_)));
}

void TFloatSpinEdit::StartHold()
{
    heldSince_ = clock_();
}

// The time held so far decides how many steps one repetition makes: if RepeatSteps gives 5 and the
// direction is -1, this calls StepBy(-5).
void TFloatSpinEdit::HeldStep(int direction)
{
    const int steps = spin::RepeatSteps(clock_() - heldSince_);
    if (steps == 1)
        Step(direction);
    else
        StepBy(direction * steps);
}

void TFloatSpinEdit::wheelEvent(QWheelEvent* event)
{
    // Only the field that has the focus turns: the wheel over another one
    // scrolls past it, as over the rest of the window.
    if (!edit_->hasFocus()) {
        wheelDelta_ = 0;
        event->ignore();
        return;
    }
    // A notch is 120; finer wheels and touchpads add up to notches.
    wheelDelta_ += event->angleDelta().y();
    const int notches = wheelDelta_ / 120;
    wheelDelta_ -= notches * 120;
    if (notches != 0)
        StepBy(notches);
    event->accept();
}

bool TFloatSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && edit_->hasFocus()) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFloatSpinEdit::Refuse()
{
    if (onBeep_)
        onBeep_();
}

// Called when the text part loses the focus; the limited text replaces the shown one.
void TFloatSpinEdit::Leave()
{
    SetText(FromAnsi(spin::Limit(ToAnsi(Text()), range_, fs_)));
}

void TFloatSpinEdit::resizeEvent(QResizeEvent*)
{
    // The buttons share their borders with the text part and each other.
    const int w = width(), h = height();
    // Rounded up, so an odd height works too: at 21 the upper button covers rows 0 to 10 and the
    // lower one rows 10 to 20, sharing row 10. At width 100 the text part ends in column 86, where
    // the buttons begin.
    const int half = (h + 1) / 2;
    edit_->setGeometry(0, 0, w - kButtonWidth + 1, h);
    up_->setGeometry(w - kButtonWidth, 0, kButtonWidth, half);
    down_->setGeometry(w - kButtonWidth, half - 1, kButtonWidth, h - half + 1);
}
