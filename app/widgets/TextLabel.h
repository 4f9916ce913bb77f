#pragma once
// The plain text labels of the windows: Arial at a size in pixels, one colour,
// no reaction to the mouse.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Arial at `pixels` pixels.
QFont ArialPixels(int pixels, bool bold = false);

// A label owned by `parent`; a width of 0 sizes it to its text.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                  const QRect& geometry, Qt::Alignment align);
