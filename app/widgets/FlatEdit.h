#pragma once
// The flat single-line field: a one-pixel border around a plain face. It can
// turn every letter into a capital as it comes in, and a read-only field
// keeps its face colour also when it has the focus. The field that has the
// focus shows it by a thicker orange border inside its own, so that also a
// field without a caret (read-only, or a spin field) shows where the keys go.

#include <QColor>
#include <QLineEdit>

#include "app/sheet/ChartPainter.h"

// The border of every flat field, and the mark of the focused one: a dark
// orange that stands out 4,6:1 from the white face (the window's orange
// showed at only 2,5:1).
inline const QColor kFlatBorder(122, 61, 0);
inline const QColor kFocusMark(196, 82, 0);
// The face and border of a field whose text cannot be right.
inline const QColor kWarnedFace(255, 222, 214);
inline const QColor kWarnedBorder = ToQColor(clDarkRed);

class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget* parent);

    enum TEditCharCase { ecNormal, ecUpperCase };
    void SetCharCase(TEditCharCase charCase);

    QColor Face() const { return face_; }
    void SetFace(const QColor& face);

    // A text that cannot be right: a pale red face inside a dark red
    // border, until it is cleared. The text itself is kept. Assistive
    // technology is told the field is invalid (app/widgets/Accessible.h).
    bool Warned() const { return warned_; }
    void SetWarned(bool warned);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor face_ = Qt::white;
    bool warned_ = false;
};
