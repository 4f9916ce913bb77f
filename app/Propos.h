#pragma once
// The About box: banner, the author's credit and credentials, two links.
// Made once, right after the main window's first frame, and shown again by
// every "A propos"; a click (left or right) anywhere but on a link, Escape
// or Enter closes it.

#include <QDialog>
#include <QStringList>

#include "app/Services.h"

class TFadingText;
class TLinkLabel;

// The author's credentials, shown one at a time by the fading text.
QStringList AuthorCredentials();

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // `services` is not owned and must outlive the box.
    explicit TAboutForm(Services& services);

    // Centres the box over `owner`, which it then stays above.
    void CenterOver(QWidget& owner);
    // Shows the box modally; returns when it closes.
    int ShowModal();

    // Every activation: no border, and the rounded shape from the current
    // client size.
    void FormActivate();
    // The empty context menu's opening: closes the box.
    void PopupMenu1Popup();

    TFadingText* FadingText;  // owned by the box, like every component
    TLinkLabel* LinkWeb;
    TLinkLabel* LinkMail;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Services& services_;
    QWidget* owner_ = nullptr;
};
