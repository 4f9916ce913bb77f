// The tagged archival sheet (PDF/A-2a, PDF/UA-1) read back by real
// readers: poppler's structure tree and qpdf's objects. No PDF/UA validator
// is packaged for Debian, so the rules a machine can check are checked here:
// the tree in reading order, every painted content marked, artifacts apart
// from the structure, the ParentTree leading back from each MCID, the
// figure's Alt, MarkInfo, Lang, the title shown and the metadata's claims.
#include <QJsonArray>
#include <QJsonObject>

#include "SheetCheck.h"
#include "app/sheet/ResultSheet.h"
#include "platform/Cp1252.h"

using namespace sheettest;

namespace {

const QString kTool = QStringLiteral(VALORIX_SHEET);

ToolResult Sheet(const QString& pdf, const QStringList& arguments)
{
    const QStringList all = {QStringLiteral("--nom"),
                             Utf8("Lefèvre"),
                             QStringLiteral("--prenom"),
                             Utf8("Hélène"),
                             QStringLiteral("--sexe"),
                             Utf8("Féminin"),
                             QStringLiteral("--naissance"),
                             QStringLiteral("12/09/1974"),
                             QStringLiteral("--examen"),
                             QStringLiteral("15/12/2025"),
                             QStringLiteral("--pdfa"),
                             QStringLiteral("-o"),
                             pdf};
    return Run(kTool, all + arguments, QFileInfo(pdf).absolutePath(), Headless());
}

// The structure tree as poppler reads it: one line per element, indented
// by its depth below Document, with the text it holds in quotes. A
// figure's text is left out: its Alt stands for it.
QStringList Tree(const QString& pdf)
{
    const ToolResult r = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), pdf});
    QStringList tree;
    for (const QString& line : r.Out.split(u'\n')) {
        const QString item = line.trimmed();
        if (item.isEmpty() || item.startsWith(u'/') || item == QLatin1String("Document"))
            continue;  // attributes, the root
        if (item.startsWith(u'"')) {
            if (!tree.isEmpty() && !tree.last().endsWith(QLatin1String("Figure")))
                tree.last() += u' ' + item;
            continue;
        }
        const qsizetype depth = (line.size() - line.trimmed().size()) / 2 - 1;
        tree << QString(depth, u' ') + item.section(u' ', 0, 0).remove(u':');
    }
    return tree;
}

// Expected rows of a table: a header and its value, or its value and unit
// (none for a value not measured or not calculable: no empty element).
QStringList Rows(const QList<QStringList>& rows)
{
    QStringList lines{QStringLiteral("Table")};
    for (const QStringList& row : rows) {
        lines << QStringLiteral(" TR") << QStringLiteral("  TH \"%1\"").arg(row[0]);
        if (row.size() == 2) {
            lines << (row[1].isEmpty() ? QStringLiteral("  TD") : QStringLiteral("  TD \"%1\"").arg(row[1]));
        } else {
            lines << QStringLiteral("  TD") << QStringLiteral("   Span \"%1\"").arg(row[1]);
            if (!row[2].isEmpty())
                lines << QStringLiteral("   Span \"%1\"").arg(row[2]);
        }
    }
    return lines;
}

QStringList Identity()
{
    return Rows({{Utf8("Nom"), Utf8("LEFÈVRE")},
                 {Utf8("Prénom"), Utf8("Hélène")},
                 {Utf8("Date de naissance"), Utf8("12/09/1974")},
                 {Utf8("Date de l' examen"), Utf8("15/12/2025")},
                 {Utf8("Sexe"), Utf8("Féminin")}});
}

QStringList Remarks(const QStringList& items)
{
    QStringList lines{QStringLiteral("L")};
    for (const QString& item : items)
        lines << QStringLiteral(" LI") << QStringLiteral("  LBody \"%1\"").arg(item);
    return lines;
}

// The page's content stream, its marked-content sequences checked on the
// way: every painting operator inside one, none nested, every one closed.
// Returns the tag and MCID (-1 for an artifact) of each sequence in order.
QList<QPair<QString, int>> MarkedContent(const QByteArray& content)
{
    QList<QPair<QString, int>> marks;
    bool open = false;
    static const QByteArrayList kPainting = {"Tj", "TJ", "'", "\"", "Do", "f",  "f*", "F",
                                             "S",  "s",  "B", "B*", "b",  "b*", "sh"};
    for (const QByteArray& line : content.split('\n')) {
        const QByteArrayList words = line.split(' ');
        const QByteArray op = words.last();
        if (op == "BDC" || op == "BMC") {
            if (open)
                QTest::qFail(("nested marked content: " + line).constData(), __FILE__, __LINE__);
            open = true;
            const QRegularExpressionMatch mcid =
                QRegularExpression(QStringLiteral("/MCID (\\d+)")).match(QString::fromLatin1(line));
            marks.append(
                {QString::fromLatin1(words.first()), mcid.hasMatch() ? mcid.captured(1).toInt() : -1});
        } else if (op == "EMC") {
            if (!open)
                QTest::qFail("EMC without BDC", __FILE__, __LINE__);
            open = false;
        } else if (kPainting.contains(op) && !open) {
            QTest::qFail(("painted outside marked content: " + line).constData(), __FILE__, __LINE__);
        }
    }
    if (open)
        QTest::qFail("marked content left open", __FILE__, __LINE__);
    return marks;
}

// The reference of the sheet's one page.
QString PageReference(const QJsonObject& objects, const QJsonObject& catalog)
{
    const QJsonObject pages = Value(objects, catalog[QStringLiteral("/Pages")].toString());
    return pages[QStringLiteral("/Kids")].toArray()[0].toString();
}

}  // namespace

class TaggedSheetTest : public QObject {
    Q_OBJECT

private slots:
    void theTreeReadsInThePagesOrder_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("alt");
        const QStringList heading = {Utf8("H1 \"Evaluer le LDL cholestérol \"")};
        const QString remarks = Utf8("H2 \"Remarques\"");
        QTest::newRow("picture, no remark")
            << QStringList{QStringLiteral("--ct"),   QStringLiteral("2,15"), QStringLiteral("--hdl"),
                           QStringLiteral("0,45"),   QStringLiteral("--tg"), QStringLiteral("1,25"),
                           QStringLiteral("--apob"), QStringLiteral("0,95")}
            << QStringLiteral("image")
            << heading + Identity() + QStringList{QStringLiteral("Figure")} +
                   Rows({{Utf8("Cholestérol total"), Utf8("2,15"), Utf8("g/l")},
                         {Utf8("Cholestérol HDL"), Utf8("0,45"), Utf8("g/l")},
                         {Utf8("Triglycérides"), Utf8("1,25"), Utf8("g/l")},
                         {Utf8("Apolipoprotéines B"), Utf8("0,95"), Utf8("g/l")},
                         {Utf8("Cholestérol VLDL"), Utf8("0,25"), Utf8("g/l")},
                         {Utf8("Cholestérol LDL Friedewald"), Utf8("1,45"), Utf8("g/l")},
                         {Utf8("Cholestérol LDL Planella"), Utf8("1,23"), Utf8("g/l")}}) +
                   QStringList{remarks}
            << Utf8(
                   "Graphique : Bilan lipidique normal. CT 2,15 g/l ; HDL 0,45 g/l ; TG 1,25 g/l ; "
                   "VLDL 0,25 g/l ; LDL 1,45 g/l.");
        QTest::newRow("vectors, remarks")
            << QStringList{QStringLiteral("--ct"),   QStringLiteral("2,95"), QStringLiteral("--hdl"),
                           QStringLiteral("0,25"),   QStringLiteral("--tg"), QStringLiteral("4,25"),
                           QStringLiteral("--apob"), QStringLiteral("0,95")}
            << QStringLiteral("vectoriel")
            << heading + Identity() + QStringList{QStringLiteral("Figure")} +
                   Rows({{Utf8("Cholestérol total"), Utf8("2,95"), Utf8("g/l")},
                         {Utf8("Cholestérol HDL"), Utf8("0,25"), Utf8("g/l")},
                         {Utf8("Triglycérides"), Utf8("4,25"), Utf8("g/l")},
                         {Utf8("Apolipoprotéines B"), Utf8("0,95"), Utf8("g/l")},
                         {Utf8("Cholestérol VLDL"), Utf8("0,85"), Utf8("g/l")},
                         {Utf8("Cholestérol LDL Friedewald"), Utf8("1,85"), Utf8("g/l")},
                         {Utf8("Cholestérol LDL Planella"), Utf8("1,13"), Utf8("g/l")}}) +
                   QStringList{remarks} +
                   Remarks(
                       {Utf8("Cholestérol non-HDL : 2,70 g/l"),
                        Utf8("Cholestérol LDL Martin/Hopkins : non calculable"),
                        Utf8("Cholestérol LDL Sampson : 1,84 g/l"),
                        Utf8("Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable."),
                        Utf8("Triglycérides de 4,00 g/l ou plus : le LDL de Martin/Hopkins n'est pas "
                             "calculable."),
                        Utf8("Triglycérides au-dessus de 3,50 g/l : la barre LDL du graphique montre le "
                             "LDL de Planella.")})
            << Utf8(
                   "Graphique : Hyperlipidémie mixte. CT 2,95 g/l ; HDL 0,25 g/l ; TG 4,25 g/l (élevé) ; "
                   "VLDL 0,85 g/l ; LDL 1,13 g/l.");
        // Without ApoB its row and Planella's have no unit; the goal of the
        // risk chosen is three more items.
        QTest::newRow("no ApoB, a risk")
            << QStringList{QStringLiteral("--ct"),     QStringLiteral("1,95"), QStringLiteral("--hdl"),
                           QStringLiteral("0,45"),     QStringLiteral("--tg"), QStringLiteral("2,50"),
                           QStringLiteral("--risque"), QStringLiteral("eleve")}
            << QStringLiteral("image")
            << heading + Identity() + QStringList{QStringLiteral("Figure")} +
                   Rows({{Utf8("Cholestérol total"), Utf8("1,95"), Utf8("g/l")},
                         {Utf8("Cholestérol HDL"), Utf8("0,45"), Utf8("g/l")},
                         {Utf8("Triglycérides"), Utf8("2,50"), Utf8("g/l")},
                         {Utf8("Apolipoprotéines B"), Utf8("non dosée"), QString()},
                         {Utf8("Cholestérol VLDL"), Utf8("0,50"), Utf8("g/l")},
                         {Utf8("Cholestérol LDL Friedewald"), Utf8("1,00"), Utf8("g/l")},
                         {Utf8("Cholestérol LDL Planella"), Utf8("non calculable"), QString()}}) +
                   QStringList{remarks} +
                   Remarks({Utf8("Cholestérol non-HDL : 1,50 g/l"),
                            Utf8("Cholestérol LDL Martin/Hopkins : 1,14 g/l"),
                            Utf8("Cholestérol LDL Sampson : 1,07 g/l"),
                            Utf8("Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable."),
                            Utf8("Risque élevé : objectif LDL au-dessous de 0,70 g/l"),
                            Utf8("Objectif non atteint : une baisse d'au moins 30 % du LDL est nécessaire"),
                            // One item of two lines.
                            Utf8("Une baisse d'au moins 50 % du LDL avant traitement est aussi recommandée ; "
                                 "Valorix ne\" \"connaît pas cette valeur")})
            << Utf8(
                   "Graphique : Hypertriglycéridémie modérée. CT 1,95 g/l ; HDL 0,45 g/l ; TG 2,5 g/l ; "
                   "VLDL 0,5 g/l ; LDL 1 g/l.");
    }

    void theTreeReadsInThePagesOrder()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, chart);
        QFETCH(QStringList, tree);
        QFETCH(QString, alt);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
        QCOMPARE(Sheet(pdf, values + QStringList{QStringLiteral("--graphique"), chart}).Status, 0);

        const QString info = Run(QStringLiteral("pdfinfo"), {pdf}).Out;
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("\nTagged: +yes\n"))), qPrintable(info));
        QVERIFY2(info.contains(
                     QRegularExpression(Utf8("(^|\n)Title: +Evaluer le LDL cholestérol - LEFÈVRE Hélène\n"))),
                 qPrintable(info));
        QCOMPARE(Tree(pdf), tree);

        const QJsonObject objects = Objects(pdf);
        const QJsonObject trailer =
            objects[QStringLiteral("trailer")].toObject()[QStringLiteral("value")].toObject();
        const QJsonObject catalog = Value(objects, trailer[QStringLiteral("/Root")].toString());
        QCOMPARE(catalog[QStringLiteral("/MarkInfo")].toObject()[QStringLiteral("/Marked")].toBool(), true);
        QCOMPARE(catalog[QStringLiteral("/Lang")].toString(), QStringLiteral("u:fr-FR"));
        QCOMPARE(catalog[QStringLiteral("/ViewerPreferences")].toObject()[QStringLiteral("/DisplayDocTitle")],
                 QJsonValue(true));

        // Every structure element: standard types only, the row headers
        // scoped, the figure described.
        int headers = 0;
        QString figureAlt;
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject element = it->toObject()[QStringLiteral("value")].toObject();
            if (element[QStringLiteral("/Type")].toString() != QLatin1String("/StructElem"))
                continue;
            const QString type = element[QStringLiteral("/S")].toString();
            QVERIFY2(QStringList({"/Document", "/H1", "/H2", "/Table", "/TR", "/TH", "/TD", "/Span",
                                  "/Figure", "/L", "/LI", "/LBody"})
                         .contains(type),
                     qPrintable(type));
            if (type == QLatin1String("/TH")) {
                const QJsonObject a = element[QStringLiteral("/A")].toObject();
                QCOMPARE(a[QStringLiteral("/O")].toString(), QStringLiteral("/Table"));
                QCOMPARE(a[QStringLiteral("/Scope")].toString(), QStringLiteral("/Row"));
                ++headers;
            }
            if (type == QLatin1String("/Figure"))
                figureAlt = element[QStringLiteral("/Alt")].toString();
        }
        QCOMPARE(headers, 12);
        QCOMPARE(figureAlt, QStringLiteral("u:") + alt);

        // The page's marked content: artifacts for the credit lines (the
        // footer), the banner, the two rules and the band; every MCID once,
        // in order, and the ParentTree leads back from it to the element
        // that lists it on this page.
        const QString pageReference = PageReference(objects, catalog);
        const QJsonObject page = Value(objects, pageReference);
        const QByteArray content = StreamBytes(Stream(objects, page[QStringLiteral("/Contents")].toString()));
        const QList<QPair<QString, int>> marks = MarkedContent(content);
        QCOMPARE(content.count("/Artifact <</Type /Pagination /Subtype /Footer>> BDC"), 2);
        QCOMPARE(content.count("/Artifact <</Type /Layout>> BDC"), 4);
        const QJsonObject root = Value(objects, catalog[QStringLiteral("/StructTreeRoot")].toString());
        const QJsonArray nums =
            root[QStringLiteral("/ParentTree")].toObject()[QStringLiteral("/Nums")].toArray();
        QCOMPARE(nums.size(), 2);
        QCOMPARE(nums[0].toInt(), page[QStringLiteral("/StructParents")].toInt(-1));
        QCOMPARE(root[QStringLiteral("/ParentTreeNextKey")].toInt(), 1);
        const QJsonArray parents = nums[1].toArray();
        int next = 0;
        for (const auto& [tag, mcid] : marks) {
            if (mcid < 0) {
                QCOMPARE(tag, QStringLiteral("/Artifact"));
                continue;
            }
            QCOMPARE(mcid, next++);
            const QJsonObject element = Value(objects, parents[mcid].toString());
            QCOMPARE(element[QStringLiteral("/S")].toString(), tag);
            QCOMPARE(element[QStringLiteral("/Pg")].toString(), pageReference);
            QVERIFY2(element[QStringLiteral("/K")].toArray().contains(mcid), qPrintable(tag));
        }
        QCOMPARE(parents.size(), next);

        // The metadata claims what the file is, the title as the information says.
        const QJsonObject metadata = Stream(objects, catalog[QStringLiteral("/Metadata")].toString());
        const QString xmp = QString::fromUtf8(StreamBytes(metadata));
        QVERIFY(xmp.contains(QStringLiteral("<pdfaid:part>2</pdfaid:part>")));
        QVERIFY(xmp.contains(QStringLiteral("<pdfaid:conformance>A</pdfaid:conformance>")));
        QVERIFY(xmp.contains(QStringLiteral("<pdfuaid:part>1</pdfuaid:part>")));
        // PDF/A describes a schema of its own list only: PDF/UA's is described.
        QCOMPARE(Between(xmp, QStringLiteral("<pdfaSchema:namespaceURI>"), QStringLiteral("<")),
                 QStringLiteral("http://www.aiim.org/pdfua/ns/id/"));
        QCOMPARE(Between(xmp, QStringLiteral("<pdfaSchema:prefix>"), QStringLiteral("<")),
                 QStringLiteral("pdfuaid"));
        QCOMPARE(Between(xmp, QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"),
                         QStringLiteral("<")),
                 Utf8("Evaluer le LDL cholestérol - LEFÈVRE Hélène"));

        const ToolResult check = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QCOMPARE(check.Status, 0);
        QVERIFY2(check.Err.isEmpty(), qPrintable(check.Err));
    }

    void eachRemarkIsOneListItemWhateverItsLines()
    {
        // A template reused for several sheets, as the window and the batch
        // reuse theirs: a remark wrapped over two lines is one item, and a
        // sheet without remarks has no list.
        QTemporaryDir dir;
        TResultSheet sheet;
        sheet.SetArchival(true);
        const std::string longRemark = cp1252::FromUtf8(
            "Une remarque assez longue pour que la fiche la coupe en deux lignes sous le bandeau des "
            "remarques, mot par mot.");
        sheet.SetRemarks({longRemark, "Courte."});
        const QString two = dir.filePath(QStringLiteral("two.pdf"));
        sheet.Write(QFile::encodeName(two).toStdString());
        sheet.SetRemarks({});
        const QString none = dir.filePath(QStringLiteral("none.pdf"));
        sheet.Write(QFile::encodeName(none).toStdString());

        const QStringList tree = Tree(two);
        const qsizetype list = tree.indexOf(QStringLiteral("L"));
        QVERIFY2(list > 0, qPrintable(tree.join(u'\n')));
        const QStringList items = tree.mid(list);
        QCOMPARE(items.size(), 5);
        QCOMPARE((QStringList{items[0], items[1], items[3], items[4]}),
                 (QStringList{QStringLiteral("L"), QStringLiteral(" LI"), QStringLiteral(" LI"),
                              QStringLiteral("  LBody \"Courte.\"")}));
        QVERIFY2(items[2].startsWith(Utf8("  LBody \"Une remarque assez longue")) &&
                     items[2].endsWith(Utf8("mot par mot.\"")),
                 qPrintable(items[2]));
        // The first item's two lines are two labels of one LBody.
        const QByteArray bytes = ReadAll(two);
        QCOMPARE(bytes.count("/LBody <</MCID"), 3);

        const QStringList without = Tree(none);
        QVERIFY(!without.contains(QStringLiteral("L")));
        QCOMPARE(without.last(), Utf8("H2 \"Remarques\""));
    }
};

QTEST_GUILESS_MAIN(TaggedSheetTest)
#include "TaggedSheetTest.moc"
