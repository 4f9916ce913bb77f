#include "app/widgets/Chart.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/sheet/ChartPainter.h"

TChart::TChart(const FormatSettings& fs, QWidget* parent) : QWidget(parent), fs_(fs) {}

void TChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintChart(p, QRectF(rect()), chart_, fs_);
}

void TChart::mousePressEvent(QMouseEvent* event)
{
    // Swallowed: the chart is not the window's background to drag by.
    event->accept();
}
