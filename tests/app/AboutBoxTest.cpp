// The About box: modal and centred over the main window, closed by a
// right-click, the recalculation when it closes, its links and fading text.
#include <memory>

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include "MainWindowParts.h"
#include "WindowTest.h"
#include "app/Propos.h"
#include "app/widgets/FadingText.h"
#include "app/widgets/FlatEdit.h"
#include "app/widgets/Image.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/WindowRegion.h"

class AboutBoxTest : public TWindowTest {
    Q_OBJECT

private:
    // Runs "A propos"; `whileOpen` runs once the box shows, and must close it.
    void OpenAbout(const std::function<void(TAboutForm&)>& whileOpen)
    {
        // Fetched before the click because the callbacks below need the box while the click is
        // still being handled.
        TAboutForm& about = program->AboutForm();
        bool ran = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!ran && about.isVisible()) {
                // Set before the callback runs: simulated input can process events, and another
                // tick of the timer would otherwise start whileOpen a second time.
                ran = true;
                whileOpen(about);
            }
        });
        poll.start(10);
        // Never hang the test: close the box if the check did not.
        QTimer::singleShot(5000, &about, [&about] { about.close(); });
        // Returns only once the box has closed; until then the box's own event loop runs the two
        // timers. If the box never showed, ran is still false and the next check fails.
        Image5(&program->Form1())->clicked();
        QVERIFY(ran);
        QVERIFY(!about.isVisible());
    }

private slots:
    void init()
    {
        TWindowTest::init();
        Start();
    }

    void theBoxIsMadeOnceTheMainWindowsFirstFrameIsPainted()
    {
        // Not in the first frame, so not made before it: the program makes
        // the box (and the report template) right after, once.
        const auto boxes = [] {
            int count = 0;
            for (QWidget* window : QApplication::topLevelWidgets())
                count += qobject_cast<TAboutForm*>(window) ? 1 : 0;
            return count;
        };
        // Replaces the program made by init. The assignment destroys the old one with its box, so
        // the count starts from 0.
        program = std::make_unique<TProgram>(App().Services());
        QCOMPARE(boxes(), 0);
        // Connected before show(), so the signal can't be missed.
        QSignalSpy painted(&program->Form1(), &TForm1::FirstFrameShown);
        program->Form1().show();
        QVERIFY(painted.wait(5000));
        QCOMPARE(boxes(), 1);
        // Asking for the box, even twice, must hand out the one already made; the count staying at
        // 1 shows that no second one appears.
        TAboutForm* box = &program->AboutForm();
        QCOMPARE(&program->AboutForm(), box);
        QCOMPARE(boxes(), 1);
    }

    void rightClickClosesItAndTheMainWindowRecalculates()
    {
        TForm1& form = program->Form1();
        // Leaves the VLDL field empty, as the next line checks, so the values found after the box
        // closes can only come from a recalculation.
        form.Image33Click();
        QCOMPARE(EditVLDL(&form)->text(), QString());
        OpenAbout([](TAboutForm& about) {
            QVERIFY(about.isModal());
            QCOMPARE(about.size(), QSize(404, 239));
            QCOMPARE(about.mask(), RoundRectRegion(1, 1, 404, 239, 58, 54));
            // Sent to the native window rather than to a widget, so Qt delivers it to whatever
            // lies at that point, as with a real click.
            QTest::mouseClick(about.windowHandle(), Qt::RightButton, {}, QPoint(200, 60));
        });
        QCOMPARE(EditVLDL(&form)->text(), QStringLiteral("0,20"));
        QCOMPARE(EditLDL(&form)->text(), QStringLiteral("1,30"));
        QCOMPARE(EditPLAN(&form)->text(), QStringLiteral("1,23"));
    }

    void opensCentredOverTheMainWindowWherever()
    {
        TForm1& form = program->Form1();
        const QRect screen = form.screen()->geometry();
        // With a screen starting at (0, 0) the window is tried at (0, 0) and at (60, 50), so a box
        // placed at one fixed spot would fail at least once.
        for (QPoint at : {screen.topLeft(), screen.topLeft() + QPoint(60, 50)}) {
            form.move(at);
            // A window system may carry out a move later, so the position is polled before the box
            // opens.
            QTRY_COMPARE(form.pos(), at);
            OpenAbout([&form](TAboutForm& about) {
                // QRect::center() works in whole pixels: a width of 404 from x = 0 gives 201, not
                // 201.5. Hence the tolerance of one pixel in each direction.
                const QPoint offset = about.frameGeometry().center() - form.frameGeometry().center();
                QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, "not centred");
                // Closes the box. A failed check above returns from the lambda before this, and
                // the five-second timer of OpenAbout then does it.
                about.PopupMenu1Popup();
            });
        }
    }

    // Escape, Enter and a left click close the box, like the right click;
    // F1, other keys and a click on a link leave it open.
    void escapeEnterAndALeftClickCloseIt_data()
    {
        // The action is "click", "link" or a key name that QKeySequence can read, so a further key
        // needs only a new row. Return and Enter are two different Qt keys and get a row each.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << "Escape" << true;
        QTest::newRow("Return") << "Return" << true;
        QTest::newRow("Enter of the keypad") << "Enter" << true;
        QTest::newRow("left click") << "click" << true;
        QTest::newRow("F1") << "F1" << false;
        QTest::newRow("a letter") << "A" << false;
        QTest::newRow("left click on a link") << "link" << false;
    }

    void escapeEnterAndALeftClickCloseIt()
    {
        QFETCH(QString, action);
        QFETCH(bool, closes);
        TForm1& form = program->Form1();
        form.Image33Click();
        OpenAbout([&](TAboutForm& about) {
            if (action == QLatin1String("click"))
                QTest::mouseClick(about.windowHandle(), Qt::LeftButton, {}, QPoint(200, 60));
            else if (action == QLatin1String("link"))
                QTest::mouseClick(about.LinkWeb, Qt::LeftButton, {}, QPoint(5, 5));
            else
                QTest::keyClick(&about, QKeySequence::fromString(action)[0].key());
            // Checked at once, before the box is closed by other means. Rows with closes false
            // still have it open here and need the call below, because OpenAbout expects it hidden
            // at the end.
            QCOMPARE(about.isVisible(), !closes);
            about.PopupMenu1Popup();
        });
        // Holds for every row, but matters for F1: the key must neither close the box nor call up
        // help.
        QVERIFY(services->HelpContexts.empty() && services->HelpIndexFiles.isEmpty());
        QCOMPARE(services->Urls.size(), std::size_t(action == QLatin1String("link") ? 1 : 0));
        // Closed, the box hands the focus back: the main window recalculates.
        QCOMPARE(EditVLDL(&form)->text(), QStringLiteral("0,20"));
    }

    void linksOpenWebAndMailAddresses()
    {
        // The box isn't opened here; the clicks go straight to its labels, so no modal loop is
        // involved.
        TAboutForm& about = program->AboutForm();
        for (TLinkLabel* link : {about.LinkWeb, about.LinkMail})
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
        // Recorded in the order of the clicks: the web link, then the mail link.
        QCOMPARE(services->Urls.size(), std::size_t{2});
        QCOMPARE(services->Urls[0], QUrl(QStringLiteral("https://www.example.org/valorix")));
        QCOMPARE(services->Urls[1], QUrl(QStringLiteral("mailto:valorix@example.org")));
        QCOMPARE(about.LinkWeb->cursor().shape(), Qt::PointingHandCursor);
    }

    void fadingTextHoldsThenCrossFadesWithoutEnd()
    {
        const QStringList lines{QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")};
        TFadingText fading(lines, nullptr);
        // Before the first tick no line is shown yet, and the first one is due after 5 ms.
        QCOMPARE(fading.CurrentLine(), QString());
        QCOMPARE(fading.NextIntervalMs(), 5);

        // The first line comes again after the third, which shows the list starting over.
        const QStringList expected{QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois"),
                                   QStringLiteral("un")};
        // Empty for the first round: the first line fades in from nothing.
        QString previous;
        for (const QString& line : expected) {
            // 25 steps of 4 percent, 30 ms apart, then the line is held 1250 ms.
            for (int step = 1; step <= TFadingText::kSteps; ++step) {
                fading.Tick();
                QCOMPARE(fading.CurrentLine(), line);
                QCOMPARE(fading.PreviousLine(), previous);
                QCOMPARE(fading.FadeStep(), step);
                // The interval is the wait after the step just made. A line thus takes 24 waits of
                // 30 ms, 720 ms, to fade in, then 1250 ms pass before the next tick starts the
                // following line at step 1.
                QCOMPARE(fading.NextIntervalMs(), step < TFadingText::kSteps ? 30 : 1250);
            }
            // The line just held is the one that fades out during the next round.
            previous = line;
        }

        // And the timer runs it by itself from the start.
        TFadingText running(lines, nullptr);
        // The first line is complete after about 5 + 24 × 30 = 725 ms and stays so for 1250 ms,
        // long enough for the polling to see it well within the limit.
        QTRY_VERIFY_WITH_TIMEOUT(
            running.CurrentLine() == QStringLiteral("un") && running.FadeStep() == TFadingText::kSteps, 3000);
        QCOMPARE(AuthorCredentials().size(), 9);
        QCOMPARE(program->AboutForm().FadingText->geometry(), QRect(8, 152, 377, 25));
    }
};

VALORIX_APP_TEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
