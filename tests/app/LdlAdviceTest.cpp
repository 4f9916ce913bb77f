// The further LDL estimates in the main window: the tooltips of the derived
// fields and the warning sign beside the Friedewald field.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QHelpEvent>
#include <QToolTip>

#include "MainWindowParts.h"
#include "WindowTest.h"
#include "app/LdlAdvice.h"
#include "app/Principal.h"
#include "app/Program.h"

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The relative luminance of a colour on screen (sRGB).
double Luminance(const QColor& c)
{
    // Undoes the sRGB curve for one channel from 0 to 1: linear near black, a power above 0.03928.
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// WindowPart ends the program when the name is not found, so callers use the result without a null
// check.
TImage* Sign(const QWidget* window)
{
    return WindowPart<TImage>(window, "ImageAlerte");
}

}  // namespace

class LdlAdviceTest : public TWindowTest {
    Q_OBJECT

private:
    // Each SetText already recalculates, so the results pass through mixtures of old and new
    // values on the way. The click at the end calculates once more with all four in place; only
    // that state is meant to be checked.
    void Calculate(const char* ct, const char* hdl, const char* tg, const char* apob)
    {
        EditCT(form)->SetText(Utf8(ct));
        EditHDL(form)->SetText(Utf8(hdl));
        EditTG(form)->SetText(Utf8(tg));
        EditAPOB(form)->SetText(Utf8(apob));
        Click(Image1(form));
    }

    // The one tooltip of the three derived fields and the sign.
    QString ToolTip()
    {
        // The LDL field's text is the reference. If another widget differs, the returned marker
        // contains none of the expected parts, so a search for one fails and prints the reason.
        const QString tip = EditLDL(form)->toolTip();
        const QWidget* others[] = {EditVLDL(form), EditPLAN(form), Sign(form)};
        for (const QWidget* w : others)
            if (w->toolTip() != tip)
                return QStringLiteral("different tooltips");
        return tip;
    }

private slots:
    void init()
    {
        TWindowTest::init();
        Start();
    }

    void startValuesShowTheWholePictureWithoutSign()
    {
        QVERIFY(!Sign(form)->isVisible());
        const QString tip = ToolTip();
        // The start values are CT 2,15, HDL 0,45 and TG 1,25: non-HDL is 1,70 and Friedewald 1,70
        // - 0,25 = 1,45. The last part joins four cells, which fixes the order of the methods as
        // well as their values.
        for (const char* part :
             {"Cholestérol non-HDL : 1,70 g/l", "Friedewald", "Planella", "Martin/Hopkins", "Sampson",
              "<b>1,45 g/l</b></td><td><b>1,23 g/l</b></td><td><b>1,45 g/l</b>"
              "</td><td><b>1,47 g/l</b>"})
            QVERIFY2(tip.contains(Utf8(part)), part);
        // This character precedes each alert in the tooltip, so its absence means that there is no
        // alert.
        QVERIFY(!tip.contains(QStringLiteral("\u26A0")));
    }

    void theSignAndTheAlertsFollowEachCalculation_data()
    {
        QTest::addColumn<QString>("ct");
        QTest::addColumn<QString>("hdl");
        QTest::addColumn<QString>("tg");
        QTest::addColumn<bool>("sign");
        QTest::addColumn<QStringList>("parts");
        const QString friedewald =
            Utf8("Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable.");
        const QString negative = Utf8("Le LDL de Friedewald est négatif.");
        // Exactly 3,40 is still accepted: 2,50 - 0,50 - 0,68 = 1,32 and no sign. The next row,
        // 0,01 higher, must raise the alert.
        QTest::newRow("TG 3,40") << "2,50"
                                 << "0,50"
                                 << "3,40" << false << QStringList{"<b>1,32 g/l</b></td><td>"};
        QTest::newRow("TG 3,41") << "2,50"
                                 << "0,50"
                                 << "3,41" << true << QStringList{friedewald};
        // 1,00 - 0,80 - 0,20 is exactly zero, which does not count as negative. One hundredth more
        // HDL in the next row gives -0,01 and the sign.
        QTest::newRow("LDL 0,00") << "1,00"
                                  << "0,80"
                                  << "1,00" << false << QStringList{"<b>0,00 g/l</b>"};
        QTest::newRow("LDL -0,01") << "1,00"
                                   << "0,81"
                                   << "1,00" << true << QStringList{negative};
        // At 4,00 itself Martin/Hopkins already drops out, while the Friedewald alert stays:
        // alerts add up rather than replace each other.
        QTest::newRow("TG 4,00") << "2,50"
                                 << "0,50"
                                 << "4,00" << true
                                 << QStringList{friedewald, "Martin/Hopkins n'est pas calculable"};
        // The two neighbouring cells without a value are Martin/Hopkins and Sampson, the last two
        // columns.
        QTest::newRow("TG 8,01") << "3,00"
                                 << "0,40"
                                 << "8,01" << true
                                 << QStringList{"<b>non calculable</b></td><td><b>non calculable</b>",
                                                "Sampson n'est pas calculable"};
        const QString implausible = Utf8(
            "HDL égal ou supérieur au cholestérol total : le bilan est "
            "invraisemblable ; vérifiez les valeurs.");
        // Equality is enough for the implausible alert. Non-HDL is 0,00, so subtracting TG / 5 =
        // 0,018 also makes Friedewald negative, and both alerts must appear.
        QTest::newRow("HDL = CT") << "1,50"
                                  << "1,50"
                                  << "0,09" << true
                                  << QStringList{negative, implausible, "Cholestérol non-HDL : 0,00 g/l"};
    }
    void theSignAndTheAlertsFollowEachCalculation()
    {
        QFETCH(QString, ct);
        QFETCH(QString, hdl);
        QFETCH(QString, tg);
        QFETCH(bool, sign);
        QFETCH(QStringList, parts);
        // The byte arrays live until the call ends, which keeps the pointers passed to Calculate()
        // valid.
        Calculate(ct.toUtf8(), hdl.toUtf8(), tg.toUtf8(), "1,00");
        QCOMPARE(Sign(form)->isVisible(), sign);
        const QString tip = ToolTip();
        for (const QString& part : parts)
            QVERIFY2(tip.contains(part), qPrintable(part + QStringLiteral(" in ") + tip));
        // The next calculation that clears the alert takes the sign away.
        Calculate("2,15", "0,45", "1,25", "0,95");
        QVERIFY(!Sign(form)->isVisible());
        QVERIFY(!ToolTip().contains(QStringLiteral("\u26A0")));
    }

    // Above 3,50 g/l of triglycerides the chart's LDL bar is Planella's:
    // the tooltip says so, from that limit on and not before.
    void theTooltipSaysWhichLdlTheBarShows()
    {
        const QString note = Utf8(
            "Triglycérides au-dessus de 3,50 g/l : la barre LDL du graphique montre le "
            "LDL de Planella.");
        // Both values are above 3,40, so the Friedewald alert is there either way; only the note
        // about the bar changes between 3,50 and 3,51.
        Calculate("2,50", "0,50", "3,50", "1,00");
        QVERIFY(!ToolTip().contains(note));
        Calculate("2,50", "0,50", "3,51", "1,00");
        QVERIFY2(ToolTip().contains(note), qPrintable(ToolTip()));
    }

    // The whole tooltip, as rich text, of a panel without alert and of one
    // with two alerts and the bar's note.
    void theTooltipText()
    {
        const FormatSettings fs;
        // The panel takes whole hundredths of g/l in the order CT, HDL, TG, ApoB: 215 is 2,15 g/l.
        QCOMPARE(LdlAdviceToolTip(EvaluatePanel({215, 45, 125, 95}), fs),
                 Utf8("<p style='white-space:pre'><b>Cholestérol non-HDL : 1,70 g/l</b></p>"
                      "<table cellspacing='0' cellpadding='3'>"
                      "<tr><th colspan='4' align='left'>Cholestérol LDL</th></tr>"
                      "<tr><td>Friedewald</td><td>Planella</td><td>Martin/Hopkins</td><td>Sampson</td></tr>"
                      "<tr><td><b>1,45 g/l</b></td><td><b>1,23 g/l</b></td><td><b>1,45 g/l</b></td>"
                      "<td><b>1,47 g/l</b></td></tr></table>"));
        // Non-HDL is 2,45 - 0,38 = 2,07 and Friedewald 2,07 - 0,82 = 1,25. The two alerts come
        // first, each with its warning character; the bar's note follows without one, since it is
        // information and not an alert.
        QCOMPARE(LdlAdviceToolTip(EvaluatePanel({245, 38, 410, 120}), fs),
                 Utf8("<p style='white-space:pre'><b>Cholestérol non-HDL : 2,07 g/l</b></p>"
                      "<table cellspacing='0' cellpadding='3'>"
                      "<tr><th colspan='4' align='left'>Cholestérol LDL</th></tr>"
                      "<tr><td>Friedewald</td><td>Planella</td><td>Martin/Hopkins</td><td>Sampson</td></tr>"
                      "<tr><td><b>1,25 g/l</b></td><td><b>1,11 g/l</b></td><td><b>non calculable</b></td>"
                      "<td><b>1,33 g/l</b></td></tr></table>"
                      "<p style='white-space:pre'>\u26A0 Triglycérides au-dessus de 3,40 g/l : le LDL de "
                      "Friedewald n'est pas fiable.</p>"
                      "<p style='white-space:pre'>\u26A0 Triglycérides de 4,00 g/l ou plus : le LDL de "
                      "Martin/Hopkins n'est pas calculable.</p>"
                      "<p style='white-space:pre'>Triglycérides au-dessus de 3,50 g/l : la barre LDL du "
                      "graphique montre le LDL de Planella.</p>"));
    }

    void theSignSitsInTheGapBesideTheFriedewaldField()
    {
        Calculate("2,50", "0,50", "3,41", "1,00");
        const QRect sign = Sign(form)->geometry();
        QCOMPARE(sign, QRect(316, 428, 20, 20));
        for (const QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != Sign(form) && child->isVisible() && child->geometry().width() < form->width())
                QVERIFY2(!child->geometry().intersects(sign), qPrintable(child->objectName()));
        // Its tooltip shows as any other.
        QHelpEvent help(QEvent::ToolTip, QPoint(8, 8), Sign(form)->mapToGlobal(QPoint(8, 8)));
        QCoreApplication::sendEvent(Sign(form), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), EditLDL(form)->toolTip());
        QToolTip::hideText();
    }

    // Readable at a glance: its face stands out from the window behind it,
    // and its mark from its face (contrast ratios of relative luminance).
    void theSignStandsOutFromTheWindow()
    {
        Calculate("2,50", "0,50", "3,41", "1,00");
        const QImage window = form->grab().toImage();
        const QRect at = Sign(form)->geometry();
        // The pixel just left of the sign at mid-height stands for the window behind it. Image and
        // window coordinates agree at a device pixel ratio of 1.
        const QColor behind = window.pixelColor(at.left() - 1, at.center().y());
        // Each starts at the opposite end of the luminance range, so the first pixel replaces
        // them.
        double lightest = 0, darkest = 1;
        // QRect's bottom() and right() are the last pixels inside, hence <=: rows 404 to 423,
        // columns 316 to 335.
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x) {
                const double l = Luminance(window.pixelColor(x, y));
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        // The lighter luminance goes on top, 0.05 being added to both; white on black would give
        // 1.05 / 0.05 = 21. If no pixel of the sign were lighter than the window, the ratio would
        // be at most 1 and fail.
        const double face = (lightest + 0.05) / (Luminance(behind) + 0.05);
        const double mark = (lightest + 0.05) / (darkest + 0.05);
        QVERIFY2(face >= 4, qPrintable(QString::number(face)));
        QVERIFY2(mark >= 7, qPrintable(QString::number(mark)));
    }

    // A click, or Enter or the space bar once Tab has reached it, shows
    // what the tooltip shows, for readers whose pointer does not rest on it.
    void theSignShowsItsTooltipOnAClickOrAKey()
    {
        Calculate("2,50", "0,50", "3,41", "1,00");
        Click(Sign(form));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), EditLDL(form)->toolTip());
        QToolTip::hideText();
        // Waits until the tooltip is really gone; otherwise the next visibility check could pass
        // on the old one.
        QTRY_VERIFY(!QToolTip::isVisible());

        EditLDL(form)->setFocus();
        // With the sign shown, it comes between the LDL and Planella fields in the Tab order.
        QTest::keyClick(EditLDL(form), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Sign(form)));
        // Return is the main key and Enter the keypad's; Qt reports them as different keys, so
        // both are tried.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(Sign(form), key);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), EditLDL(form)->toolTip());
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
        }
        // The sign must not hold the focus: Tab goes on to the next field.
        QTest::keyClick(Sign(form), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditPLAN(form)));
    }

    void resetTakesTheSignAndTheTooltipsAway()
    {
        // Two alerts at once: TG is above 3,40, and 1,00 - 0,90 - 0,72 = -0,62 is negative.
        Calculate("1,00", "0,90", "3,60", "1,00");
        QVERIFY(Sign(form)->isVisible());
        Click(Image33(form));
        QVERIFY(!Sign(form)->isVisible());
        // All four tooltips must be empty, as ToolTip() compares them with each other first.
        QCOMPARE(ToolTip(), QString());
        // The reset leaves CT 2,00 and HDL 0,50, hence the non-HDL of 1,50 expected below. The
        // tooltip returns with the calculation, the sign does not.
        Click(Image1(form));  // the reset values: no alert
        QVERIFY(!Sign(form)->isVisible());
        QVERIFY(ToolTip().contains(Utf8("Cholestérol non-HDL : 1,50 g/l")));
    }
};

VALORIX_APP_TEST_MAIN(LdlAdviceTest)
#include "LdlAdviceTest.moc"
