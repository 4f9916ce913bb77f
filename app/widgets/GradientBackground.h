#pragma once
// The windows' background: a left-to-right gradient drawn as 256 vertical
// stripes, with an optional white rounded frame over it.

#include <vector>

#include <QColor>
#include <QImage>
#include <QWidget>

struct GradientStripe {
    int Left = 0;   // first column
    int Right = 0;  // one past the last column
    QColor Color;
};

// Stripe i (0..255) runs from round(i*W/256) to round((i+1)*W/256); each
// channel is start + round(i*(end-start)/255).
std::vector<GradientStripe> GradientStripes(int width, const QColor& from, const QColor& to);

class TGradientBackground : public QWidget {
    Q_OBJECT
public:
    // Fills its parent and stays below the parent's other children; mouse
    // input goes through to the window underneath.
    TGradientBackground(const QColor& from, const QColor& to, QWidget* parent);

    // A white rounded outline, `width` pixels wide and wholly inside `area`
    // (the whole widget when empty), corner ellipse `cornerW` x `cornerH`.
    // A width of 0 draws none.
    void SetFrame(int width, int cornerW, int cornerH, const QRect& area = QRect());

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The background and its frame at `size`, for a screen of `ratio`
    // device pixels per pixel.
    QImage Paint(QSize size, qreal ratio) const;
    QImage picture_;  // the last one painted
    QColor from_, to_;
    int frameWidth_ = 0, cornerW_ = 0, cornerH_ = 0;
    QRect frameArea_;
};
