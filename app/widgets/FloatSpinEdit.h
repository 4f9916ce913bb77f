#pragma once
// The floating-point spin field of the measured values: a flat field that
// takes no typing, with up and down buttons. A step starts from the current
// text and stays within the field's range; leaving the field brings a value
// outside the range to the nearer limit. The field is reached by clicking,
// never with Tab. The owner gives the range and step; the stepping itself is
// the assessment library's.

#include <functional>

#include <QString>
#include <QWidget>

#include "assessment/LipidPanel.h"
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

    // One step up (+1) or down (-1), as a button click or an arrow key.
    void Step(int direction);

    // Called for each refused key (typing, backspace, paste, cut).
    void SetOnBeep(std::function<void()> beep) { onBeep_ = std::move(beep); }

    QLineEdit* Editor() const { return edit_; }
    QAbstractButton* UpButton() const { return up_; }
    QAbstractButton* DownButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TSpinLineEdit;
    void Refuse();
    void Leave();

    const FormatSettings& fs_;
    spin::TSpinRange range_;
    QLineEdit* edit_;          // owned by this widget
    QAbstractButton* up_;      // owned by this widget
    QAbstractButton* down_;    // owned by this widget
    std::function<void()> onBeep_;
};
