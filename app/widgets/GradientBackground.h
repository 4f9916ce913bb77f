#pragma once
// The windows' background: a left-to-right gradient drawn as 256 vertical
// stripes, with an optional white rounded frame over it, darker plates
// under texts that must stand out from it, and the window's fixed pictures
// over all of them.

#include <future>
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

    // A rounded plate over the gradient, which it darkens by `shade` (0.35:
    // to 65 % of its brightness), corner radius `radius`.
    void AddShade(const QRect& where, double shade, double radius);

    // An SVG picture drawn over the background, at `where` in the widget,
    // as a TImage there would draw it (pictures in the order given). That
    // TImage is then told that the background shows it (TImage::SetShownBelow).
    void AddPicture(const QString& resource, const QRect& where);

    // Starts painting the background on a thread of its own, for the size
    // and screen the widget has now, so that its first paint finds it done
    // (or waits for it). Any later change paints it anew on the spot.
    void PaintAhead();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TPicture {
        QString Resource;
        QRect Where;
    };
    struct TShade {
        QRect Where;
        double Shade = 0, Radius = 0;
    };
    // What is drawn, copied to the thread that paints it.
    struct TArtwork {
        QColor From, To;
        int FrameWidth = 0, CornerW = 0, CornerH = 0;
        QRect FrameArea;
        std::vector<TShade> Shades;
        std::vector<TPicture> Pictures;
    };
    // The background, its frame and pictures at `size`, for a screen of
    // `ratio` device pixels per pixel. Needs nothing of the widget: any
    // thread may call it.
    static QImage Paint(const TArtwork& art, QSize size, qreal ratio);
    void Changed();

    TArtwork art_;
    QImage picture_;                  // the last one painted
    std::future<QImage> paintAhead_;  // PaintAhead's, until the first paint takes it
};
