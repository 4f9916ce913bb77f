#include "app/Propos.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

#include "app/widgets/FadingText.h"
#include "app/widgets/GradientBackground.h"
#include "app/widgets/Image.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/WindowRegion.h"

namespace {

constexpr int kClientWidth = 404;
constexpr int kClientHeight = 239;
const QColor kBrown(136, 68, 0);
const QColor kOrange(255, 128, 0);

QLabel* MakeLabel(QWidget* parent, const QString& text, int pixels, bool bold, int x, int y,
                  int width, int height, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    label->setAlignment(align);
    if (width <= 0)
        width = QFontMetrics(f).horizontalAdvance(text) + 1;
    label->setGeometry(x, y, width, height);
    return label;
}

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
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    // The main window's colours in reverse.
    auto* background = new TGradientBackground(kOrange, kBrown, this);
    background->SetFrame(3, 58, 54, QRect(1, 1, width() - 1, height() - 1));

    (new TImage(QStringLiteral(":/images/sphere.svg"), this))->setGeometry(166, 14, 70, 70);
    (new TImage(QStringLiteral(":/images/about-banner.svg"), this))->setGeometry(72, 24, 261, 46);

    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    MakeLabel(this, QStringLiteral("Logiciel développé par le"), 16, true, 55, 88, 289, 22, centre);
    MakeLabel(this, QStringLiteral("Docteur Camille Exemple"), 21, false, 55, 108, 289, 22, centre);
    MakeLabel(this, QStringLiteral("Médecin biologiste"), 16, false, 55, 132, 289, 22, centre);

    FadingText = new TFadingText(AuthorCredentials(), this);
    FadingText->setGeometry(8, 152, 377, 25);
    QPalette pal = FadingText->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    FadingText->setPalette(pal);

    MakeLabel(this, QStringLiteral("Site Web :"), 16, true, 58, 176, 0, 18, left);
    MakeLabel(this, QStringLiteral("E mail :"), 16, true, 72, 198, 0, 18, left);
    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPixelSize(16);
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

void TAboutForm::CenterOver(QWidget& owner)
{
    owner_ = &owner;
    const QRect frame = owner.frameGeometry();
    move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
}

int TAboutForm::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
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

void TAboutForm::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    PopupMenu1Popup();
}

void TAboutForm::keyPressEvent(QKeyEvent* event)
{
    // No key closes the box (not even Escape) and F1 does nothing here.
    event->accept();
}
