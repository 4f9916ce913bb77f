#pragma once
// A picture from the resources (SVG drawn at the widget's size, or a
// bitmap). A plain picture lets mouse presses through to its window, so the
// window can be dragged by it; a command picture shows the hand pointer and
// reports a click.

#include <memory>

#include <QPixmap>
#include <QString>
#include <QWidget>

class QSvgRenderer;

class TImage : public QWidget {
    Q_OBJECT
public:
    TImage(const QString& resource, QWidget* parent);
    ~TImage() override;

    // Turns the picture into a command: hand pointer, clicked() on release.
    void SetCommand(bool command);
    bool IsCommand() const { return command_; }

    // The window's background draws this picture (TGradientBackground::
    // AddPicture): the widget then paints nothing, and reads its SVG only if
    // told to paint it again.
    void SetShownBelow(bool below);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString resource_;
    std::unique_ptr<QSvgRenderer> svg_;  // read at the first paint
    QPixmap bitmap_;
    bool command_ = false;
    bool pressed_ = false;
    bool shownBelow_ = false;
};
