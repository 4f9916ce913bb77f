// The help viewer and the French pages shipped with the program.
#include <map>

#include <QListWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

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

    // Every page as the reader sees it in the viewer: the shared link bar
    // on top, the page's own text styled, no style sheet text, and every
    // link leading to a page of the book.
    void everyPageShowsItsTextAndLinksInTheViewer()
    {
        THelpViewer viewer(QStringLiteral(":/help"), QStringLiteral("valorix.chm"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QStringList pages;
        for (const HelpTopic& t : viewer.Topics())
            pages << t.Page;
        QCOMPARE(pages, (QStringList{"index.html", "saisie.html", "calculs.html", "estimations.html",
                                     "verdicts.html", "objectif.html", "impression.html", "export.html"}));
        const QString bar = QString::fromUtf8(
            "Sommaire · Saisir un bilan · Les calculs · Autres estimations · "
            "Les verdicts · Objectif LDL · Imprimer · Exporter");
        // What each page must show, besides its title.
        const std::map<QString, QStringList> shows = {
            {"verdicts.html",
             {"Bilan lipidique normal", "Hypercholestérolémie limite", "Hypercholestérolémie modérée",
              "Hypercholestérolémie majeure", "Hypertriglycéridémie limite", "Hypertriglycéridémie modérée",
              "Hypertriglycéridémie majeure", "Hyperlipidémie mixte"}},
            {"objectif.html",
             {"Risque faible", "Risque modéré", "Risque élevé", "Risque très élevé", "1,16 g/l", "1,00 g/l",
              "0,70 g/l", "0,55 g/l", "ESC/EAS", "Eur Heart J", "2020;41"}},
            {"estimations.html",
             {"Cholestérol non-HDL", "friedewald-tg", "ldl-negatif", "martin-tg", "sampson-tg",
              "hdl-superieur", "Friedewald WT", "Planella T", "Martin SS", "Sampson M", "1972", "1997",
              "2013", "2020"}},
        };
        auto* list = viewer.findChild<QListWidget*>();
        QVERIFY(list);
        for (int row = 0; row < list->count(); ++row) {
            const HelpTopic& topic = viewer.Topics()[static_cast<std::size_t>(row)];
            list->setCurrentRow(row);
            QCOMPARE(viewer.CurrentPage(), topic.Page);
            QTextDocument* doc = viewer.Browser()->document();
            const QString text = doc->toPlainText();
            QVERIFY2(text.startsWith(bar), qPrintable(topic.Page + u'\n' + text.left(200)));
            QVERIFY2(!text.contains(u'{') && !text.contains(QStringLiteral("font-family")),
                     qPrintable(topic.Page));
            QVERIFY2(text.size() > bar.size() + 300, qPrintable(topic.Page));
            QCOMPARE(doc->metaInformation(QTextDocument::DocumentTitle), topic.Title);
            for (const QString& shown : shows.count(topic.Page) ? shows.at(topic.Page) : QStringList())
                QVERIFY2(text.contains(shown), qPrintable(topic.Page + QStringLiteral(": ") + shown));

            // The shared style reached the page: the body's font and the
            // headings' colour.
            bool heading = false;
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
                if (block.blockFormat().headingLevel() == 1) {
                    heading = true;
                    QCOMPARE(block.charFormat().foreground().color(), QColor(0xb3, 0x5a, 0x00));
                }
            QVERIFY2(heading, qPrintable(topic.Page));
            QCOMPARE(doc->begin().charFormat().fontFamilies().toStringList().value(0),
                     QStringLiteral("Liberation Sans"));

            // The links: the whole bar, and no link to a page the book lacks.
            QStringList links;
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isAnchor())
                        links << it.fragment().charFormat().anchorHref();
            for (const QString& page : pages)
                QVERIFY2(links.contains(page), qPrintable(topic.Page + QStringLiteral(" lacks ") + page));
            for (const QString& link : links)
                QVERIFY2(pages.contains(link), qPrintable(topic.Page + QStringLiteral(": ") + link));
        }
        // A link of the bar leads there from any page.
        list->setCurrentRow(3);
        ClickLink(viewer.Browser(), QStringLiteral("Les verdicts"));
        QCOMPARE(viewer.CurrentPage(), QStringLiteral("verdicts.html"));
        ClickLink(viewer.Browser(), QStringLiteral("Autres estimations"));
        QCOMPARE(viewer.CurrentPage(), QStringLiteral("estimations.html"));
    }
};

VALORIX_APP_TEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
