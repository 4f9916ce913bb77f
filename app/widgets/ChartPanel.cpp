#include "app/widgets/ChartPanel.h"

#include <QMouseEvent>
#include <QPainter>

TChartPanel::TChartPanel(int cornerW, int cornerH, QWidget* parent)
    : QWidget(parent), cornerW_(cornerW), cornerH_(cornerH)
{
}

void TChartPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), cornerW_ / 2.0, cornerH_ / 2.0);
}

void TChartPanel::mousePressEvent(QMouseEvent* event)
{
    // The panel is not the window's background: pressing on it does not
    // move the window.
    event->accept();
}
