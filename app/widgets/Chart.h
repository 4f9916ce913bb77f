#pragma once
// The result chart on screen: it owns its chart model and draws it with the
// shared chart painter. It takes no mouse input of its own (no zoom, no
// panning, no clicks); a right-click reaches the window's context menu.

#include <QWidget>

#include "assessment/ResultChart.h"
#include "platform/FormatSettings.h"

class TChart : public QWidget {
    Q_OBJECT
public:
    // `fs` is not owned and must outlive the chart.
    TChart(const FormatSettings& fs, QWidget* parent);

    ResultChart& Chart() { return chart_; }
    const ResultChart& Chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const FormatSettings& fs_;
    ResultChart chart_;
};
