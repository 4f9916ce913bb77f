#pragma once
// A picture from the resources (SVG drawn at the widget's size, or a
// bitmap). A plain picture lets mouse presses through to its window, so the
// window can be dragged by it; a command picture shows the hand pointer,
// takes the focus with Tab and reports a click, Enter or the space bar.

#include <memory>

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QSvgRenderer;

// The ring around a command that has the focus: dark on the orange
// background, where white showed at only 2,5:1.
inline const QColor kCommandFocusRing(64, 32, 0);

class TImage : public QWidget {
    Q_OBJECT
public:
    TImage(const QString& resource, QWidget* parent);
    ~TImage() override;

    // Turns the picture into a command: hand pointer, a place in the Tab
    // order, clicked() on a click and on Enter or the space bar.
    void SetCommand(bool command);
    bool IsCommand() const { return command_; }
    // Runs the command as a click does (the accessible "Press" action).
    void Press();

    // The key that runs the command from anywhere in its window ("Ctrl+N"),
    // as its tooltip and assistive technology tell it; the window handles
    // the key itself.
    const QString& ShortcutText() const { return shortcut_; }
    void SetShortcutText(const QString& shortcut) { shortcut_ = shortcut; }

    // The picture lies `margin` pixels inside the widget, leaving room for
    // the focus ring around it.
    void SetFocusMargin(int margin);

    // The window's background draws this picture (TGradientBackground::
    // AddPicture): the widget then paints nothing but its focus ring, and
    // reads its SVG only if told to paint it again.
    void SetShownBelow(bool below);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Enter and the space bar are taken on the press and acted on at the
    // release: a tooltip or dialog that the command shows would otherwise
    // get the release of its own key.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString resource_;
    std::unique_ptr<QSvgRenderer> svg_;  // read at the first paint
    QPixmap bitmap_;
    QString shortcut_;
    int margin_ = 0;
    bool command_ = false;
    bool pressed_ = false;
    bool keyDown_ = false;
    bool shownBelow_ = false;
};
