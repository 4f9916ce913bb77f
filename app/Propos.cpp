#include "app/Propos.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

#include "app/sheet/ChartPainter.h"
#include "app/widgets/FadingText.h"
#include "app/widgets/GradientBackground.h"
#include "app/widgets/Image.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/TextLabel.h"
#include "app/widgets/WindowRegion.h"

namespace {

constexpr int kClientWidth = 404;
constexpr int kClientHeight = 239;

}  // namespace

QStringList AuthorCredentials()
{
    return {
        QStringLiteral("Docteur en médecine, biologiste des hôpitaux"),
        QStringLiteral("Diplôme d'études spécialisées de biologie médicale"),
        QStringLiteral("Ancien assistant des hôpitaux"),
        QStringLiteral("Diplôme universitaire de lipidologie clinique"),
        QStringLiteral("Diplôme universitaire de nutrition humaine"),
        QStringLiteral("Membre d'une société savante d'athérosclérose"),
        QStringLiteral("Formateur en prévention cardiovasculaire"),
        QStringLiteral("Auteur de travaux sur les dyslipidémies"),
        QStringLiteral("Conseiller scientifique en biologie médicale"),
    };
}

TAboutForm::TAboutForm(Services& services)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), services_(services)
{
    setWindowTitle(QStringLiteral("A propos de VALORIX 3.0"));
    setFixedSize(kClientWidth, kClientHeight);
    // The box itself takes the keys (Enter and Escape close it) before Tab
    // goes on to its links.
    setFocusPolicy(Qt::StrongFocus);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    // The main window's colours in reverse.
    auto* background = new TGradientBackground(ToQColor(clOrange), ToQColor(clBrown), this);
    background->SetFrame(3, 58, 54, QRect(1, 1, width() - 1, height() - 1));

    (new TImage(QStringLiteral(":/images/sphere.svg"), this))->setGeometry(166, 14, 70, 70);
    (new TImage(QStringLiteral(":/images/about-banner.svg"), this))->setGeometry(72, 24, 261, 46);

    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const QColor white = Qt::white;
    MakeLabel(this, QStringLiteral("Logiciel développé par le"), ArialPixels(16, true), white,
              QRect(55, 88, 289, 22), centre);
    MakeLabel(this, QStringLiteral("Docteur Camille Exemple"), ArialPixels(21), white,
              QRect(55, 108, 289, 22), centre);
    MakeLabel(this, QStringLiteral("Médecin biologiste"), ArialPixels(16), white, QRect(55, 132, 289, 22),
              centre);

    FadingText = new TFadingText(AuthorCredentials(), this);
    FadingText->setGeometry(8, 152, 377, 25);
    QPalette pal = FadingText->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    FadingText->setPalette(pal);

    MakeLabel(this, QStringLiteral("Site Web :"), ArialPixels(16, true), white, QRect(58, 176, 0, 18), left);
    MakeLabel(this, QStringLiteral("E mail :"), ArialPixels(16, true), white, QRect(72, 198, 0, 18), left);
    const QFont linkFont = ArialPixels(16);
    LinkWeb = new TLinkLabel(QStringLiteral("www.example.org/valorix"),
                             QUrl(QStringLiteral("https://www.example.org/valorix")), Qt::white, this);
    LinkWeb->setFont(linkFont);
    LinkWeb->setGeometry(141, 176, 206, 18);
    LinkMail = new TLinkLabel(QStringLiteral("valorix@example.org"),
                              QUrl(QStringLiteral("mailto:valorix@example.org")), Qt::white, this);
    LinkMail->setFont(linkFont);
    LinkMail->setGeometry(133, 198, 200, 18);
    for (TLinkLabel* link : {LinkWeb, LinkMail})
        connect(link, &TLinkLabel::activated, this, [this](const QUrl& url) {
            if (services_.OpenUrl)
                services_.OpenUrl(url);
        });
}

// Centres on the owner's outer frame, title bar included. For an owner at x 100 and 800 wide, x
// becomes 100 + (800 - 404) / 2 = 298. An owner smaller than the box gives a negative offset, so
// the box juts out evenly. The owner is kept by pointer and must still exist when ShowModal runs.
void TAboutForm::CenterOver(QWidget& owner)
{
    owner_ = &owner;
    const QRect frame = owner.frameGeometry();
    move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
}

int TAboutForm::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    setFocus(Qt::OtherFocusReason);
    if (owner_) {
        winId();
        if (QWindow* window = windowHandle())
            window->setTransientParent(owner_->windowHandle());
    }
    return exec();
}

void TAboutForm::FormActivate()
{
    if (!(windowFlags() & Qt::FramelessWindowHint))
        setWindowFlag(Qt::FramelessWindowHint, true);
    // Cuts the window itself to the rounded shape, so the corners are neither drawn nor clickable.
    setMask(RoundRectRegion(1, 1, width(), height(), 58, 54));
}

void TAboutForm::PopupMenu1Popup()
{
    close();
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// A right-click shows no menu: it closes the box through PopupMenu1Popup.
void TAboutForm::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    PopupMenu1Popup();
}

void TAboutForm::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter close the box, as a click does; F1 and every other
    // key do nothing here.
    event->accept();
    // QDialog's own key handling is not called, so this switch alone decides what a key does.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        break;
    default:
        break;
    }
}

void TAboutForm::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release that closes the box comes here too; the
    // links take their own clicks.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void TAboutForm::mouseReleaseEvent(QMouseEvent* event)
{
    // The button has to come up inside the box: dragging out before letting go leaves it open.
    // Across, x = 403 still counts as inside and x = 404 does not.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    close();
}
