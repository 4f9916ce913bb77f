#include "app/Services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/sheet/ScreenFonts.h"
#include "app/widgets/HelpViewer.h"

std::unique_ptr<QMessageBox> CreateConfirmationDialog(QWidget* owner, const QString& text,
                                                      TModalResult preferred)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(QStringLiteral("Confirmation"));
    box->setIcon(QMessageBox::Question);
    box->setText(text);
    QPushButton* yes = box->addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box->setDefaultButton(preferred == mrNo ? no : yes);
    box->setEscapeButton(no);
    return box;
}

namespace {

void ShowBox(QMessageBox::Icon icon, QWidget* owner, const QString& title, const QString& text)
{
    // A refusal quotes the character it refuses: shown, not as a box.
    AddSystemFontsFor(text);
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace

Services DesktopServices(THelpSystem& help)
{
    Services s;
    s.AskConfirmation = [](QWidget* owner, const QString& text, TModalResult preferred) {
        auto box = CreateConfirmationDialog(owner, text, preferred);
        box->exec();
        return box->buttonRole(box->clickedButton()) == QMessageBox::YesRole ? mrYes : mrNo;
    };
    s.Beep = [] { QApplication::beep(); };
    s.ShowMessage = [](QWidget* owner, const QString& title, const QString& text) {
        ShowBox(QMessageBox::Information, owner, title, text);
    };
    s.ShowError = [](QWidget* owner, const QString& title, const QString& text) {
        ShowBox(QMessageBox::Critical, owner, title, text);
    };
    s.RunSaveDialog = [](QFileDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    s.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.HelpIndex = [&help](const QString& file) { help.ShowIndex(file); };
    s.HelpContext = [&help](const QString& file, int context) { help.ShowContext(file, context); };
    s.CloseHelp = [&help] { help.CloseAll(); };
    s.Terminate = [] { QApplication::quit(); };
    return s;
}
