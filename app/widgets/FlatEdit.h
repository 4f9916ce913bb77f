#pragma once
// The flat single-line field: a one-pixel border around a plain face. It can
// turn every letter into a capital as it comes in, and a read-only field
// keeps its face colour also when it has the focus. The field that has the
// focus shows it by a thicker orange border inside its own, so that also a
// field without a caret (read-only, or a spin field) shows where the keys go.

#include <QColor>
#include <QLineEdit>

#include "app/sheet/ChartPainter.h"

// The border of every flat field, and the mark of the focused one.
inline const QColor kFlatBorder(122, 61, 0);
inline const QColor kFocusMark = ToQColor(clOrange);

class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget* parent);

    enum TEditCharCase { ecNormal, ecUpperCase };
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase charCase);

    QColor Face() const { return face_; }
    void SetFace(const QColor& face);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TEditCharCase charCase_ = ecNormal;
    QColor face_ = Qt::white;
};
