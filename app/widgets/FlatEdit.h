#pragma once
// The flat single-line field: a one-pixel border around a plain face. It can
// turn every letter into a capital as it comes in, and a read-only field
// keeps its face colour also when it has the focus.

#include <QColor>
#include <QLineEdit>

// The border of every flat field.
inline const QColor kFlatBorder(122, 61, 0);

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
