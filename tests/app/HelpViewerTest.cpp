// The help viewer and the French pages shipped with the program.
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>

#include "AppTest.h"
#include "app/widgets/HelpViewer.h"

namespace {

// Clicks the first link whose text is `text`, as the reader does.
void ClickLink(QTextBrowser* browser, const QString& text)
{
    QTextCursor at = browser->document()->find(text);
    QVERIFY2(!at.isNull() && at.charFormat().isAnchor(), qPrintable(text));
    at.setPosition(at.selectionStart() + 1);
    const QPoint point = browser->cursorRect(at).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
}

}  // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheBookOnItsIndexOrAContext()
    {
        THelpSystem help;
        QVERIFY(help.Viewer(QStringLiteral("valorix.chm")) == nullptr);
        help.ShowIndex(QStringLiteral("valorix.chm"));
        THelpViewer* viewer = help.Viewer(QStringLiteral("valorix.chm"));
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("index.html"));
        QVERIFY(viewer->Browser()->toPlainText().contains(QStringLiteral("Valorix")));

        // F1 names the file in the program's folder: the same book and window.
        help.ShowContext(QStringLiteral("/opt/valorix/valorix.chm"), 0);
        QCOMPARE(help.Viewer(QStringLiteral("/opt/valorix/valorix.chm")), viewer);
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("saisie.html"));
        // A context no page carries falls back to the index.
        help.ShowContext(QStringLiteral("valorix.chm"), 4711);
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("index.html"));

        // An unknown help file: the viewer says so, the program does not.
        help.ShowIndex(QStringLiteral("autre.chm"));
        THelpViewer* other = help.Viewer(QStringLiteral("autre.chm"));
        QVERIFY(other && other != viewer);
        QVERIFY(other->Browser()->toPlainText().contains(QStringLiteral("introuvable")));

        help.CloseAll();
        QVERIFY(!viewer->isVisible() && !other->isVisible());
    }

    void contentsListMarksThePageOnScreen()
    {
        THelpSystem help;
        help.ShowIndex(QStringLiteral("valorix.chm"));
        THelpViewer* viewer = help.Viewer(QStringLiteral("valorix.chm"));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QCOMPARE(viewer->MarkedTopic(), QStringLiteral("Présentation de Valorix"));

        // A link of the page, F1's topic, the browser's way back.
        ClickLink(viewer->Browser(), QStringLiteral("Exporter"));
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("export.html"));
        QCOMPARE(viewer->MarkedTopic(), QStringLiteral("Exporter la fiche PDF"));
        ClickLink(viewer->Browser(), QStringLiteral("Les verdicts"));
        QCOMPARE(viewer->MarkedTopic(), QStringLiteral("Les huit verdicts"));
        help.ShowContext(QStringLiteral("valorix.chm"), 0);
        QCOMPARE(viewer->MarkedTopic(), QStringLiteral("Saisir un bilan"));
        viewer->Browser()->backward();
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("verdicts.html"));
        QCOMPARE(viewer->MarkedTopic(), QStringLiteral("Les huit verdicts"));
        help.CloseAll();
    }

    void everyTopicLoadsAndEveryLinkLeadsToATopic()
    {
        THelpViewer viewer(QStringLiteral(":/help"), QStringLiteral("valorix.chm"));
        QStringList pages;
        for (const HelpTopic& t : viewer.Topics())
            pages << t.Page;
        QCOMPARE(pages, (QStringList{"index.html", "saisie.html", "calculs.html", "estimations.html", "verdicts.html",
                                     "impression.html", "export.html"}));
        const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        for (const QString& page : pages) {
            QFile file(QStringLiteral(":/help/") + page);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
            const QString html = QString::fromUtf8(file.readAll());
            for (auto m = href.globalMatch(html); m.hasNext();)
                QVERIFY2(pages.contains(m.next().captured(1)), qPrintable(page));
        }
        // The formulas and the verdicts are all there.
        viewer.ShowContext(-1);
        QFile verdicts(QStringLiteral(":/help/verdicts.html"));
        QVERIFY(verdicts.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(verdicts.readAll());
        for (const char* v : {"Bilan lipidique normal", "Hypercholestérolémie limite",
                              "Hypercholestérolémie modérée", "Hypercholestérolémie majeure",
                              "Hypertriglycéridémie limite", "Hypertriglycéridémie modérée",
                              "Hypertriglycéridémie majeure", "Hyperlipidémie mixte"})
            QVERIFY2(text.contains(QString::fromUtf8(v)), v);

        QFile estimates(QStringLiteral(":/help/estimations.html"));
        QVERIFY(estimates.open(QIODevice::ReadOnly));
        const QString other = QString::fromUtf8(estimates.readAll());
        for (const char* v : {"Autres estimations du LDL", "friedewald-tg", "ldl-negatif", "martin-tg",
                              "sampson-tg", "hdl-superieur", "Friedewald WT", "Planella T", "Martin SS",
                              "Sampson M", "1972", "1997", "2013", "2020"})
            QVERIFY2(other.contains(QString::fromUtf8(v)), v);
    }
};

VALORIX_APP_TEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
