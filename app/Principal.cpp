#include "app/Principal.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include "app/Application.h"
#include "app/BirthDate.h"
#include "app/Impression.h"
#include "app/LabImport.h"
#include "app/LdlAdvice.h"
#include "app/Propos.h"
#include "app/SheetExport.h"
#include "app/StartTrace.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/Captions.h"
#include "app/sheet/ChartPainter.h"
#include "app/sheet/SheetText.h"
#include "app/widgets/Accessible.h"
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
#include "app/widgets/StatusLine.h"
#include "app/widgets/TextLabel.h"
#include "app/widgets/WindowRegion.h"
#include "assessment/Calculation.h"
#include "assessment/ResultTable.h"

namespace {

constexpr int kClientWidth = 704;
constexpr int kClientHeight = 583;
constexpr int kRiskY = 271;  // the risk category's row, under "Sexe"
// The credit line, its plate and the mail link lie this much lower than
// right under the fields: room for the LDL goal's line and the status line.
constexpr int kBelowValues = 54;
// The LDL goal's line, two lines high, right under the fields; the status
// line under it while it shows, else in its place.
constexpr int kGoalY = 474;
constexpr int kStatusUnderFieldsY = kGoalY;
constexpr int kStatusUnderGoalY = kGoalY + 29;
const QColor kPaleText(255, 255, 232);  // heading, credit line, mail link

// The commands and the activation are sent as events of their own: an error
// in them is then caught by the application's event dispatch right there.
const QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Marks the window's own writing of its field texts, which is no change of
// a measured value by the user.
class TFieldWriting {
public:
    explicit TFieldWriting(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~TFieldWriting() { flag_ = before_; }
    TFieldWriting(const TFieldWriting&) = delete;
    TFieldWriting& operator=(const TFieldWriting&) = delete;

private:
    bool& flag_;
    bool before_;
};

class TCommandEvent : public QEvent {
public:
    explicit TCommandEvent(void (TForm1::*command)()) : QEvent(kCommandEvent), Command(command) {}
    void (TForm1::*Command)();
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The pictures and texts of the window, in client pixels, in the order they
// are made (a later one lies over an earlier one). A text of width 0 takes
// the width of its text; kFormulaColumn places it after the LDL caption.
enum TWindowItemKind { wkPicture, wkText };
constexpr int kFormulaColumn = -1;

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): rows of the layout tables, which give every field
struct TWindowItem {
    TWindowItemKind Kind;
    const char* Source;  // a picture's resource, a text's UTF-8 caption
    int X, Y, Width, Height;
    int Pixels = 11;  // texts: Arial, in pixels
    bool Bold = false;
    bool Pale = false;  // the pale heading colour instead of white
    Qt::Alignment Align = kLeft;
};

constexpr TWindowItem Picture(const char* resource, int x, int y, int width, int height)
{
    return {wkPicture, resource, x, y, width, height};
}

constexpr TWindowItem Text(const char* text, int x, int y, int width, int height, bool bold = false,
                           Qt::Alignment align = kLeft)
{
    return {wkText, text, x, y, width, height, 11, bold, false, align};
}

// Above the commands.
constexpr TWindowItem kHeadItems[] = {
    Picture(":/images/banner.svg", 42, 24, 303, 53),
    {wkText, caption::kHeading, 42, 84, 303, 25, 24, false, true, kLeft},
    Picture(":/images/sphere.svg", 598, 14, 70, 70),
};

// The identity's captions and the small pictures beside the fields.
constexpr TWindowItem kFieldItems[] = {
    Text(caption::kSurname, 26, 150, 0, 20),
    Text(caption::kFirstName, 26, 174, 0, 20),
    Text(caption::kBirthDate, 26, 198, 0, 20),
    Text(caption::kExamDate, 26, 223, 0, 20),
    Text(caption::kSex, 26, 247, 0, 20),
    Picture(":/images/calendar.svg", 176, 198, 18, 18),
    Picture(":/images/calendar.svg", 176, 222, 18, 18),
    Picture(":/images/persons.svg", 174, 245, 20, 20),
};

// The value rows' fields, in the order of ValueRows() (assessment/ResultTable.h):
// at x 208, 106 pixels wide, the caption at x 26 (the measured values' in
// bold; an LDL method's name in bold after the LDL caption), the unit at
// x 160.
struct TValueField {
    const char* Name;
    int Y, Height;
};
constexpr TValueField kValueFields[] = {
    {"EditCT", 301, 20},   {"EditHDL", 325, 20}, {"EditTG", 349, 20},   {"EditAPOB", 373, 20},
    {"EditVLDL", 404, 20}, {"EditLDL", 428, 20}, {"EditPLAN", 452, 19},
};
static_assert(std::size(kValueFields) == kValueRowCount);

// What the ApoB and Planella fields show while empty.
constexpr char kNotMeasured[] = "non dosée";
constexpr char kNotCalculable[] = "non calculable";

QString FieldText(const QWidget* field)
{
    if (const auto* spin = qobject_cast<const TFloatSpinEdit*>(field))
        return spin->Text();
    return static_cast<const QLineEdit*>(field)->text();
}

void SetFieldText(QWidget* field, const QString& text)
{
    if (auto* spin = qobject_cast<TFloatSpinEdit*>(field))
        spin->SetText(text);
    else
        static_cast<QLineEdit*>(field)->setText(text);
}

// The commands: a picture with a hand pointer at y 88 and, centred under it,
// a caption that does not react. The picture is a button for the keyboard
// and for assistive technology too; its keys run it from anywhere in the
// window, and its tooltip names them.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): rows of the commands' table, which give every field
struct TWindowCommand {
    TImage* TForm1::*Image = nullptr;
    const char* Name = nullptr;
    const char* Picture = nullptr;
    const char* Caption = nullptr;
    int X = 0;
    int CaptionWidth = 0;
    void (TForm1::*Handler)() = nullptr;
    const char* ToolTip = nullptr;  // UTF-8, before the keys
    QKeyCombination Keys[2];
};

constexpr int kCommandY = 88;
constexpr int kCommandSize = 32;
constexpr int kFocusMargin = 4;  // room for the focus ring around a picture

constexpr QKeyCombination kNoKey{};

// "F9 ou Ctrl+R", as the tooltip and assistive technology say it.
QString KeysText(const TWindowCommand& c)
{
    QStringList keys;
    for (const QKeyCombination key : c.Keys)
        if (key != kNoKey)
            keys << QKeySequence(key).toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(" ou "));
}

QString CommandToolTip(const TWindowCommand& c)
{
    const QString keys = KeysText(c);
    const QString what = QString::fromUtf8(c.ToolTip);
    return keys.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, keys);
}

// The captions' plate and the credit lines': the background at 65 % of its
// brightness, so that white stands out 5,4:1 from it where the gradient is
// brightest (2,5:1 on the bare orange).
constexpr double kPlateShade = 0.35;

QString CommandPicture(const TWindowCommand& c)
{
    return QStringLiteral(":/images/%1.svg").arg(QLatin1String(c.Picture));
}

// The chart in words: the verdict, and each bar with its value, the dark
// red ones said to be high.
QString ChartName(const ResultChart& chart)
{
    const QString verdict = FromAnsi(chart.Verdict());
    return verdict.isEmpty() ? QStringLiteral("Graphique : pas de verdict")
                             : QStringLiteral("Graphique : %1").arg(verdict);
}

QString ChartDescription(const ResultChart& chart, const FormatSettings& fs)
{
    const auto& bars = chart.Bars().Points;
    if (std::all_of(bars.begin(), bars.end(), [](const ChartPoint& bar) { return bar.Value == 0; }))
        return QStringLiteral("Pas de résultat calculé.");
    QStringList words;
    for (const ChartPoint& bar : bars)
        words << QStringLiteral("%1 %2 g/l%3")
                     .arg(FromAnsi(bar.Label), FromAnsi(FormatFloat("0.00", bar.Value, fs)),
                          bar.Color == clDarkRed ? QStringLiteral(", élevé") : QString());
    return words.join(QStringLiteral(" ; ")) + QStringLiteral(". Une barre en rouge foncé est élevée.");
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

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): BuildLayout sets every component from the tables
TForm1::TForm1(Services& services, const FormatSettings& fs)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), services_(services), fs_(fs)
{
    setWindowTitle(AppTitle());
    setFixedSize(kClientWidth, kClientHeight);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    InstallAccessibleWidgets();
    BuildLayout();
    new TWindowDrag(this);
    QCoreApplication::instance()->installEventFilter(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
    // Laboratory files opened by Ctrl+O or a drop (a child of the window).
    new TLabImport(
        *this, [this] { Image1Click(); }, services_, fs_);
    // The keyboard starts in the first field.
    EditNOM->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::BuildLayout()
{
    auto* background = new TGradientBackground(ToQColor(clBrown), ToQColor(clOrange), this);
    // The frame follows the window's shape, which leaves out the first two
    // rows and columns, so that its three pixels show on every side.
    const int corner = std::min(width(), height()) / 4;
    background->SetFrame(3, corner, corner, QRect(2, 2, width() - 2, height() - 2));
    static const TWindowCommand kCommands[] = {
        {&TForm1::Image33,
         "Image33",
         "new",
         "Nouveau",
         352,
         57,
         &TForm1::Image33Click,
         "Nouveau patient : vide la fiche",
         {Qt::CTRL | Qt::Key_N, kNoKey}},
        {&TForm1::Image1,
         "Image1",
         "calculate",
         "Calculer",
         400,
         57,
         &TForm1::Image1Click,
         "Calcule les résultats",
         {QKeyCombination(Qt::Key_F9), Qt::CTRL | Qt::Key_R}},
        {&TForm1::Image11,
         "Image11",
         "print",
         "Imprimer",
         448,
         57,
         &TForm1::Image11Click,
         "Imprime la fiche sur l'imprimante par défaut",
         {Qt::CTRL | Qt::Key_P, kNoKey}},
        {&TForm1::Image12,
         "Image12",
         "export",
         "Exporter",
         496,
         57,
         &TForm1::Image12Click,
         "Enregistre la fiche de résultats en PDF",
         {Qt::CTRL | Qt::Key_E, kNoKey}},
        // F1 is the help key, which opens the help at its first page too.
        {&TForm1::Image10,
         "Image10",
         "help",
         "Aide",
         544,
         55,
         &TForm1::Image10Click,
         "Ouvre l'aide",
         {QKeyCombination(Qt::Key_F1), kNoKey}},
        {&TForm1::Image5,
         "Image5",
         "about",
         "A propos",
         592,
         57,
         &TForm1::Image5Click,
         "A propos de Valorix",
         {kNoKey, kNoKey}},
        {&TForm1::ImageQuitter,
         "ImageQuitter",
         "quit",
         "Quitter",
         641,
         55,
         &TForm1::PopupMenu1Popup,
         "Quitte le programme",
         {Qt::CTRL | Qt::Key_Q, kNoKey}},
    };
    // The pictures never change: the background draws them, on a thread of
    // its own while the rest of the window is made (reading and drawing the
    // SVGs took some 5 ms of the first frame).
    const auto addPictures = [background](const auto& items) {
        for (const TWindowItem& item : items)
            if (item.Kind == wkPicture)
                background->AddPicture(QLatin1String(item.Source),
                                       QRect(item.X, item.Y, item.Width, item.Height));
    };
    addPictures(kHeadItems);
    addPictures(kFieldItems);
    for (const TWindowCommand& c : kCommands)
        background->AddPicture(CommandPicture(c), QRect(c.X, kCommandY, kCommandSize, kCommandSize));
    // The plates: one under the row of captions, one under the credit line
    // and the mail link, as wide as the credit line.
    const QFont plain = ArialPixels(11);
    const QFont credit = ArialPixels(19);
    const int first = kCommands[0].X + 16 - kCommands[0].CaptionWidth / 2;
    const TWindowCommand& last = kCommands[std::size(kCommands) - 1];
    background->AddShade(QRect(first - 2, 119, last.X + 16 + last.CaptionWidth / 2 - first + 4, 20),
                         kPlateShade, 6);
    const int creditWidth = QFontMetrics(credit).horizontalAdvance(QString::fromUtf8(caption::kCredit)) + 24;
    background->AddShade(QRect(352 - creditWidth / 2, 467 + kBelowValues, creditWidth, 46), kPlateShade, 10);
    background->PaintAhead();

    // The formulas' names come at x 105, or after the LDL caption and its
    // blank when Liberation Sans draws it wider than the window's design
    // font did.
    const QByteArray ldlCaption = QByteArray::fromStdString(LabelWithoutMethod(ResultRow("LDL"))) + ' ';
    const int ldlWidth = QFontMetrics(plain).horizontalAdvance(QString::fromUtf8(ldlCaption)) + 1;
    const int formulaX = std::max(105, 26 + ldlWidth);
    const auto make = [this, formulaX](const TWindowItem& item) -> QLabel* {
        if (item.Kind == wkPicture) {
            auto* picture = new TImage(QLatin1String(item.Source), this);
            picture->setGeometry(item.X, item.Y, item.Width, item.Height);
            picture->SetShownBelow(true);
            return nullptr;
        }
        const int x = item.X == kFormulaColumn ? formulaX : item.X;
        return MakeLabel(this, QString::fromUtf8(item.Source), ArialPixels(item.Pixels, item.Bold),
                         item.Pale ? kPaleText : QColor(Qt::white), QRect(x, item.Y, item.Width, item.Height),
                         item.Align);
    };
    for (const TWindowItem& item : kHeadItems)
        make(item);

    for (const TWindowCommand& c : kCommands) {
        auto* image = new TImage(CommandPicture(c), this);
        image->setObjectName(QLatin1String(c.Name));
        image->setGeometry(c.X - kFocusMargin, kCommandY - kFocusMargin, kCommandSize + 2 * kFocusMargin,
                           kCommandSize + 2 * kFocusMargin);
        image->SetFocusMargin(kFocusMargin);
        image->SetShownBelow(true);
        image->SetCommand(true);
        image->setAccessibleName(QString::fromUtf8(c.Caption));
        image->SetShortcutText(KeysText(c));
        SetToolTipAndDescription(*image, CommandToolTip(c));
        connect(image, &TImage::clicked, this, [this, handler = c.Handler] { RunCommand(handler); });
        for (const QKeyCombination key : c.Keys)
            if (key != kNoKey)
                commandKeys_.push_back({key, c.Handler});
        this->*c.Image = image;
        // The caption labels its command, also for assistive technology.
        MakeLabel(this, QString::fromUtf8(c.Caption), plain, Qt::white,
                  QRect(c.X + 16 - c.CaptionWidth / 2, 120, c.CaptionWidth, 18), kCentre)
            ->setBuddy(image);
    }

    // The captions at the fields' left, which label them (their buddies).
    std::vector<QLabel*> captions;
    for (const TWindowItem& item : kFieldItems)
        if (QLabel* label = make(item); label && item.X == 26)
            captions.push_back(label);
    captions.push_back(make(Text(ResultRow("RISQUE").Label, 26, kRiskY, 0, 20)));
    for (std::size_t i = 0; i < kValueRowCount; ++i) {
        const TResultRow& row = ValueRows()[i].Row();
        const int y = kValueFields[i].Y;
        if (*row.Method) {
            captions.push_back(make(Text(ldlCaption.constData(), 26, y, 0, 20)));
            make(Text(row.Method, kFormulaColumn, y, 0, 20, true));
        } else {
            captions.push_back(make(Text(row.Label, 26, y, 0, 20, row.Kind == rkMeasured)));
        }
        make(Text(row.Unit, 160, y, 33, 20, false, kRight));
    }

    // The fields, in tab order, at x 208, 106 pixels wide.
    const auto place = [](auto* field, const char* name, int y, int height = 20) {
        field->setObjectName(QLatin1String(name));
        field->setGeometry(208, y, 106, height);
        return field;
    };
    EditNOM = place(new TFlatEdit(this), "EditNOM", 150);
    EditNOM->SetCharCase(TFlatEdit::ecUpperCase);
    EditPRENOM = place(new TFlatEdit(this), "EditPRENOM", 174);
    EditNAISSANCE = place(new TMaskDateEdit(fs_.DateSeparator, this), "EditNAISSANCE", 198);
    // A birth date that cannot be right is marked as it is typed, and once
    // the field is left also when incomplete (eventFilter).
    connect(EditNAISSANCE, &QLineEdit::textChanged, this, &TForm1::CheckBirthDate);
    EditEXAMEN = place(new TMaskDateEdit(fs_.DateSeparator, this), "EditEXAMEN", 222);
    EditEXAMEN->setReadOnly(true);
    // An exam date set anew (a laboratory file's) checks the birth date again.
    connect(EditEXAMEN, &QLineEdit::textChanged, this, &TForm1::CheckBirthDate);
    EditSEXE = place(new TDropDownList(this), "EditSEXE", 246, 19);
    EditSEXE->addItem(QStringLiteral("Masculin"));
    EditSEXE->addItem(QStringLiteral("Féminin"));
    // The risk category for the LDL goal, the physician's choice: none
    // (the empty first item) by default, and then nothing of the goal shows.
    EditRISQUE = place(new TDropDownList(this), "EditRISQUE", kRiskY - 1, 19);
    EditRISQUE->addItem(QString());
    for (const TRiskGoal& goal : RiskGoals())
        EditRISQUE->addItem(QString::fromUtf8(goal.Label));
    connect(EditRISQUE, &QComboBox::currentIndexChanged, this, [this] {
        if (!writingFields_)
            RunCommand(&TForm1::Image1Click);
    });

    const auto measured = [this, &place](const char* name, int y) {
        auto* spin = place(new TFloatSpinEdit(fs_, spin::kMeasuredRange, this), name, y);
        spin->SetOnBeep([this] {
            if (services_.Beep)
                services_.Beep();
        });
        // The results follow every change of a measured value at once, so
        // that the window, the printed page and the sheet never show a
        // stale result.
        connect(spin, &TFloatSpinEdit::TextChanged, this, [this] {
            if (!writingFields_)
                RunCommand(&TForm1::Image1Click);
        });
        return spin;
    };
    const auto derived = [this, &place](const char* name, int y, int height) {
        auto* edit = place(new TFlatEdit(this), name, y, height);
        edit->setReadOnly(true);
        edit->SetFace(ToQColor(clLightYellow));
        return edit;
    };
    // The value fields in the order of their rows, which is their tab order.
    static constexpr TFloatSpinEdit* TForm1::*kMeasuredFields[] = {&TForm1::EditCT, &TForm1::EditHDL,
                                                                   &TForm1::EditTG, &TForm1::EditAPOB};
    static constexpr TFlatEdit* TForm1::*kDerivedFields[] = {&TForm1::EditVLDL, &TForm1::EditLDL,
                                                             &TForm1::EditPLAN};
    std::size_t nextMeasured = 0, nextDerived = 0;
    for (std::size_t i = 0; i < kValueRowCount; ++i) {
        const TValueField& f = kValueFields[i];
        if (ValueRows()[i].Row().Kind == rkMeasured)
            valueFields_.push_back(this->*kMeasuredFields[nextMeasured++] = measured(f.Name, f.Y));
        else
            valueFields_.push_back(this->*kDerivedFields[nextDerived++] = derived(f.Name, f.Y, f.Height));
    }
    // An ApoB not measured is an empty field, which says so; a step gives it
    // a value again.
    EditAPOB->Editor()->setPlaceholderText(QString::fromUtf8(kNotMeasured));

    ChartPanel1 = new TChartPanel(32, 32, this);
    ChartPanel1->setObjectName(QStringLiteral("ChartPanel1"));
    ChartPanel1->setGeometry(336, 150, 345, 298);
    Chart1 = new TChart(fs_, ChartPanel1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(8, 8, 329, 280);
    // Where the verdict would stand, while no rule of the table holds: the
    // chart's title itself stays empty, as the printed page and the sheet
    // copy it (they say it under "Remarques").
    LabelNoRule = MakeLabel(ChartPanel1, FromAnsi(AlertSentence(FindAlert("aucune-regle"))), ArialPixels(12),
                            QColor(96, 96, 96), QRect(8, 12, 329, 18), kCentre);
    LabelNoRule->setObjectName(QStringLiteral("LabelNoRule"));
    QFont italic = LabelNoRule->font();
    italic.setItalic(true);
    LabelNoRule->setFont(italic);
    LabelNoRule->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelNoRule->hide();

    // Where the LDL stands against the goal of the risk chosen, under the
    // value fields; the tooltip gives every line of it.
    LabelObjectif =
        MakeLabel(this, QString(), plain, Qt::white, QRect(26, kGoalY, 656, 28), kLeft | Qt::AlignTop);
    LabelObjectif->setObjectName(QStringLiteral("LabelObjectif"));
    LabelObjectif->setWordWrap(true);
    LabelObjectif->hide();

    LabelCredit = MakeLabel(this, QString::fromUtf8(caption::kCredit), credit, kPaleText,
                            QRect(96, 466 + kBelowValues, 513, 25), kCentre);
    LabelCredit->setObjectName(QStringLiteral("LabelCredit"));
    LinkMail = new TLinkLabel(QStringLiteral("valorix@example.org"),
                              QUrl(QStringLiteral("mailto:valorix@example.org")), kPaleText, this);
    LinkMail->setObjectName(QStringLiteral("LinkMail"));
    LinkMail->setFont(credit);
    LinkMail->setAlignment(kCentre);
    LinkMail->setGeometry(237, 488 + kBelowValues, 229, 25);
    connect(LinkMail, &TLinkLabel::activated, this, [this](const QUrl& url) {
        if (services_.OpenUrl)
            services_.OpenUrl(url);
    });
    ldlAdvice_ = std::make_unique<TLdlAdvice>(*this, std::vector<QWidget*>{EditVLDL, EditLDL, EditPLAN},
                                              *EditLDL, fs_);
    Chart1->setFocusPolicy(Qt::StrongFocus);
    StatusLine1 = new TStatusLine(this);
    StatusLine1->setObjectName(QStringLiteral("StatusLine1"));
    StatusLine1->setGeometry(22, kStatusUnderFieldsY, 660, 16);

    // What assistive technology calls each field: its caption, with the unit
    // for a value.
    const std::pair<QWidget*, QString> names[] = {
        {EditNOM, QString::fromUtf8(caption::kSurname)},
        {EditPRENOM, QString::fromUtf8(caption::kFirstName)},
        {EditNAISSANCE, QString::fromUtf8(caption::kBirthDate)},
        {EditEXAMEN, QStringLiteral("Date de l'examen")},
        {EditSEXE, QString::fromUtf8(caption::kSex)},
        {EditRISQUE, QString::fromUtf8(ResultRow("RISQUE").Label)},
        {ldlAdvice_->Sign(), QStringLiteral("Avertissement sur le LDL Friedewald")},
    };
    for (const auto& [field, name] : names)
        field->setAccessibleName(name);
    for (std::size_t i = 0; i < kValueRowCount; ++i) {
        const TResultRow& row = ValueRows()[i].Row();
        valueFields_[i]->setAccessibleName(
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(row.Label), QString::fromUtf8(row.Unit)));
    }
    // Each caption labels the field of its row (a spin field's text part).
    std::vector<QWidget*> fields = {EditNOM, EditPRENOM, EditNAISSANCE, EditEXAMEN, EditSEXE, EditRISQUE};
    fields.insert(fields.end(), valueFields_.begin(), valueFields_.end());
    for (QLabel* label : captions) {
        const auto field = std::find_if(fields.begin(), fields.end(), [label](const QWidget* f) {
            return std::abs(f->y() - label->y()) <= 1;
        });
        if (field != fields.end())
            label->setBuddy((*field)->focusProxy() ? (*field)->focusProxy() : *field);
    }
    CheckBirthDate();

    // Tab goes through the fields in screen order, the sign while it shows
    // between the two LDL fields it stands beside, then the chart, the
    // commands from left to right and the mail link.
    const QList<QWidget*> order = {EditNOM,
                                   EditPRENOM,
                                   EditNAISSANCE,
                                   EditEXAMEN,
                                   EditSEXE,
                                   EditRISQUE,
                                   EditCT,
                                   EditHDL,
                                   EditTG,
                                   EditAPOB,
                                   EditVLDL,
                                   EditLDL,
                                   ldlAdvice_->Sign(),
                                   EditPLAN,
                                   Chart1,
                                   Image33,
                                   Image1,
                                   Image11,
                                   Image12,
                                   Image10,
                                   Image5,
                                   ImageQuitter,
                                   LinkMail};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::FormCreate()
{
    // The rounded shape, from the client size at this moment.
    setMask(RoundRectRegion(2, 2, width(), height(), 125, 125));
    // The start values wait for the first activation, which calculates them.
    const TFieldWriting writing(writingFields_);
    ShowIdentity(StartIdentity(DateToStr(Date(), fs_)));
    ShowTodaysExamDate();
    ShowFieldTexts(StartFieldTexts(fs_));
}

void TForm1::ShowTodaysExamDate()
{
    EditEXAMEN->setText(FromAnsi(DateToStr(Date(), fs_)));
    SetToolTipAndDescription(*EditEXAMEN, QStringLiteral("Date du jour"));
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
    id.Surname = SheetUtf8(EditNOM->text());
    id.FirstName = SheetUtf8(EditPRENOM->text());
    id.BirthDate = SheetUtf8(EditNAISSANCE->MaskText());
    id.ExamDate = SheetUtf8(EditEXAMEN->MaskText());
    id.Sex = SheetUtf8(EditSEXE->Text());
    // The list's first item is "none"; the others follow the table's order.
    if (const int item = EditRISQUE->currentIndex(); item > 0)
        id.Risk = RiskGoals()[static_cast<std::size_t>(item - 1)].Risk;
    return id;
}

LipidFieldTexts TForm1::FieldTexts() const
{
    LipidFieldTexts f;
    for (std::size_t i = 0; i < kValueRowCount; ++i)
        f.*ValueRows()[i].Text = ToAnsi(FieldText(valueFields_[i]));
    return f;
}

void TForm1::ShowIdentity(const PatientIdentity& identity)
{
    EditNOM->setText(QString::fromStdString(identity.Surname));
    EditPRENOM->setText(QString::fromStdString(identity.FirstName));
    EditNAISSANCE->setText(QString::fromStdString(identity.BirthDate));
    EditEXAMEN->setText(QString::fromStdString(identity.ExamDate));
    EditSEXE->SetItemIndex(EditSEXE->findText(QString::fromStdString(identity.Sex)));
    EditRISQUE->SetItemIndex(identity.Risk ? static_cast<int>(*identity.Risk) + 1 : 0);
}

void TForm1::CheckBirthDate()
{
    const QString problem =
        BirthDateProblem(EditNAISSANCE->MaskText(), EditEXAMEN->MaskText(), EditNAISSANCE->hasFocus());
    EditNAISSANCE->SetWarned(!problem.isEmpty());
    EditNAISSANCE->setToolTip(problem);
    // Assistive technology hears the fault, or else how to type the date.
    EditNAISSANCE->setAccessibleDescription(
        problem.isEmpty() ? QStringLiteral("Jour, mois et année : jj/mm/aaaa") : problem);
}

void TForm1::ShowFieldTexts(const LipidFieldTexts& texts)
{
    for (std::size_t i = 0; i < kValueRowCount; ++i)
        SetFieldText(valueFields_[i], FromAnsi(texts.*ValueRows()[i].Text));
}

void TForm1::Image1Click()
{
    // The library changes nothing visible before every measured text has
    // been read, so a conversion error leaves the fields and chart as they were.
    LipidFieldTexts texts = FieldTexts();
    const TPanelResult result = Calculate(texts, panel_, Chart1->Chart(), fs_, Identity().Risk);
    const TFieldWriting writing(writingFields_);
    ShowFieldTexts(texts);
    // Without an ApoB the Planella field stays empty and says why.
    EditPLAN->setPlaceholderText(result.Planella ? QString() : QString::fromUtf8(kNotCalculable));
    LabelNoRule->setVisible(result.Alerted("aucune-regle"));
    ShowGoal(result);
    ShowChart();
    ldlAdvice_->Show(result);
}

void TForm1::ShowGoal(const TPanelResult& result)
{
    // The status line lies right under the fields, or under the goal's line
    // while it shows.
    StatusLine1->move(StatusLine1->x(), result.Goal ? kStatusUnderGoalY : kStatusUnderFieldsY);
    if (!result.Goal) {
        LabelObjectif->hide();
        LabelObjectif->clear();
        LabelObjectif->setToolTip(QString());
        return;
    }
    QStringList lines;
    for (const std::string& line : GoalLines(*result.Goal))
        lines << FromAnsi(line);
    // The goal and where the LDL stands; the tooltip adds the rest.
    LabelObjectif->setText(lines[0] + QStringLiteral(". ") + lines[1]);
    LabelObjectif->setToolTip(lines.join(u'\n'));
    LabelObjectif->show();
}

void TForm1::ShowChart()
{
    Chart1->update();
    Chart1->setAccessibleName(ChartName(Chart()));
    Chart1->setAccessibleDescription(ChartDescription(Chart(), fs_));
}

void TForm1::Image33Click()
{
    PatientIdentity identity = Identity();
    LipidFieldTexts texts = FieldTexts();
    Reset(identity, texts, panel_, Chart1->Chart(), fs_);
    // The reset values wait, as after every reset, for the next calculation.
    const TFieldWriting writing(writingFields_);
    ShowIdentity(identity);
    // The next patient is examined today, also after a laboratory file's
    // examination of another day.
    ShowTodaysExamDate();
    ShowFieldTexts(texts);
    EditPLAN->setPlaceholderText(QString());
    LabelNoRule->hide();
    ShowGoal(TPanelResult{});
    ShowChart();
    ldlAdvice_->Clear();
    // The last patient's sheet is not this one's.
    StatusLine1->EndConfirmation();
    EditNOM->setFocus();
}

bool TForm1::BirthDateAccepted(const QString& document)
{
    const QString problem = BirthDateProblem(EditNAISSANCE->MaskText(), EditEXAMEN->MaskText(), false);
    CheckBirthDate();
    if (problem.isEmpty())
        return true;
    const QString question = QStringLiteral("%1\n%2 la fiche quand même ?").arg(problem, document);
    return AskConfirmation(question, mrNo) == mrYes;
}

void TForm1::Image11Click()
{
    // Closing the question re-activates the window, which recalculates:
    // the page gets the values as freshly computed. A missing printer or a
    // refused job raises the error that the error box shows.
    if (!BirthDateAccepted(QStringLiteral("Imprimer")))
        return;
    if (AskConfirmation(PrintQuestion()) != mrYes || !quickReportImage_)
        return;
    TQuickReportImage* report = quickReportImage_();
    if (!report)
        return;
    // The page shows the results of the values on screen, also right after
    // "Nouveau", when the results wait for the next calculation.
    Image1Click();
    report->SetFieldTexts(Identity(), FieldTexts());
    const QString printer = report->Print();
    StatusLine1->Confirm(QStringLiteral("Fiche envoyée à l'imprimante %1").arg(printer));
}

TSheetExport& TForm1::SheetExport()
{
    if (!sheetExport_)
        sheetExport_ = std::make_unique<TSheetExport>(*this, services_, fs_);
    return *sheetExport_;
}

TSheetExportInput TForm1::SheetExportInput()
{
    // The file is named after the examination's day, today's unless a
    // laboratory file gave another.
    TDateTime examined = Date();
    if (const QDate exam = DateOfField(EditEXAMEN->MaskText()); exam.isValid())
        examined = EncodeDateTime({exam.year(), exam.month(), exam.day()});
    return {*this, Chart(), Identity(), FieldTexts(), EditNOM->text(), EditPRENOM->text(), examined};
}

void TForm1::Image12Click()
{
    if (!BirthDateAccepted(QStringLiteral("Exporter")))
        return;
    // The save dialog is a system dialog: no activation recalculates behind
    // it. The sheet takes the results of the values on screen, also right
    // after "Nouveau", when the results wait for the next calculation.
    Image1Click();
    const QString written = SheetExport().Image12Click(SheetExportInput());
    if (written.isEmpty())
        return;
    StatusLine1->Confirm(QStringLiteral("Fiche enregistrée : %1").arg(QFileInfo(written).fileName()),
                         QDir::toNativeSeparators(written));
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
    TAboutForm* about = aboutForm_ ? aboutForm_() : nullptr;
    if (!about)
        return;
    about->CenterOver(*this);
    about->ShowModal();
    // The keyboard comes back to this window (the box has no owner that
    // the window system would give it back to).
    activateWindow();
    Reactivate();
}

TModalResult TForm1::AskConfirmation(const QString& text, TModalResult preferred)
{
    const TModalResult answer =
        services_.AskConfirmation ? services_.AskConfirmation(this, text, preferred) : mrNo;
    Reactivate();
    return answer;
}

void TForm1::PopupMenu1Popup()
{
    if (AskConfirmation(QuitQuestion()) != mrYes)
        return;
    ending_ = true;
    if (services_.Terminate)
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
    if (event->type() == QEvent::Paint && !paintedOnce_) {
        // The first frame: the window is painted before its fields, and the
        // whole frame is on screen when the event loop comes back.
        paintedOnce_ = true;
        StartTrace("first frame: painting");
        QTimer::singleShot(0, this, [this] {
            StartTrace("first frame painted");
            emit FirstFrameShown();
        });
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
    // Ending the program closes its windows: this close is then let through.
    if (!ending_) {
        event->ignore();
        RunCommand(&TForm1::PopupMenu1Popup);
        if (!ending_)
            return;  // "&Non": everything stays as it was
    }
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The application's quit order: from the quit question, or from the
    // session manager when the desktop session ends (Qt sends it when the
    // session says to die). Nothing is saved, so the session may end the
    // program without asking; its windows then close without the question.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        ending_ = true;
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == EditNAISSANCE)
        CheckBirthDate();
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F1 && mods == Qt::NoModifier) {
        RunCommand(&TForm1::HelpKey);
        return true;  // the key goes no further
    }
    if (key->key() == Qt::Key_F1 && mods == Qt::ShiftModifier) {
        RunCommand(&TForm1::ShowToolTipOfFocus);
        return true;
    }
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier && QToolTip::isVisible()) {
        QToolTip::hideText();
        return true;
    }
    const QKeyCombination pressed(mods, static_cast<Qt::Key>(key->key()));
    for (const auto& [keys, handler] : commandKeys_)
        if (keys == pressed) {
            // A held key runs its command once.
            if (!key->isAutoRepeat())
                RunCommand(handler);
            return true;
        }
    return false;
}

void TForm1::ShowToolTipOfFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() != this)
        return;
    // A spin field's tooltip is its own, not its text part's.
    QWidget* shown = focus;
    while (shown && shown != this && shown->toolTip().isEmpty())
        shown = shown->parentWidget();
    if (!shown || shown == this)
        shown = EditLDL;  // the estimates, whatever has the focus
    if (shown->toolTip().isEmpty())
        return;
    QToolTip::showText(shown->mapToGlobal(QPoint(0, shown->height() + 2)), shown->toolTip(), shown);
}
