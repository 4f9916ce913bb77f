#pragma once
// The line under the main window's fields: what a laboratory file left
// out, for as long as it holds, and for a few seconds the confirmation of
// a finished export or print, which hides it meanwhile. Its text lies on a
// darker plate, so that the pale letters stand out 4,5:1 from the
// gradient; assistive technology reads it as a status line and is told
// of each confirmation.

#include <QLabel>
#include <QString>
#include <QTimer>

class TStatusLine : public QLabel {
    Q_OBJECT
public:
    explicit TStatusLine(QWidget* parent);

    // The lasting text; empty hides the line (when no confirmation shows).
    void SetLasting(const QString& text);
    const QString& Lasting() const { return lasting_; }
    // Shows `text` for `ms` milliseconds, then the lasting text again;
    // `detail` is what assistive technology reads as its description.
    void Confirm(const QString& text, const QString& detail = QString(), int ms = kConfirmationMs);
    // Ends the confirmation shown now, if any.
    void EndConfirmation();
    // The confirmation shown, empty when none is.
    QString Confirmation() const { return confirming_.isActive() ? text() : QString(); }

    static constexpr int kConfirmationMs = 8000;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();

    QString lasting_;
    QTimer confirming_;
};
