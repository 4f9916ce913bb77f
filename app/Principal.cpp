#include "app/Principal.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include "app/sheet/AnsiText.h"
#include "app/Application.h"
#include "app/Impression.h"
#include "app/Propos.h"
#include "app/SheetExport.h"
#include "app/widgets/Chart.h"
#include "app/widgets/ChartPanel.h"
#include "app/widgets/DraggableWindow.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FlatEdit.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/GradientBackground.h"
#include "app/widgets/Image.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/MaskDateEdit.h"
#include "app/widgets/WindowRegion.h"
#include "assessment/Calculation.h"

namespace {

constexpr int kClientWidth = 704;
constexpr int kClientHeight = 529;
const QColor kBrown(136, 68, 0);
const QColor kOrange(255, 128, 0);
const QColor kPaleText(255, 255, 232);   // heading, credit line, mail link
const QColor kDerivedFace(255, 255, 183);

// The commands and the activation are sent as events of their own: an error
// in them is then caught by the application's event dispatch right there.
const QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TCommandEvent : public QEvent {
public:
    explicit TCommandEvent(void (TForm1::*command)()) : QEvent(kCommandEvent), Command(command) {}
    void (TForm1::*Command)();
};

QFont ArialPixels(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A text label; a width of 0 sizes it to its text.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color,
                  int x, int y, int width, int height, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setAlignment(align);
    if (width <= 0)
        width = QFontMetrics(font).horizontalAdvance(text) + 1;
    label->setGeometry(x, y, width, height);
    return label;
}

QString AppTitle()
{
    if (TApplication* app = TApplication::Instance())
        return app->Title();
    return QStringLiteral("VALORIX 3.0");
}

}  // namespace

QString QuitQuestion()
{
    return QStringLiteral("Voulez-vous vraiment quitter le programme ?") + QString(11, u' ');
}

TForm1::TForm1(Services& services, const FormatSettings& fs)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), services_(services), fs_(fs)
{
    setWindowTitle(AppTitle());
    setFixedSize(kClientWidth, kClientHeight);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    // No field has the focus at start: the window itself holds it.
    setFocusPolicy(Qt::NoFocus);
    BuildLayout();
    new TWindowDrag(this);
    QCoreApplication::instance()->installEventFilter(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
    setFocus();
}

TForm1::~TForm1() = default;

void TForm1::BuildLayout()
{
    auto* background = new TGradientBackground(kBrown, kOrange, this);
    // The frame follows the window's shape, which leaves out the first two
    // rows and columns, so that its three pixels show on every side.
    const int corner = std::min(width(), height()) / 4;
    background->SetFrame(3, corner, corner, QRect(2, 2, width() - 2, height() - 2));

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    (new TImage(QStringLiteral(":/images/banner.svg"), this))->setGeometry(42, 24, 303, 53);
    MakeLabel(this, QStringLiteral("Evaluer le LDL cholestérol "), ArialPixels(24), kPaleText, 42,
              84, 303, 25, left);
    (new TImage(QStringLiteral(":/images/sphere.svg"), this))->setGeometry(598, 14, 70, 70);

    // The commands: a picture with a hand pointer, a caption that does not react.
    struct Command {
        TImage** image;
        const char* picture;
        const char* caption;
        int x;
        int captionWidth;
        void (TForm1::*handler)();
    };
    const Command commands[] = {
        {&Image33, "new", "Nouveau", 352, 57, &TForm1::Image33Click},
        {&Image1, "calculate", "Calculer", 400, 57, &TForm1::Image1Click},
        {&Image11, "print", "Imprimer", 448, 57, &TForm1::Image11Click},
        {&Image12, "export", "Exporter", 496, 57, &TForm1::Image12Click},
        {&Image10, "help", "Aide", 544, 55, &TForm1::Image10Click},
        {&Image5, "about", "A propos", 592, 57, &TForm1::Image5Click},
        {&ImageQuitter, "quit", "Quitter", 641, 55, &TForm1::PopupMenu1Popup},
    };
    for (const Command& c : commands) {
        auto* image = new TImage(QStringLiteral(":/images/%1.svg").arg(QLatin1String(c.picture)), this);
        image->setGeometry(c.x, 88, 32, 32);
        image->SetCommand(true);
        connect(image, &TImage::clicked, this, [this, handler = c.handler] { RunCommand(handler); });
        *c.image = image;
        MakeLabel(this, QString::fromUtf8(c.caption), ArialPixels(11), Qt::white,
                  c.x + 16 - c.captionWidth / 2, 120, c.captionWidth, 18, centre);
    }

    // Field labels and units.
    const QFont label = ArialPixels(11), bold = ArialPixels(11, true);
    MakeLabel(this, QStringLiteral("Nom"), label, Qt::white, 26, 150, 0, 20, left);
    MakeLabel(this, QStringLiteral("Prénom"), label, Qt::white, 26, 174, 0, 20, left);
    MakeLabel(this, QStringLiteral("Date de naissance"), label, Qt::white, 26, 198, 0, 20, left);
    MakeLabel(this, QStringLiteral("Date de l' examen"), label, Qt::white, 26, 223, 0, 20, left);
    MakeLabel(this, QStringLiteral("Sexe"), label, Qt::white, 26, 247, 0, 20, left);
    MakeLabel(this, QStringLiteral("Cholestérol total"), bold, Qt::white, 26, 277, 0, 20, left);
    MakeLabel(this, QStringLiteral("Cholestérol HDL"), bold, Qt::white, 26, 301, 0, 20, left);
    MakeLabel(this, QStringLiteral("Triglycérides"), bold, Qt::white, 26, 325, 0, 20, left);
    MakeLabel(this, QStringLiteral("Apolipoprotéines B"), bold, Qt::white, 26, 349, 0, 20, left);
    MakeLabel(this, QStringLiteral("Cholestérol VLDL"), label, Qt::white, 26, 380, 0, 20, left);
    // The formula's name comes at x 105, or after the text before it when
    // Liberation Sans draws that text wider than the original font did.
    const QLabel* ldl =
        MakeLabel(this, QStringLiteral("Cholestérol LDL "), label, Qt::white, 26, 404, 0, 20, left);
    const int formulaX = std::max(105, ldl->x() + ldl->width());
    MakeLabel(this, QStringLiteral("Friedewald"), bold, Qt::white, formulaX, 404, 0, 20, left);
    MakeLabel(this, QStringLiteral("Cholestérol LDL"), label, Qt::white, 26, 428, 0, 20, left);
    MakeLabel(this, QStringLiteral("Planella"), bold, Qt::white, formulaX, 428, 0, 20, left);
    for (int y : {277, 301, 325, 349, 380, 404, 428})
        MakeLabel(this, QStringLiteral("g/l"), label, Qt::white, 160, y, 33, 20, right);

    (new TImage(QStringLiteral(":/images/calendar.svg"), this))->setGeometry(176, 198, 18, 18);
    (new TImage(QStringLiteral(":/images/calendar.svg"), this))->setGeometry(176, 222, 18, 18);
    (new TImage(QStringLiteral(":/images/persons.svg"), this))->setGeometry(174, 245, 20, 20);

    // The fields, in tab order.
    EditNOM = new TFlatEdit(this);
    EditNOM->setGeometry(208, 150, 106, 20);
    EditNOM->SetCharCase(TFlatEdit::ecUpperCase);
    EditPRENOM = new TFlatEdit(this);
    EditPRENOM->setGeometry(208, 174, 106, 20);
    EditNAISSANCE = new TMaskDateEdit(fs_.DateSeparator, this);
    EditNAISSANCE->setGeometry(208, 198, 106, 20);
    EditEXAMEN = new TMaskDateEdit(fs_.DateSeparator, this);
    EditEXAMEN->setGeometry(208, 222, 106, 20);
    EditEXAMEN->setReadOnly(true);
    EditSEXE = new TDropDownList(this);
    EditSEXE->setGeometry(208, 246, 106, 19);
    EditSEXE->addItem(QStringLiteral("Masculin"));
    EditSEXE->addItem(QStringLiteral("Féminin"));

    TFloatSpinEdit** spins[] = {&EditCT, &EditHDL, &EditTG, &EditAPOB};
    const int spinTops[] = {277, 301, 325, 349};
    for (int i = 0; i < 4; ++i) {
        auto* spin = new TFloatSpinEdit(fs_, this);
        spin->setGeometry(208, spinTops[i], 106, 20);
        spin->SetOnBeep([this] {
            if (services_.Beep)
                services_.Beep();
        });
        *spins[i] = spin;
    }

    TFlatEdit** derived[] = {&EditVLDL, &EditLDL, &EditPLAN};
    const int derivedTops[] = {380, 404, 428};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new TFlatEdit(this);
        edit->setGeometry(208, derivedTops[i], 106, i == 2 ? 19 : 20);
        edit->setReadOnly(true);
        edit->SetFace(kDerivedFace);
        *derived[i] = edit;
    }

    ChartPanel1 = new TChartPanel(32, 32, this);
    ChartPanel1->setGeometry(336, 150, 345, 298);
    Chart1 = new TChart(fs_, ChartPanel1);
    Chart1->setGeometry(8, 8, 329, 280);

    LabelCredit = MakeLabel(this, QStringLiteral("Conçu et réalisé par le Docteur Camille Exemple"),
                            ArialPixels(19), kPaleText, 96, 466, 513, 25, centre);
    LinkMail = new TLinkLabel(QStringLiteral("valorix@example.org"),
                              QUrl(QStringLiteral("mailto:valorix@example.org")), kPaleText, this);
    LinkMail->setFont(ArialPixels(19));
    LinkMail->setAlignment(centre);
    LinkMail->setGeometry(237, 488, 229, 25);

    const std::pair<QObject*, const char*> named[] = {
        {EditNOM, "EditNOM"}, {EditPRENOM, "EditPRENOM"}, {EditNAISSANCE, "EditNAISSANCE"},
        {EditEXAMEN, "EditEXAMEN"}, {EditSEXE, "EditSEXE"}, {EditCT, "EditCT"}, {EditHDL, "EditHDL"},
        {EditTG, "EditTG"}, {EditAPOB, "EditAPOB"}, {EditVLDL, "EditVLDL"}, {EditLDL, "EditLDL"},
        {EditPLAN, "EditPLAN"}, {ChartPanel1, "ChartPanel1"}, {Chart1, "Chart1"}, {Image33, "Image33"},
        {Image1, "Image1"}, {Image11, "Image11"}, {Image12, "Image12"}, {Image10, "Image10"},
        {Image5, "Image5"}, {ImageQuitter, "ImageQuitter"}, {LabelCredit, "LabelCredit"},
        {LinkMail, "LinkMail"},
    };
    for (const auto& [component, name] : named)
        component->setObjectName(QLatin1String(name));
    connect(LinkMail, &TLinkLabel::activated, this, [this](const QUrl& url) {
        if (services_.OpenUrl)
            services_.OpenUrl(url);
    });
}

void TForm1::FormCreate()
{
    // The rounded shape, from the client size at this moment.
    setMask(RoundRectRegion(2, 2, width(), height(), 125, 125));
    ShowIdentity(StartIdentity(DateToStr(Date(), fs_)));
    ShowFieldTexts(StartFieldTexts(fs_));
}

ResultChart& TForm1::Chart()
{
    return Chart1->Chart();
}

const ResultChart& TForm1::Chart() const
{
    return Chart1->Chart();
}

PatientIdentity TForm1::Identity() const
{
    PatientIdentity id;
    id.Surname = ToAnsi(EditNOM->text());
    id.FirstName = ToAnsi(EditPRENOM->text());
    id.BirthDate = ToAnsi(EditNAISSANCE->MaskText());
    id.ExamDate = ToAnsi(EditEXAMEN->MaskText());
    id.Sex = ToAnsi(EditSEXE->Text());
    return id;
}

LipidFieldTexts TForm1::FieldTexts() const
{
    LipidFieldTexts f;
    f.CT = ToAnsi(EditCT->Text());
    f.HDL = ToAnsi(EditHDL->Text());
    f.TG = ToAnsi(EditTG->Text());
    f.APOB = ToAnsi(EditAPOB->Text());
    f.VLDL = ToAnsi(EditVLDL->text());
    f.LDL = ToAnsi(EditLDL->text());
    f.PLAN = ToAnsi(EditPLAN->text());
    return f;
}

void TForm1::ShowIdentity(const PatientIdentity& identity)
{
    EditNOM->setText(FromAnsi(identity.Surname));
    EditPRENOM->setText(FromAnsi(identity.FirstName));
    EditNAISSANCE->setText(FromAnsi(identity.BirthDate));
    EditEXAMEN->setText(FromAnsi(identity.ExamDate));
    EditSEXE->SetItemIndex(EditSEXE->findText(FromAnsi(identity.Sex)));
}

void TForm1::ShowFieldTexts(const LipidFieldTexts& texts)
{
    EditCT->SetText(FromAnsi(texts.CT));
    EditHDL->SetText(FromAnsi(texts.HDL));
    EditTG->SetText(FromAnsi(texts.TG));
    EditAPOB->SetText(FromAnsi(texts.APOB));
    EditVLDL->setText(FromAnsi(texts.VLDL));
    EditLDL->setText(FromAnsi(texts.LDL));
    EditPLAN->setText(FromAnsi(texts.PLAN));
}

void TForm1::Image1Click()
{
    // The library changes nothing visible before every measured text has
    // been read, so a conversion error leaves the fields and chart as they were.
    LipidFieldTexts texts = FieldTexts();
    Calculate(texts, panel_, Chart1->Chart(), fs_);
    ShowFieldTexts(texts);
    Chart1->update();
}

void TForm1::Image33Click()
{
    PatientIdentity identity = Identity();
    LipidFieldTexts texts = FieldTexts();
    Reset(identity, texts, panel_, Chart1->Chart(), fs_);   // keeps the exam date
    ShowIdentity(identity);
    ShowFieldTexts(texts);
    Chart1->update();
    EditNOM->setFocus();
}

void TForm1::Image11Click()
{
    // Closing the question re-activates the window, which recalculates:
    // the page gets the values as freshly computed. A missing printer or a
    // refused job raises the error that the error box shows.
    if (AskConfirmation(PrintQuestion()) != mrYes || !quickReportImage_)
        return;
    quickReportImage_->SetFieldTexts(Identity(), FieldTexts());
    quickReportImage_->Print();
}

TSheetExport& TForm1::SheetExport()
{
    if (!sheetExport_)
        sheetExport_ = std::make_unique<TSheetExport>(*this, services_, fs_);
    return *sheetExport_;
}

TSheetExportInput TForm1::SheetExportInput()
{
    return {*this, Chart(), Identity(), FieldTexts(), EditNOM->text(), EditPRENOM->text()};
}

void TForm1::Image12Click()
{
    SheetExport().Image12Click(SheetExportInput());
}

void TForm1::Image10Click()
{
    if (services_.HelpIndex)
        services_.HelpIndex(kHelpFileName);
}

void TForm1::HelpKey()
{
    // No control of this window carries a help context of its own, so the
    // request always names context 0.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(kHelpFileName);
    if (services_.HelpContext)
        services_.HelpContext(file, 0);
}

void TForm1::Image5Click()
{
    if (!aboutForm_)
        return;
    aboutForm_->CenterOver(*this);
    aboutForm_->ShowModal();
    Reactivate();
}

TModalResult TForm1::AskConfirmation(const QString& text)
{
    const TModalResult answer = services_.AskConfirmation ? services_.AskConfirmation(this, text) : mrNo;
    Reactivate();
    return answer;
}

void TForm1::PopupMenu1Popup()
{
    if (AskConfirmation(QuitQuestion()) == mrYes && services_.Terminate)
        services_.Terminate();
}

void TForm1::RunCommand(void (TForm1::*command)())
{
    TCommandEvent event(command);
    QCoreApplication::sendEvent(this, &event);
}

void TForm1::Reactivate()
{
    RunCommand(&TForm1::FormActivate);
}

void TForm1::FormActivate()
{
    Image1Click();
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == kCommandEvent) {
        (this->*static_cast<TCommandEvent*>(event)->Command)();
        return true;
    }
    return QWidget::event(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        Reactivate();
    }
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // The window's context menu is empty: opening it asks the quit question.
    event->accept();
    RunCommand(&TForm1::PopupMenu1Popup);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (services_.Terminate)
        services_.Terminate();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F1 && mods == Qt::NoModifier) {
        RunCommand(&TForm1::HelpKey);
        return true;   // the key goes no further
    }
    return false;
}
