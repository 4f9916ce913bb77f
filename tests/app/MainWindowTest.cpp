// The main window: start state, the commands, the fields' rules, the quit
// confirmation, the help key and the error box.
#include <memory>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "MainWindowParts.h"
#include "WindowTest.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "app/sheet/AnsiText.h"
#include "app/widgets/Chart.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FlatEdit.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/Image.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/MaskDateEdit.h"
#include "app/widgets/WindowRegion.h"
#include "platform/Cp1252.h"

namespace {

// The keys a widget receives.
class TKeySpy : public QObject {
public:
    explicit TKeySpy(QWidget* w) { w->installEventFilter(this); }
    QList<int> Keys;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            Keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace

class MainWindowTest : public TWindowTest {
    Q_OBJECT

private:
    void ExpectDerived(const char* vldl, const char* ldl, const char* plan)
    {
        QCOMPARE(EditVLDL(form)->text(), Utf8(vldl));
        QCOMPARE(EditLDL(form)->text(), Utf8(ldl));
        QCOMPARE(EditPLAN(form)->text(), Utf8(plan));
    }

private slots:

    void startStateIsCalculatedOnFirstShow()
    {
        Start();
        ExpectDerived("0,25", "1,45", "1,23");
        QCOMPARE(form->Chart().Verdict(), cp1252::FromUtf8("Bilan lipidique normal"));
        const auto& bars = form->Chart().Bars().Points;
        QCOMPARE(bars.size(), std::size_t{5});
        for (const ChartPoint& pt : bars)
            QCOMPARE(pt.Color, clOrange);
        QCOMPARE(EditCT(form)->Text(), Utf8("2,15"));
        QCOMPARE(EditNAISSANCE(form)->text(), Utf8("12/09/1974"));
        QCOMPARE(EditEXAMEN(form)->text(),
                 QString::fromStdString(DateToStr(Date(), DefaultFormatSettings())));
        QVERIFY(EditEXAMEN(form)->isReadOnly());
        QCOMPARE(EditSEXE(form)->Text(), Utf8("Féminin"));
        // The keyboard starts in the surname.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditNOM(form)));
        QCOMPARE(form->mask(), RoundRectRegion(2, 2, 704, 583, 125, 125));
        QVERIFY(services->Errors.empty());
    }

    void calculerUsesTheFieldTexts()
    {
        Start();
        // CT 2.00, HDL 0.40, TG 4.00, ApoB 1.00: high TG puts Planella on the LDL bar.
        EditCT(form)->SetText(Utf8("2"));
        EditHDL(form)->SetText(Utf8("0,4"));
        EditTG(form)->SetText(Utf8("4"));
        EditAPOB(form)->SetText(Utf8("1"));
        Click(Image1(form));
        QCOMPARE(EditLDL(form)->text(), Utf8("0,80"));
        QCOMPARE(form->Chart().Verdict(), cp1252::FromUtf8("Hypertriglycéridémie majeure"));
        const auto& bars = form->Chart().Bars().Points;
        QCOMPARE(bars[2].Color, clDarkRed);
        QVERIFY(qAbs(bars[4].Value - 0.80868) < 1e-5);
        QCOMPARE(bars[4].Color, clOrange);
        QCOMPARE(form->Panel().LDL, 0.80);
    }

    void nouveauEmptiesTheRecord()
    {
        Start();
        EditNOM(form)->setFocus();
        EditPRENOM(form)->setFocus();
        const QString exam = EditEXAMEN(form)->text();
        Click(Image33(form));
        QCOMPARE(EditNOM(form)->text(), QString());
        QCOMPARE(EditPRENOM(form)->text(), QString());
        QCOMPARE(EditNAISSANCE(form)->displayText(), Utf8("__/__/____"));
        QCOMPARE(form->Identity().BirthDate, std::string("  /  /    "));
        QCOMPARE(EditSEXE(form)->currentIndex(), -1);
        QCOMPARE(form->Identity().Sex, std::string());
        QCOMPARE(EditEXAMEN(form)->text(), exam);
        QCOMPARE(EditCT(form)->Text(), Utf8("2,00"));
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,50"));
        QCOMPARE(EditTG(form)->Text(), Utf8("1,00"));
        QCOMPARE(EditAPOB(form)->Text(), Utf8("1,00"));
        ExpectDerived("", "", "");
        // Five zero bars, the LDL one dark red, and no verdict of the last patient.
        const auto& bars = form->Chart().Bars().Points;
        QCOMPARE(bars.size(), std::size_t{5});
        for (std::size_t i = 0; i < bars.size(); ++i) {
            QCOMPARE(bars[i].Value, 0.0);
            QCOMPARE(bars[i].Color, i == 4 ? clDarkRed : clOrange);
        }
        QCOMPARE(form->Chart().Verdict(), std::string());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditNOM(form)));

        Click(Image1(form));
        ExpectDerived("0,20", "1,30", "1,23");
    }

    // No result waits for "Calculer": the derived fields, the verdict, the
    // bars, the warning sign and the tooltip follow each step at once.
    void resultsFollowEveryStepOfAMeasuredValue()
    {
        Start();
        EditCT(form)->SetText(Utf8("2,45"));
        EditHDL(form)->SetText(Utf8("0,38"));
        EditTG(form)->SetText(Utf8("4,10"));
        EditAPOB(form)->SetText(Utf8("1,20"));
        ExpectDerived("0,82", "1,25", "1,11");
        QCOMPARE(form->Chart().Verdict(), cp1252::FromUtf8("Hyperlipidémie mixte"));
        QWidget* sign = form->findChild<QWidget*>(QStringLiteral("ImageAlerte"));
        QVERIFY(sign && sign->isVisible());
        QVERIFY(EditLDL(form)->toolTip().contains(Utf8("3,40 g/l")));

        // TG stepped down with the keyboard from 4,10 to 1,00.
        QLineEdit* tg = EditTG(form)->Editor();
        Click(tg);
        for (int i = 0; i < 31; ++i)
            QTest::keyClick(tg, Qt::Key_PageDown);
        QCOMPARE(EditTG(form)->Text(), Utf8("1"));
        ExpectDerived("0,20", "1,87", "1,55");
        QCOMPARE(form->Chart().Verdict(), cp1252::FromUtf8("Hypercholestérolémie limite"));
        const auto& bars = form->Chart().Bars().Points;
        QCOMPARE(bars[2].Value, 1.0);
        QCOMPARE(bars[2].Color, clOrange);
        QCOMPARE(bars[3].Value, 0.2);
        QCOMPARE(bars[4].Value, 1.87);
        QCOMPARE(bars[4].Color, clDarkRed);
        QVERIFY(!sign->isVisible());
        QVERIFY(EditLDL(form)->toolTip().contains(Utf8("1,87 g/l")));
        QVERIFY(!EditLDL(form)->toolTip().contains(Utf8("3,40")));
        // "Calculer" finds nothing to change.
        Click(Image1(form));
        ExpectDerived("0,20", "1,87", "1,55");

        // After "Nouveau" the results wait; the first step calculates.
        Click(Image33(form));
        ExpectDerived("", "", "");
        Click(EditCT(form)->UpButton());
        ExpectDerived("0,20", "1,31", "1,24");
        QCOMPARE(form->Chart().Verdict(), cp1252::FromUtf8("Bilan lipidique normal"));
        QVERIFY(services->Errors.empty());
    }

    // A panel that no verdict rule fits: the chart's title stays empty and
    // the window says why where it would stand, until a rule holds again
    // or "Nouveau" begins another patient.
    // The risk category chosen: the goal's line under the fields and in the
    // tooltip, following every change; none again, or "Nouveau", and
    // nothing of it shows.
    void theGoalOfTheRiskChosen()
    {
        Start();
        const QLabel* goal = form->findChild<QLabel*>(QStringLiteral("LabelObjectif"));
        QVERIFY(goal && !goal->isVisible());
        QCOMPARE(EditRISQUE(form)->Text(), QString());
        QVERIFY(!EditLDL(form)->toolTip().contains(Utf8("Objectif")));
        EditRISQUE(form)->SetItemIndex(2);  // moderate; LDL 1,45
        QVERIFY(goal->isVisible());
        QCOMPARE(goal->text(),
                 Utf8("Risque modéré : objectif LDL au-dessous de 1,00 g/l. Objectif non atteint : "
                      "une baisse d'au moins 32 % du LDL est nécessaire"));
        QVERIFY(EditLDL(form)->toolTip().contains(Utf8("une baisse d'au moins 32 %")));
        QCOMPARE(form->Identity().Risk, std::optional<TRisk>(TRisk::Moderate));
        EditHDL(form)->SetText(Utf8("1,00"));  // LDL 0,90
        QCOMPARE(goal->text(), Utf8("Risque modéré : objectif LDL au-dessous de 1,00 g/l. Objectif atteint"));
        EditRISQUE(form)->SetItemIndex(0);
        QVERIFY(!goal->isVisible());
        QVERIFY(!EditLDL(form)->toolTip().contains(Utf8("Objectif")));
        EditRISQUE(form)->SetItemIndex(4);
        Click(Image33(form));
        QCOMPARE(EditRISQUE(form)->currentIndex(), 0);
        QVERIFY(!goal->isVisible());
    }

    void noRuleIsSaidWhereTheVerdictWouldStand()
    {
        Start();
        const QLabel* noRule = form->findChild<QLabel*>(QStringLiteral("LabelNoRule"));
        QVERIFY(noRule && !noRule->isVisible());
        EditCT(form)->SetText(Utf8("2,30"));
        QCOMPARE(form->Chart().Verdict(), std::string());
        QVERIFY(noRule->isVisible());
        QCOMPARE(noRule->text(), Utf8("Aucune règle du tableau ne s'applique à ce bilan"));
        QVERIFY(EditLDL(form)->toolTip().contains(noRule->text()));
        EditCT(form)->SetText(Utf8("2,41"));
        QVERIFY(!noRule->isVisible());
        EditCT(form)->SetText(Utf8("2,30"));
        Click(Image33(form));
        QVERIFY(!noRule->isVisible());
    }

    // A birth date that cannot be right is marked, the reason in the
    // tooltip; the text stays as typed and reaches the record unchanged.
    void birthDatesThatCannotBeRightAreMarked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reason");
        const QString exam = QString::fromStdString(DateToStr(Date(), DefaultFormatSettings()));
        QTest::newRow("real date") << "12091974" << true << "12/09/1974" << QString();
        QTest::newRow("no such day") << "31022031" << false << "31/02/2031"
                                     << Utf8("La date de naissance 31/02/2031 n'existe pas.");
        QTest::newRow("no such month")
            << "01131990" << false << "01/13/1990" << Utf8("La date de naissance 01/13/1990 n'existe pas.");
        QTest::newRow("29 February of a leap year") << "29022024" << true << "29/02/2024" << QString();
        QTest::newRow("29 February of another year")
            << "29022023" << false << "29/02/2023" << Utf8("La date de naissance 29/02/2023 n'existe pas.");
        QTest::newRow("before 1900") << "01011800" << false << "01/01/1800"
                                     << Utf8("La date de naissance 01/01/1800 est antérieure à 1900.");
        QTest::newRow("in 1900") << "01011900" << true << "01/01/1900" << QString();
        QTest::newRow("after the examination")
            << "01012999" << false << "01/01/2999"
            << Utf8("La date de naissance 01/01/2999 est postérieure à la date de l'examen ") + exam + u'.';
        QTest::newRow("incomplete, still typing") << "1209" << false << "12/09/" << QString();
        QTest::newRow("incomplete, left")
            << "1209" << true << "12/09/" << Utf8("La date de naissance est incomplète.");
        QTest::newRow("empty") << "" << true << "//" << QString();
    }

    void birthDatesThatCannotBeRightAreMarked()
    {
        QFETCH(QString, typed);
        QFETCH(bool, leave);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        Start();
        TMaskDateEdit* birth = EditNAISSANCE(form);
        // First a date that is wrong, so that every case shows the mark going too.
        birth->setText(Utf8("31/04/2000"));
        QVERIFY(birth->Warned());
        birth->clear();
        birth->setFocus();
        birth->setCursorPosition(0);
        QTest::keyClicks(birth, typed);
        if (leave)
            EditPRENOM(form)->setFocus();
        QCOMPARE(birth->text(), shown);
        QCOMPARE(birth->toolTip(), reason);
        QCOMPARE(birth->Warned(), !reason.isEmpty());
        // A marked field shows it at a glance: its face is no longer white.
        const QImage face = birth->grab().toImage();
        QCOMPARE(face.pixelColor(face.width() - 6, face.height() / 2) == QColor(Qt::white), reason.isEmpty());
        QCOMPARE(form->Identity().BirthDate, ToAnsi(birth->MaskText()));
    }

    // A laboratory file sets the exam date after the birth date: the
    // birth date is checked against the new exam date.
    void anExamDateSetAnewChecksTheBirthDateAgain()
    {
        Start();
        EditNAISSANCE(form)->setText(Utf8("01/06/2020"));
        QVERIFY(!EditNAISSANCE(form)->Warned());
        EditEXAMEN(form)->setText(Utf8("15/12/2019"));
        QVERIFY(EditNAISSANCE(form)->Warned());
        QCOMPARE(EditNAISSANCE(form)->toolTip(),
                 Utf8("La date de naissance 01/06/2020 est postérieure à la date de l'examen 15/12/2019."));
        EditEXAMEN(form)->setText(Utf8("01/06/2020"));  // born on the day: no fault
        QVERIFY(!EditNAISSANCE(form)->Warned());
    }

    void spinFieldsStepWithinTheirLimits()
    {
        Start();
        EditCT(form)->SetText(Utf8("9,99"));
        Click(EditCT(form)->UpButton());
        QCOMPARE(EditCT(form)->Text(), Utf8("9,99"));
        EditCT(form)->SetText(Utf8("0,09"));
        Click(EditCT(form)->DownButton());
        QCOMPARE(EditCT(form)->Text(), Utf8("0,09"));

        // After "Nouveau" a step starts from the text "2,00".
        Click(Image33(form));
        Click(EditCT(form)->UpButton());
        QCOMPARE(EditCT(form)->Text(), Utf8("2,01"));

        // The arrow keys step the focused field.
        EditHDL(form)->setFocus();
        QTest::keyClick(EditHDL(form)->Editor(), Qt::Key_Up);
        QTest::keyClick(EditHDL(form)->Editor(), Qt::Key_Up);
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,52"));
        QTest::keyClick(EditHDL(form)->Editor(), Qt::Key_Down);
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,51"));

        // Leaving a field whose value is out of range brings it to the limit.
        EditTG(form)->SetText(Utf8("12"));
        EditTG(form)->setFocus();
        EditNOM(form)->setFocus();
        QCOMPARE(EditTG(form)->Text(), Utf8("9,99"));
        QVERIFY(services->Beeps == 0);
    }

    void aSpinFieldKeepsToTheRangeItIsGiven()
    {
        QWidget window;
        TFloatSpinEdit field(DefaultFormatSettings(), spin::TSpinRange{1, 2, 0.5}, &window);
        field.SetText(Utf8("1"));
        for (const char* expected : {"1,5", "2", "2"}) {
            field.Step(+1);
            QCOMPARE(field.Text(), Utf8(expected));
        }
        field.SetText(Utf8("0,5"));
        field.Step(-1);
        QCOMPARE(field.Text(), Utf8("1"));
    }

    void spinFieldsTakeLargerStepsOnRequest()
    {
        Start();
        TFloatSpinEdit* ct = EditCT(form);
        QLineEdit* editor = ct->Editor();
        long long now = 0;
        ct->SetClock([&now] { return now; });

        // PageUp and PageDown: 0,10, within the limits.
        Click(editor);
        QTest::keyClick(editor, Qt::Key_PageUp);
        QCOMPARE(ct->Text(), Utf8("2,25"));
        QTest::keyClick(editor, Qt::Key_PageDown);
        QTest::keyClick(editor, Qt::Key_PageDown);
        QCOMPARE(ct->Text(), Utf8("2,05"));
        ct->SetText(Utf8("9,95"));
        QTest::keyClick(editor, Qt::Key_PageUp);
        QCOMPARE(ct->Text(), Utf8("9,99"));

        // The wheel: 0,01 a notch, finer turns adding up, in the focused
        // field only: scrolling over another one changes nothing.
        EditHDL(form)->SetText(Utf8("0,45"));
        const auto wheel = [this](int delta, QWidget* target) {
            const QPointF at(5, 5);
            QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        };
        wheel(120, EditHDL(form)->Editor());
        wheel(120, EditHDL(form)->UpButton());
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,45"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
        EditHDL(form)->setFocus();
        wheel(120, EditHDL(form)->Editor());
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,46"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditHDL(form)->Editor()));
        const auto wheelHdl = [&](int delta) { wheel(delta, EditHDL(form)->Editor()); };
        wheelHdl(-240);
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,44"));
        wheelHdl(60);
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,44"));
        wheelHdl(60);
        QCOMPARE(EditHDL(form)->Text(), Utf8("0,45"));

        // A held arrow key: the field's own repetitions, 0,01 for the first
        // second, then larger steps; pressed anew it starts again at 0,01.
        ct->SetText(Utf8("2,00"));
        Click(editor);
        const auto key = [&](QEvent::Type type, bool repeated) {
            QKeyEvent event(type, Qt::Key_Up, Qt::NoModifier, QString(), repeated);
            QApplication::sendEvent(editor, &event);
        };
        const auto held = [&](long long at) {
            now = at;
            ct->HeldStep(+1);
            return ct->Text();
        };
        key(QEvent::KeyPress, false);
        QCOMPARE(ct->Text(), Utf8("2,01"));
        QVERIFY(ct->KeyHeld());
        QCOMPARE(held(500), Utf8("2,02"));
        QCOMPARE(held(1200), Utf8("2,07"));
        QCOMPARE(held(2600), Utf8("2,17"));
        // The keyboard's own repetitions, however many wait, add nothing;
        // letting go stops the repetitions at once.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true));
            QCoreApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true));
        }
        QCoreApplication::postEvent(editor,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString()));
        QCoreApplication::processEvents();
        QCOMPARE(ct->Text(), Utf8("2,17"));
        QVERIFY(!ct->KeyHeld());
        now = 2700;
        key(QEvent::KeyPress, false);
        QCOMPARE(ct->Text(), Utf8("2,18"));
        key(QEvent::KeyRelease, false);

        // A held button in the same way; a short click steps 0,01.
        now = 10000;
        QTest::mousePress(ct->DownButton(), Qt::LeftButton, {}, ct->DownButton()->rect().center());
        now = 11500;
        QTest::mouseRelease(ct->DownButton(), Qt::LeftButton, {}, ct->DownButton()->rect().center());
        QCOMPARE(ct->Text(), Utf8("2,13"));
        Click(ct->DownButton());
        QCOMPARE(ct->Text(), Utf8("2,12"));
        QCOMPARE(services->Beeps, 0);
    }

    void focusedFieldsShowAMarkWithoutTakingTyping()
    {
        Start();
        const auto marked = [](QWidget* field) {
            const QImage face = field->grab().toImage();
            return face.pixelColor(2, face.height() / 2) == kFocusMark;
        };
        QVERIFY(!marked(EditEXAMEN(form)) && !marked(EditCT(form)->Editor()));
        // The exam date, reached with Tab: marked, and still read-only.
        EditNAISSANCE(form)->setFocus();
        QTest::keyClick(EditNAISSANCE(form), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditEXAMEN(form)));
        QVERIFY(marked(EditEXAMEN(form)));
        const QString exam = EditEXAMEN(form)->text();
        QTest::keyClicks(EditEXAMEN(form), Utf8("01"));
        QCOMPARE(EditEXAMEN(form)->text(), exam);
        // A spin field after a click; the mark goes with the focus.
        Click(EditCT(form)->Editor());
        QVERIFY(marked(EditCT(form)->Editor()));
        QVERIFY(!marked(EditEXAMEN(form)));
        QTest::keyClick(EditCT(form)->Editor(), Qt::Key_7);
        QCOMPARE(EditCT(form)->Text(), Utf8("2,15"));
    }

    void spinFieldsRefuseEditingWithABeep()
    {
        Start();
        QGuiApplication::clipboard()->setText(Utf8("3,33"));
        QLineEdit* editor = EditCT(form)->Editor();
        EditCT(form)->setFocus();
        QTest::keyClick(editor, Qt::Key_A);
        QTest::keyClick(editor, Qt::Key_5, Qt::NoModifier);
        QTest::keyClicks(editor, Utf8("7"));
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(EditCT(form)->Text(), Utf8("2,15"));
        QCOMPARE(services->Beeps, 8);
        // Keys that change nothing pass without a beep.
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(services->Beeps, 8);
        QCOMPARE(EditCT(form)->Text(), Utf8("2,15"));
    }

    // Tab goes through the fields in screen order, the four measured ones
    // included, so that they are stepped without a mouse; typing stays refused.
    void tabReachesTheFieldsInScreenOrder()
    {
        Start();
        const QList<QWidget*> order = {
            EditNOM(form),          EditPRENOM(form),         EditNAISSANCE(form),    EditEXAMEN(form),
            EditSEXE(form),         EditRISQUE(form),         EditCT(form)->Editor(), EditHDL(form)->Editor(),
            EditTG(form)->Editor(), EditAPOB(form)->Editor(), EditVLDL(form),         EditLDL(form),
            EditPLAN(form)};
        EditNOM(form)->setFocus();
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() == order[i], qPrintable(QString::number(i)));
        }
        // Back with Shift+Tab to TG, then the keys step it.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), EditTG(form)->Editor());
        QTest::keyClick(EditTG(form)->Editor(), Qt::Key_Up);
        QTest::keyClick(EditTG(form)->Editor(), Qt::Key_PageUp);
        QCOMPARE(EditTG(form)->Text(), Utf8("1,36"));
        QTest::keyClicks(EditTG(form)->Editor(), Utf8("5"));
        QCOMPARE(EditTG(form)->Text(), Utf8("1,36"));
        QCOMPARE(services->Beeps, 1);
        // A derived field keeps its light yellow face when focused.
        QCOMPARE(EditVLDL(form)->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 183));
        QVERIFY(EditVLDL(form)->isReadOnly());
    }

    void surnameTakesCapitals()
    {
        Start();
        EditNOM(form)->clear();
        EditNOM(form)->setFocus();
        QTest::keyClicks(EditNOM(form), Utf8("abc d"));
        QTest::sendKeyEvent(QTest::Click, EditNOM(form), Qt::Key_Eacute, Utf8("é"), Qt::NoModifier);
        QCOMPARE(EditNOM(form)->text(), Utf8("ABC DÉ"));
        QCOMPARE(form->Identity().Surname, std::string("ABC DÉ"));
        // The first name stays as typed.
        EditPRENOM(form)->clear();
        EditPRENOM(form)->setFocus();
        QTest::keyClicks(EditPRENOM(form), Utf8("Elise"));
        QCOMPARE(EditPRENOM(form)->text(), Utf8("Elise"));
    }

    void quitAnsweredNonKeepsRunningAndRecalculates()
    {
        Start();
        Click(Image33(form));
        ExpectDerived("", "", "");
        services->Answer = mrNo;
        Click(ImageQuitter(form));
        QCOMPARE(services->Questions,
                 QStringList{Utf8("Voulez-vous vraiment quitter le programme ?           ")});
        QCOMPARE(services->Terminated, 0);
        QVERIFY(form->isVisible());
        ExpectDerived("0,20", "1,30", "1,23");
    }

    void quitAnsweredOuiEndsTheProgram()
    {
        Start();
        services->Answer = mrYes;
        Click(ImageQuitter(form));
        QCOMPARE(services->Questions.size(), 1);
        QCOMPARE(services->Terminated, 1);
    }

    void rightClickOnTheBackgroundAsksToQuit()
    {
        Start();
        // On a caption (it passes the click on) and on the bare background.
        for (QPoint at : {QPoint(416, 128), QPoint(480, 40)}) {
            QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, at);
            QTRY_COMPARE(services->Questions.size(), at.y() == 128 ? 1 : 2);
        }
        QCOMPARE(services->Terminated, 0);
    }

    void captionsDoNotReact()
    {
        Start();
        Click(Image33(form));
        auto* caption = qobject_cast<QLabel*>(form->childAt(416, 128));
        QVERIFY(caption);
        QCOMPARE(caption->text(), Utf8("Calculer"));
        Click(caption);
        ExpectDerived("", "", "");
        QVERIFY(services->Messages.empty() && services->Questions.isEmpty());
        // Only the pictures carry the hand pointer.
        QCOMPARE(Image1(form)->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(caption->cursor().shape(), Qt::ArrowCursor);
    }

    void helpOpensOnItsIndexAndF1AtContextZero()
    {
        Start();
        Click(Image10(form));
        QCOMPARE(services->HelpIndexFiles, QStringList{Utf8("valorix.chm")});

        EditPRENOM(form)->setFocus();
        TKeySpy spy(EditPRENOM(form));
        QTest::keyClick(EditPRENOM(form), Qt::Key_F1);
        QVERIFY(spy.Keys.isEmpty());
        QCOMPARE(services->HelpContexts.size(), std::size_t{1});
        QCOMPARE(services->HelpContexts[0].second, 0);
        QCOMPARE(services->HelpContexts[0].first,
                 QDir(QCoreApplication::applicationDirPath()).filePath(Utf8("valorix.chm")));

        // With Ctrl, and any other key, the field gets the key.
        QTest::keyClick(EditPRENOM(form), Qt::Key_F1, Qt::ControlModifier);
        QTest::keyClick(EditPRENOM(form), Qt::Key_Z);
        QCOMPARE(spy.Keys, (QList<int>{Qt::Key_Control, Qt::Key_F1, Qt::Key_Z}));
        QCOMPARE(services->HelpContexts.size(), std::size_t{1});
    }

    void mailLinkOpensWithTheDesktop()
    {
        Start();
        TLinkLabel* link = LinkMail(form);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(link, &enter);
        QVERIFY(link->IsHot());
        QVERIFY(link->font().underline());
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 255, 128));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QVERIFY(!link->font().underline());
        Click(link);
        QCOMPARE(services->Urls.size(), std::size_t{1});
        QCOMPARE(services->Urls[0], QUrl(Utf8("mailto:valorix@example.org")));
    }

    void conversionErrorIsShownAndTheWindowStaysUsable()
    {
        // Settings with a period: a comma text no longer reads as a number.
        FormatSettings period;
        period.DecimalSeparator = '.';
        Start(period);
        ExpectDerived("0.25", "1.45", "1.23");
        // The change itself calculates, and so does "Calculer": each shows the error.
        EditHDL(form)->SetText(Utf8("0,45"));
        QCOMPARE(services->Errors.size(), std::size_t{1});
        Click(Image1(form));
        QCOMPARE(services->Errors.size(), std::size_t{2});
        QCOMPARE(services->Errors[0].first, Utf8("VALORIX 3.0"));
        QCOMPARE(services->Errors[0].second,
                 Utf8("'0,45' n'est pas une valeur en virgule flottante correcte"));
        QCOMPARE(services->Errors[1], services->Errors[0]);
        ExpectDerived("0.25", "1.45", "1.23");
        // The next change works.
        EditHDL(form)->SetText(Utf8("0.55"));
        QCOMPARE(services->Errors.size(), std::size_t{2});
        ExpectDerived("0.25", "1.35", "1.23");
    }

    void draggingSnapsToTheScreenEdge()
    {
        Start();
        const QRect screen = form->screen()->geometry();
        form->move(screen.x() + 100, screen.y() + 40);
        QTRY_COMPARE(form->pos(), QPoint(screen.x() + 100, screen.y() + 40));
        // Grab the background at (480, 40) and move left by 93: the left edge
        // would land 7 pixels from the screen's, so it goes to the edge.
        QWindow* window = form->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(480, 40));
        QTest::mouseMove(window, QPoint(387, 40));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(480, 40));
        QTRY_COMPARE(form->pos(), QPoint(screen.x(), screen.y() + 40));

        // A label passes the press on: the heading drags the window too.
        QVERIFY(qobject_cast<QLabel*>(form->childAt(100, 96)));
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 96));
        QTest::mouseMove(window, QPoint(150, 106));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(100, 96));
        QTRY_COMPARE(form->pos(), QPoint(screen.x() + 50, screen.y() + 50));
        // A command picture does not.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(416, 104));
        QTest::mouseMove(window, QPoint(466, 134));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(466, 134));
        QCOMPARE(form->pos(), QPoint(screen.x() + 50, screen.y() + 50));
    }

    void closeRequestAsksTheQuitQuestion()
    {
        Start();
        EditNOM(form)->setText(Utf8("MARTIN"));
        Click(EditCT(form)->UpButton());
        // The window system's close (Alt+F4, the title bar) reaches the
        // window as a close request of its platform window.
        services->Answer = mrNo;
        QVERIFY(!form->windowHandle()->close());
        QCOMPARE(services->Questions, QStringList{QuitQuestion()});
        QCOMPARE(services->Terminated, 0);
        QVERIFY(form->isVisible());
        QCOMPARE(EditNOM(form)->text(), Utf8("MARTIN"));
        QCOMPARE(EditCT(form)->Text(), Utf8("2,16"));
        ExpectDerived("0,25", "1,46", "1,23");

        services->Answer = mrYes;
        QVERIFY(form->windowHandle()->close());
        QCOMPARE(services->Questions.size(), 2);
        QCOMPARE(services->Terminated, 1);
        QVERIFY(!form->isVisible());
    }

    // Last: the quit order also ends this test program's event loops.
    void sessionEndClosesWithoutTheQuestion()
    {
        Start();
        // What Qt sends when the session manager tells the program to end.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        QVERIFY(!form->isVisible());
        QVERIFY(services->Questions.isEmpty());
    }
};

VALORIX_APP_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
