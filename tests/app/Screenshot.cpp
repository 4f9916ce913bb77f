// Shows the windows on an X server and saves what the screen shows of them:
// docs/main-window.png, docs/about.png, docs/ldl-alerts.png and
// docs/ldl-goal.png. Run by
// scripts/screenshots.sh under Xvfb.
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include "app/Application.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "app/Propos.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FadingText.h"
#include "app/widgets/FloatSpinEdit.h"

namespace {

void Wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Grab(const QWidget& window, int margin, const QString& file, const QRect& also = QRect())
{
    const QRect r = window.frameGeometry().united(also).adjusted(-margin, -margin, margin, margin);
    return window.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
}

// A plain desktop behind the windows, so that their white frames show.
class TDesktop : public QWidget {
public:
    TDesktop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(84, 96, 110));
        g.setColorAt(1, QColor(46, 54, 64));
        p.fillRect(rect(), g);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    TDesktop desktop;
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.show();
    Wait(200);
    TProgram program(app.Services());
    TForm1& form = program.Form1();
    form.show();
    Wait(1500);
    if (!Grab(form, 16, out.filePath(QStringLiteral("main-window.png"))))
        return 1;

    // The About box, early in the hold of one of the credentials.
    TAboutForm& about = program.AboutForm();
    about.CenterOver(form);
    about.show();
    while (about.FadingText->FadeStep() == TFadingText::kSteps)
        Wait(10);
    while (about.FadingText->FadeStep() != TFadingText::kSteps)
        Wait(10);
    Wait(300);
    if (!Grab(about, 16, out.filePath(QStringLiteral("about.png"))))
        return 1;
    about.hide();

    // High triglycerides: the warning sign beside the Friedewald field, and
    // its tooltip as the pointer rests on it.
    const std::pair<const char*, const char*> values[] = {
        {"EditCT", "2,60"}, {"EditHDL", "0,40"}, {"EditTG", "3,80"}, {"EditAPOB", "1,10"}};
    for (const auto& [field, value] : values)
        form.findChild<TFloatSpinEdit*>(QLatin1String(field))->SetText(QLatin1String(value));
    form.RunCommand(&TForm1::Image1Click);
    form.activateWindow();
    Wait(300);
    QWidget* sign = form.findChild<QWidget*>(QStringLiteral("ImageAlerte"));
    const QPoint at = sign->mapToGlobal(sign->rect().center());
    QCursor::setPos(at);
    Wait(400);
    QHelpEvent help(QEvent::ToolTip, sign->rect().center(), at);
    QCoreApplication::sendEvent(sign, &help);
    Wait(600);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    if (!tip || !Grab(form, 16, out.filePath(QStringLiteral("ldl-alerts.png")), tip->frameGeometry()))
        return 1;
    QToolTip::hideText();

    // The LDL goal at high risk for an LDL of 1,00 g/l, and its line's
    // tooltip.
    const std::pair<const char*, const char*> goalValues[] = {
        {"EditCT", "2,00"}, {"EditHDL", "0,50"}, {"EditTG", "2,50"}, {"EditAPOB", "1,00"}};
    for (const auto& [field, value] : goalValues)
        form.findChild<TFloatSpinEdit*>(QLatin1String(field))->SetText(QLatin1String(value));
    form.findChild<TDropDownList*>(QStringLiteral("EditRISQUE"))->SetItemIndex(3);
    Wait(300);
    QWidget* goal = form.findChild<QWidget*>(QStringLiteral("LabelObjectif"));
    const QPoint over = goal->mapToGlobal(QPoint(40, 6));
    QCursor::setPos(over);
    Wait(400);
    QHelpEvent goalHelp(QEvent::ToolTip, QPoint(40, 6), over);
    QCoreApplication::sendEvent(goal, &goalHelp);
    Wait(600);
    tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    if (!tip || !Grab(form, 16, out.filePath(QStringLiteral("ldl-goal.png")), tip->frameGeometry()))
        return 1;
    return 0;
}
