/*
 * Makes Arial fonts by pixel size and labels whose font, colour, alignment and place are set at
 * creation.
 */
#include "app/widgets/TextLabel.h"

#include <QFontMetrics>
#include <QLabel>

QFont ArialPixels(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                  const QRect& geometry, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setAlignment(align);
    QRect bounds = geometry;
    // Only the right edge moves: a text measuring 42 pixels gets a label 43 wide from the given
    // left.
    if (bounds.width() <= 0)
        bounds.setWidth(QFontMetrics(font).horizontalAdvance(text) + 1);
    label->setGeometry(bounds);
    return label;
}
