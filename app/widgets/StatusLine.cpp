#include "app/widgets/StatusLine.h"

#include <algorithm>

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

#include "app/widgets/TextLabel.h"

TStatusLine::TStatusLine(QWidget* parent) : QLabel(parent)
{
    setFont(ArialPixels(11));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 232));
    setPalette(pal);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(4);
    confirming_.setSingleShot(true);
    connect(&confirming_, &QTimer::timeout, this, &TStatusLine::Refresh);
    hide();
}

void TStatusLine::SetLasting(const QString& text)
{
    lasting_ = text;
    if (!confirming_.isActive())
        Refresh();
}

void TStatusLine::Confirm(const QString& text, const QString& detail, int ms)
{
    confirming_.start(ms);
    setText(text);
    setAccessibleName(text);
    setAccessibleDescription(detail);
    show();
    // Screen readers say an alert when it comes, wherever the focus is.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void TStatusLine::EndConfirmation()
{
    confirming_.stop();
    Refresh();
}

void TStatusLine::Refresh()
{
    setText(lasting_);
    setAccessibleName(lasting_);
    setAccessibleDescription(QString());
    setVisible(!lasting_.isEmpty());
}

void TStatusLine::paintEvent(QPaintEvent* event)
{
    {
        // The plate: the background at 65 % of its brightness, as under the
        // commands' captions, as wide as the text.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 89));
        const int width =
            std::min(QFontMetrics(font()).horizontalAdvance(text()) + 2 * indent(), this->width());
        p.drawRoundedRect(QRectF(0, 0, width, height()), 4, 4);
    }
    QLabel::paintEvent(event);
}
