#pragma once
// A web or mail link: plain text that, under the mouse pointer or with the
// focus, is underlined and recoloured and shows the hand pointer; a click,
// or Enter or the space bar while it has the focus, hands its address to
// whoever listens (the window opens it with the desktop). Tab reaches it;
// the focus draws a thin ring in its colour around it.

#include <QColor>
#include <QLabel>
#include <QUrl>

// The colour of a link under the pointer.
inline const QColor kLinkHover(255, 255, 128);

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, const QUrl& url, const QColor& color, QWidget* parent);

    const QUrl& Url() const { return url_; }
    bool IsHot() const { return hot_; }
    // Opens the link as a click does (the accessible "Press" action).
    void Activate() { emit activated(url_); }

signals:
    void activated(const QUrl& url);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetHot(bool hot);

    QUrl url_;
    QColor color_;
    bool hot_ = false;
    bool hovered_ = false;
};
