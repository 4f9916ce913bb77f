#pragma once
// The flat drop-down list: choose one of its items or none; no typing.

#include <QComboBox>

class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit TDropDownList(QWidget* parent);

    // The selected item's text, empty when nothing is selected.
    QString Text() const;
    // -1 selects nothing.
    void SetItemIndex(int index) { setCurrentIndex(index); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
