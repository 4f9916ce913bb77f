// The main window as assistive technology and the keyboard reach it: the
// accessibility tree (Qt's QAccessible interfaces, which the desktop's
// AT-SPI bridge serves), the Tab order, and every command run without the
// mouse.
#include <memory>

#include <QAccessible>
#include <QFileDialog>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>

#include "MainWindowParts.h"
#include "WindowTest.h"
#include "app/Impression.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "app/Propos.h"
#include "app/widgets/HelpViewer.h"

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Every interface under `root`, depth first.
void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& found)
{
    found << root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* child = root->child(i))
            Walk(child, found);
}

// The visible interfaces of that name, not counting the captions that
// label them (a label's text is its name too).
QList<QAccessibleInterface*> Named(QWidget* window, const QString& name)
{
    QList<QAccessibleInterface*> all, named;
    Walk(QAccessible::queryAccessibleInterface(window), all);
    for (QAccessibleInterface* iface : all)
        if (iface->text(QAccessible::Name) == name && !iface->state().invisible &&
            iface->role() != QAccessible::StaticText)
            named << iface;
    return named;
}

QAccessibleInterface* One(QWidget* window, const QString& name)
{
    const QList<QAccessibleInterface*> named = Named(window, name);
    if (named.size() != 1)
        qWarning("%lld interfaces named %s", static_cast<long long>(named.size()), qPrintable(name));
    return named.size() == 1 ? named.front() : nullptr;
}

}  // namespace

class AccessibilityTest : public TWindowTest {
    Q_OBJECT

private:
    int saveDialogs = 0;

    // The main window shown and active: the keys go to it.
    void Start()
    {
        TWindowTest::Start();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

private slots:
    void init()
    {
        TWindowTest::init();
        saveDialogs = 0;
        App().Services().RunSaveDialog = [this](QFileDialog&) {
            ++saveDialogs;
            return false;
        };
    }

    void commandsArePressableNamedButtons_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("keys");
        QTest::newRow("Nouveau") << "Nouveau"
                                 << "Ctrl+N";
        QTest::newRow("Calculer") << "Calculer"
                                  << "F9 ou Ctrl+R";
        QTest::newRow("Imprimer") << "Imprimer"
                                  << "Ctrl+P";
        QTest::newRow("Exporter") << "Exporter"
                                  << "Ctrl+E";
        QTest::newRow("Aide") << "Aide"
                              << "F1";
        QTest::newRow("A propos") << "A propos"
                                  << "";
        QTest::newRow("Quitter") << "Quitter"
                                 << "Ctrl+Q";
    }

    void commandsArePressableNamedButtons()
    {
        QFETCH(QString, caption);
        QFETCH(QString, keys);
        Start();
        QAccessibleInterface* command = One(form, caption);
        QVERIFY(command);
        QCOMPARE(command->role(), QAccessible::Button);
        QVERIFY(command->state().focusable);
        QAccessibleActionInterface* actions = command->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QCOMPARE(command->text(QAccessible::Accelerator), keys);
        // The tooltip names the keys, in plain words.
        const QString described = command->text(QAccessible::Description);
        QVERIFY2(keys.isEmpty() || described.endsWith(QStringLiteral("(%1)").arg(keys)),
                 qPrintable(described));
        QVERIFY(!described.contains(u'<'));
        auto* widget = qobject_cast<QWidget*>(command->object());
        QVERIFY(widget && widget->toolTip() == described);
        // Its caption labels it.
        const auto labels = command->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), caption);
    }

    void pressingNouveauThroughItsInterfaceResets()
    {
        Start();
        One(form, QStringLiteral("Nouveau"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(EditNOM(form)->text(), QString());
        QCOMPARE(EditCT(form)->Text(), Utf8("2,00"));
    }

    void fieldsCarryTheirCaptionsAndUnits()
    {
        Start();
        const std::pair<const char*, QAccessible::Role> fields[] = {
            {"Nom", QAccessible::EditableText},
            {"Prénom", QAccessible::EditableText},
            {"Date de naissance", QAccessible::EditableText},
            {"Date de l'examen", QAccessible::EditableText},
            {"Sexe", QAccessible::ComboBox},
            {"Risque cardiovasculaire", QAccessible::ComboBox},
            {"Cholestérol total (g/l)", QAccessible::SpinBox},
            {"Cholestérol HDL (g/l)", QAccessible::SpinBox},
            {"Triglycérides (g/l)", QAccessible::SpinBox},
            {"Apolipoprotéines B (g/l)", QAccessible::SpinBox},
            {"Cholestérol VLDL (g/l)", QAccessible::EditableText},
            {"Cholestérol LDL Friedewald (g/l)", QAccessible::EditableText},
            {"Cholestérol LDL Planella (g/l)", QAccessible::EditableText},
        };
        for (const auto& [name, role] : fields) {
            // On Linux a list's name is its choice: its caption labels it.
            QAccessibleInterface* field = role != QAccessible::ComboBox ? One(form, Utf8(name))
                                          : Utf8(name) == QStringLiteral("Sexe")
                                              ? QAccessible::queryAccessibleInterface(EditSEXE(form))
                                              : QAccessible::queryAccessibleInterface(EditRISQUE(form));
            QVERIFY2(field && field->role() == role, name);
            QVERIFY2(field->state().focusable, name);
            const auto labels = field->relations(QAccessible::Label);
            QVERIFY2(!labels.isEmpty() &&
                         QString(Utf8(name))
                             .remove(u' ')
                             .startsWith(labels.front().first->text(QAccessible::Name).remove(u' ')),
                     name);
        }
        QCOMPARE(One(form, Utf8("Date de l'examen"))->text(QAccessible::Description), Utf8("Date du jour"));
        QVERIFY(One(form, Utf8("Date de l'examen"))->state().readOnly);
        QCOMPARE(Named(form, QStringLiteral("Augmenter")).size(), 4);
        QCOMPARE(Named(form, QStringLiteral("Diminuer")).size(), 4);

        // A spin button's value, range and step, and its text as shown.
        QAccessibleInterface* ct = One(form, Utf8("Cholestérol total (g/l)"));
        QAccessibleValueInterface* value = ct->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), 2.15);
        QCOMPARE(value->minimumValue().toDouble(), 0.09);
        QCOMPARE(value->maximumValue().toDouble(), 9.99);
        QCOMPARE(value->minimumStepSize().toDouble(), 0.01);
        QCOMPARE(ct->textInterface()->text(0, ct->textInterface()->characterCount()), Utf8("2,15"));
        // An ApoB not measured has no value, and says so.
        EditAPOB(form)->SetText(QString());
        QAccessibleInterface* apob = One(form, Utf8("Apolipoprotéines B (g/l)"));
        QVERIFY(!apob->valueInterface()->currentValue().isValid());
        QCOMPARE(apob->text(QAccessible::Value), EditAPOB(form)->Editor()->placeholderText());
        QVERIFY(!apob->text(QAccessible::Value).isEmpty());
        // Set through the interface, it is a step of the field, kept in range.
        value->setCurrentValue(12.0);
        QCOMPARE(EditCT(form)->Text(), Utf8("9,99"));

        // The estimates, read as plain text from a derived field.
        const QString estimates =
            One(form, Utf8("Cholestérol LDL Friedewald (g/l)"))->text(QAccessible::Description);
        QVERIFY2(estimates.contains(QStringLiteral("Martin")) && !estimates.contains(u'<'),
                 qPrintable(estimates));
    }

    void theChartIsNamedByItsVerdict()
    {
        Start();
        QAccessibleInterface* chart = One(form, Utf8("Graphique : Bilan lipidique normal"));
        QVERIFY(chart);
        QCOMPARE(chart->role(), QAccessible::Chart);
        QVERIFY(chart->state().focusable);
        QCOMPARE(chart->text(QAccessible::Description),
                 Utf8("CT 2,15 g/l ; HDL 0,45 g/l ; TG 1,25 g/l ; VLDL 0,25 g/l ; LDL 1,45 g/l. "
                      "Une barre en rouge foncé est élevée."));
        // Each calculation says it anew.
        EditTG(form)->SetText(Utf8("4,10"));
        chart = QAccessible::queryAccessibleInterface(Chart1(form));
        QCOMPARE(chart->text(QAccessible::Name), Utf8("Graphique : Hypertriglycéridémie majeure"));
        QVERIFY(chart->text(QAccessible::Description).contains(Utf8("TG 4,10 g/l, élevé")));
        QTest::mouseClick(Image33(form), Qt::LeftButton, {}, Image33(form)->rect().center());
        QCOMPARE(chart->text(QAccessible::Description), Utf8("Pas de résultat calculé."));
    }

    void anImpossibleBirthDateSaysSoAndWhy()
    {
        Start();
        EditNAISSANCE(form)->setText(QStringLiteral("31/02/1980"));
        QAccessibleInterface* birth = QAccessible::queryAccessibleInterface(EditNAISSANCE(form));
        QVERIFY(birth->text(QAccessible::Name).startsWith(Utf8("Date de naissance")));
        QVERIFY(birth->text(QAccessible::Name) != Utf8("Date de naissance"));  // the invalid state is told
        QCOMPARE(birth->text(QAccessible::Description),
                 Utf8("La date de naissance 31/02/1980 n'existe pas."));
        EditNAISSANCE(form)->setText(QStringLiteral("28/02/1980"));
        QCOMPARE(birth->text(QAccessible::Name), Utf8("Date de naissance"));
    }

    // Tab goes from "Nom", where the keyboard starts, through every field,
    // the chart, the commands and the mail link, and back to "Nom".
    void tabReachesEveryControlInScreenOrder()
    {
        Start();
        const QList<QWidget*> order = {EditNOM(form),          EditPRENOM(form),
                                       EditNAISSANCE(form),    EditEXAMEN(form),
                                       EditSEXE(form),         EditRISQUE(form),
                                       EditCT(form)->Editor(), EditHDL(form)->Editor(),
                                       EditTG(form)->Editor(), EditAPOB(form)->Editor(),
                                       EditVLDL(form),         EditLDL(form),
                                       EditPLAN(form),         Chart1(form),
                                       Image33(form),          Image1(form),
                                       Image11(form),          Image12(form),
                                       Image10(form),          Image5(form),
                                       ImageQuitter(form),     LinkMail(form),
                                       EditNOM(form)};
        QCOMPARE(QApplication::focusWidget(), order[0]);
        for (qsizetype i = 1; i < order.size(); ++i) {
            Key(Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() == order[i], qPrintable(QString::number(i)));
        }
    }

    // Every command by its keys, from a field, and by Tab then Enter or the
    // space bar on its picture.
    void everyCommandRunsFromTheKeyboard()
    {
        Start();
        const auto tabTo = [this](QWidget* target) {
            for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
                Key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), target);
        };

        // "Nouveau": Ctrl+N, then Space on the picture.
        Key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(EditCT(form)->Text(), Utf8("2,00"));
        QCOMPARE(EditVLDL(form)->text(), QString());
        // "Calculer": F9, Ctrl+R and Enter.
        Key(Qt::Key_F9);
        QCOMPARE(EditVLDL(form)->text(), Utf8("0,20"));
        EditNOM(form)->setFocus();
        Key(Qt::Key_N, Qt::ControlModifier);
        Key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(EditVLDL(form)->text(), Utf8("0,20"));
        Key(Qt::Key_N, Qt::ControlModifier);
        tabTo(Image1(form));
        Key(Qt::Key_Return);
        QCOMPARE(EditVLDL(form)->text(), Utf8("0,20"));
        EditNOM(form)->setText(QStringLiteral("X"));
        tabTo(Image33(form));
        Key(Qt::Key_Space);
        QCOMPARE(EditNOM(form)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditNOM(form)));

        // "Imprimer" (answered "&Non"), "Quitter" (answered "&Non"), "Exporter".
        Key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(services->Questions.size(), 1);
        Key(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(services->Questions, (QStringList{PrintQuestion(), QuitQuestion()}));
        QCOMPARE(services->Terminated, 0);
        Key(Qt::Key_E, Qt::ControlModifier);  // also from a text field, where Ctrl+E could end the line
        QCOMPARE(saveDialogs, 1);
        tabTo(Image12(form));
        Key(Qt::Key_Enter);
        QCOMPARE(saveDialogs, 2);
        tabTo(Image11(form));
        Key(Qt::Key_Return);
        tabTo(ImageQuitter(form));
        Key(Qt::Key_Space);
        QCOMPARE(services->Questions.size(), 4);

        // "Aide": F1 and the picture.
        Key(Qt::Key_F1);
        QCOMPARE(services->HelpContexts.size(), std::size_t{1});
        tabTo(Image10(form));
        Key(Qt::Key_Return);
        QCOMPARE(services->HelpIndexFiles, QStringList{kHelpFileName});

        // "A propos": Enter opens the box, Enter closes it.
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            shown = true;
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        });
        tabTo(Image5(form));
        Key(Qt::Key_Return);
        QVERIFY(shown);
        QVERIFY(!program->AboutForm().isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Image5(form)));

        // The mail link.
        tabTo(LinkMail(form));
        Key(Qt::Key_Return);
        QCOMPARE(services->Urls.size(), std::size_t{1});

        // "Quitter" answered "&Oui".
        services->Answer = mrYes;
        Key(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(services->Terminated, 1);
        QVERIFY(services->Errors.empty());
    }

    // Shift+F1 shows the estimates from anywhere; Escape takes them away.
    void theEstimatesShowFromTheKeyboard()
    {
        Start();
        EditCT(form)->setFocus();
        Key(Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("Martin")));
        // The tooltip's window reads as plain words, not as the HTML of its table.
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        QVERIFY(tip);
        const QString read = QAccessible::queryAccessibleInterface(tip)->text(QAccessible::Name);
        QVERIFY2(read.contains(QStringLiteral("Martin")) && !read.contains(u'<'), qPrintable(read));
        Key(Qt::Key_Escape);
        QTRY_VERIFY(!QToolTip::isVisible());
        // The warning sign of high triglycerides: Enter shows its words, Escape hides them.
        EditTG(form)->SetText(Utf8("4,10"));
        QWidget* sign = form->findChild<QWidget*>(QStringLiteral("ImageAlerte"));
        QVERIFY(sign && sign->isVisible());
        EditLDL(form)->setFocus();
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sign);
        Key(Qt::Key_Return);
        QTRY_VERIFY(QToolTip::isVisible());
        Key(Qt::Key_Escape);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void escapeClosesTheHelp()
    {
        THelpSystem help;
        help.ShowIndex(kHelpFileName);
        THelpViewer* viewer = help.Viewer(kHelpFileName);
        QVERIFY(viewer && viewer->isVisible());
        viewer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        QTest::keyClick(viewer->Browser(), Qt::Key_Escape);
        QVERIFY(!viewer->isVisible());
    }
};

VALORIX_APP_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
