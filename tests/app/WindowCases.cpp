// Shows the main window's keyboard, accessibility and document cases on an X
// server with a window manager, and saves what the screen shows of each in
// the folder given: the focus on a command and on a field, the examination
// date's source, the birth date question, the proposed file name, the
// confirmation line, a Chinese name and its refusal on the sheet, the
// estimates by Shift+F1, a drop of two files. Not a test: the pictures are
// for a person to look at (and to measure contrasts on).
#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "MainWindowParts.h"
#include "app/Application.h"
#include "app/Impression.h"
#include "app/LabImport.h"
#include "app/Principal.h"
#include "app/PrintSpooler.h"
#include "app/Program.h"

namespace {

void Wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QDir out;

void Grab(const QString& name, const QRect& area)
{
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(out.filePath(name + QStringLiteral(".png")));
}

// The window and what shows over it (a tooltip, a dialog).
void GrabAround(const QString& name, const QWidget& window, const QWidget* also = nullptr)
{
    QRect area = window.frameGeometry();
    if (also)
        area = area.united(also->frameGeometry());
    Grab(name, area.adjusted(-12, -12, 12, 12));
}

const QWidget* ShownToolTip()
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// Grabs the next modal window once it shows, then closes it with `close`.
void GrabModal(const QString& name, const QWidget& window, std::function<void(QWidget&)> close)
{
    QTimer::singleShot(0, [name, &window, close] {
        QWidget* modal = nullptr;
        for (int i = 0; i < 200 && !(modal = QApplication::activeModalWidget()); ++i)
            Wait(10);
        if (!modal)
            return;
        Wait(500);
        GrabAround(name, window, modal);
        close(*modal);
    });
}

// A printer that takes the page and keeps it.
class TKeepingSpooler : public TPrintSpooler {
public:
    QString DefaultPrinter() const override { return QStringLiteral("Cabinet"); }
    bool ServiceAnswers() const override { return true; }
    void Submit(const QString&, const QString&, const QString&, int) override {}
};

void Type(QWidget* field, const QString& text)
{
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
        edit->insert(text);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTemporaryDir work;
    TProgram program(app.Services());
    program.QuickReportImage().SetSpooler(std::make_unique<TKeepingSpooler>());
    TForm1& form = program.Form1();
    form.move(40, 40);
    form.show();
    form.activateWindow();
    Wait(1500);
    GrabAround(QStringLiteral("start-focus-in-nom"), form);

    // The focus on a command, reached with Tab.
    ImageQuitter(&form)->setFocus(Qt::TabFocusReason);
    Image33(&form)->setFocus(Qt::TabFocusReason);
    Wait(300);
    GrabAround(QStringLiteral("focus-on-nouveau"), form);
    EditSEXE(&form)->setFocus(Qt::TabFocusReason);
    Wait(300);
    GrabAround(QStringLiteral("focus-on-sexe"), form);
    LinkMail(&form)->setFocus(Qt::TabFocusReason);
    Wait(300);
    GrabAround(QStringLiteral("focus-on-mail-link"), form);

    // Shift+F1: the estimates from the keyboard.
    EditTG(&form)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(EditTG(&form)->Editor(), Qt::Key_F1, Qt::ShiftModifier);
    Wait(600);
    GrabAround(QStringLiteral("estimates-shift-f1"), form, ShownToolTip());
    QTest::keyClick(EditTG(&form)->Editor(), Qt::Key_Escape);

    // A laboratory file of an older examination, and "Nouveau" after it.
    const QString lab = work.filePath(QStringLiteral("fontaine.hl7"));
    QFile file(lab);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(
            "MSH|^~\\&|L|X|D|Y|2026||ORU^R01|1|P|2.3\rPID|1||11||FONTAINE^Gerard||19510304|M\r"
            "OBR|1|||L|||20261228\rOBX|1|NM|2093-3^CT^LN||2.40|g/L|||||F\r"
            "OBX|2|NM|2085-9^HDL^LN||0.52|g/L|||||F\rOBX|3|NM|2571-8^TG^LN||1.30|g/L|||||F\r");
        file.close();
    }
    form.findChild<TLabImport*>(QStringLiteral("LabImport"))->Open(lab);
    const auto showTip = [&form](QWidget* field, const QString& name) {
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height() + 2)), field->toolTip(), field);
        Wait(600);
        GrabAround(name, form, ShownToolTip());
        QToolTip::hideText();
    };
    showTip(EditEXAMEN(&form), QStringLiteral("exam-date-from-file"));

    // The proposed name takes the examination's day; the export is confirmed.
    app.Services().RunSaveDialog = [&work, &form](QFileDialog& dialog) {
        QTimer::singleShot(800, &dialog, [&dialog, &work, &form] {
            GrabAround(QStringLiteral("file-name-exam-date"), form, &dialog);
            if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(work.filePath(QStringLiteral("FONTAINE Gérard_28 12 2026.pdf")));
                QTest::keyClick(name, Qt::Key_Return);
            }
        });
        return dialog.exec() == QDialog::Accepted;
    };
    form.RunCommand(&TForm1::Image12Click);
    Wait(500);
    GrabAround(QStringLiteral("confirmation-export"), form);

    form.RunCommand(&TForm1::Image33Click);
    Wait(300);
    showTip(EditEXAMEN(&form), QStringLiteral("exam-date-after-nouveau"));

    // An impossible birth date: marked, and asked about before a print.
    Type(EditNAISSANCE(&form), QStringLiteral("31021980"));
    EditPRENOM(&form)->setFocus();
    Wait(300);
    showTip(EditNAISSANCE(&form), QStringLiteral("birth-date-marked"));
    GrabModal(QStringLiteral("birth-date-question"), form,
              [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });  // "&Non", the default
    form.RunCommand(&TForm1::Image11Click);
    Wait(300);
    Type(EditNAISSANCE(&form), QStringLiteral("12091974"));

    // A print: its question answered "&Oui", then the confirmation line.
    GrabModal(QStringLiteral("print-question"), form, [](QWidget& box) { QTest::keyClick(&box, Qt::Key_O); });
    form.RunCommand(&TForm1::Image11Click);
    Wait(800);
    GrabAround(QStringLiteral("confirmation-print"), form);

    // A Chinese name: shown in the system's font, refused by the sheet.
    Type(EditNOM(&form), QStringLiteral("李"));
    Type(EditPRENOM(&form), QStringLiteral("小龙"));
    Wait(300);
    GrabAround(QStringLiteral("chinese-name"), form);
    GrabModal(QStringLiteral("chinese-refusal"), form,
              [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    form.RunCommand(&TForm1::Image12Click);
    Wait(300);

    // Two files dropped at once.
    GrabModal(QStringLiteral("two-files-dropped"), form,
              [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    QTimer::singleShot(0, [&form, &lab] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(lab), QUrl::fromLocalFile(lab + QStringLiteral(".copie"))});
        QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
    });
    Wait(2000);
    return 0;
}
