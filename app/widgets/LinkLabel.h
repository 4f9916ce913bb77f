#pragma once
// A web or mail link: plain text that, under the mouse pointer, is
// underlined and recoloured and shows the hand pointer; a click hands its
// address to whoever listens (the window opens it with the desktop).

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

signals:
    void activated(const QUrl& url);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHot(bool hot);

    QUrl url_;
    QColor color_;
    bool hot_ = false;
};
