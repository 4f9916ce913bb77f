#pragma once
// The white panel with rounded corners that the result chart sits on.

#include <QWidget>

class TChartPanel : public QWidget {
    Q_OBJECT
public:
    // Corner ellipse `cornerW` x `cornerH` pixels.
    TChartPanel(int cornerW, int cornerH, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cornerW_, cornerH_;
};
