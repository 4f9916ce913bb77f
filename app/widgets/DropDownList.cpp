#include "app/widgets/DropDownList.h"

#include <QPainter>
#include <QPainterPath>

#include "app/widgets/FlatEdit.h"

namespace {

constexpr int kArrowWidth = 14;

}  // namespace

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

QString TDropDownList::Text() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void TDropDownList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    const QRect button(r.right() - kArrowWidth + 1, r.top(), kArrowWidth, r.height());
    p.fillRect(button, QColor(255, 236, 214));
    p.setPen(kFlatBorder);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawLine(button.topLeft(), button.bottomLeft());
    if (hasFocus()) {
        // The flat fields' mark, two pixels inside the border.
        p.setPen(QPen(kFocusMark, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(r).adjusted(2, 2, -kArrowWidth - 1, -2));
    }
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(r.adjusted(4, 0, -kArrowWidth - 2, 0), Qt::AlignVCenter | Qt::AlignLeft, Text());

    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(button).center();
    QPainterPath arrow;
    arrow.moveTo(c.x() - 3.5, c.y() - 1.5);
    arrow.lineTo(c.x() + 3.5, c.y() - 1.5);
    arrow.lineTo(c.x(), c.y() + 2.5);
    arrow.closeSubpath();
    p.fillPath(arrow, kFlatBorder);
}
