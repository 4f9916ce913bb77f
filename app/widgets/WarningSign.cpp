#include "app/widgets/WarningSign.h"

#include <QToolTip>

TWarningSign::TWarningSign(QWidget* parent) : TImage(QStringLiteral(":/images/warning.svg"), parent)
{
    SetCommand(true);
    connect(this, &TImage::clicked, this, &TWarningSign::ShowToolTip);
}

void TWarningSign::ShowToolTip()
{
    if (toolTip().isEmpty())
        return;
    // The point is in the sign's own coordinates, 2 pixels below its bottom edge, and showText
    // expects screen coordinates.
    QToolTip::showText(mapToGlobal(QPoint(0, height() + 2)), toolTip(), this);
}
