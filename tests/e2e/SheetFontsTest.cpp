// valorix-sheet on machines whose fonts are broken: a fontconfig
// configuration that lists no font, a Liberation Sans whose glyph tables
// are corrupt, no Liberation Sans for the archival sheet. No sheet is
// written, the status is 1 and the French message says which font.
#include <QtEndian>

#include "app/sheet/ScreenFonts.h"

#include "SheetCheck.h"

using namespace sheettest;

namespace {

const QString kTool = QStringLiteral(VALORIX_SHEET);

// A copy of a TrueType file whose glyph outlines are all zeros: every glyph
// has no contour, while the character map and the metrics stay.
QByteArray WithoutOutlines(QByteArray font)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const char* entry = font.constData() + 12 + 16 * i;
        if (QByteArray(entry, 4) == "glyf") {
            const quint32 offset = qFromBigEndian<quint32>(entry + 8);
            const quint32 length = qFromBigEndian<quint32>(entry + 12);
            font.replace(offset, length, QByteArray(length, '\0'));
        }
    }
    return font;
}

// The set-ups, each a fontconfig configuration in `dir` (fonts.conf).
enum class TFonts { NoFont, DamagedLiberation, DejaVuOnly };

QString MakeConfiguration(TFonts fonts, const QTemporaryDir& dir)
{
    QString folders;
    if (fonts == TFonts::DamagedLiberation) {
        QDir(dir.path()).mkdir(QStringLiteral("fonts"));
        for (const char* name : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
            const QByteArray font = ReadAll(LiberationSansFolder() + u'/' + QLatin1String(name));
            if (font.isEmpty() || !WriteAll(dir.filePath(QStringLiteral("fonts/")) + QLatin1String(name),
                                            WithoutOutlines(font)))
                return {};
        }
        folders = QStringLiteral("<dir>%1</dir>").arg(dir.filePath(QStringLiteral("fonts")));
    } else if (fonts == TFonts::DejaVuOnly) {
        folders = QStringLiteral("<dir>/usr/share/fonts/truetype/dejavu</dir>");
    }
    const QString conf = dir.filePath(QStringLiteral("fonts.conf"));
    const QString text =
        QStringLiteral(
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig>%1<cachedir>%2</cachedir></fontconfig>\n")
            .arg(folders, dir.filePath(QStringLiteral("cache")));
    return WriteAll(conf, text.toUtf8()) ? conf : QString();
}

const QStringList kValues = {QStringLiteral("--ct"),   QStringLiteral("2,15"), QStringLiteral("--hdl"),
                             QStringLiteral("0,45"),   QStringLiteral("--tg"), QStringLiteral("1,25"),
                             QStringLiteral("--apob"), QStringLiteral("0,95")};

}  // namespace

class SheetFontsTest : public QObject {
    Q_OBJECT

private slots:
    void brokenFontsWriteNoSheet_data()
    {
        QTest::addColumn<int>("fonts");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        const QString noFont = Utf8(
            "valorix-sheet : aucune police installée ne dessine les textes du graphique "
            "(il faut Liberation Sans, du paquet fonts-liberation2) ; ");
        const QString damaged = Utf8(
            "valorix-sheet : la police Liberation Sans normal (fichier %1/fonts/"
            "LiberationSans-Regular.ttf) ne dessine pas les lettres du graphique : son "
            "fichier est endommagé ; ");
        const QString noLiberation = Utf8(
            "valorix-sheet : la police Liberation Sans (normal), que la fiche inclut, "
            "est introuvable (paquet fonts-liberation2) ; ");
        const QStringList plain = {QStringLiteral("--nom"), QStringLiteral("Dupont")};
        const QStringList unicode = {QStringLiteral("--nom"), Utf8("Łukasz")};
        const QStringList archival = {QStringLiteral("--nom"), QStringLiteral("Dupont"),
                                      QStringLiteral("--pdfa")};
        const int none = static_cast<int>(TFonts::NoFont),
                  broken = static_cast<int>(TFonts::DamagedLiberation),
                  dejavu = static_cast<int>(TFonts::DejaVuOnly);
        QTest::newRow("no font, plain name") << none << plain << noFont;
        QTest::newRow("no font, name outside Windows-1252") << none << unicode << noFont;
        QTest::newRow("no font, --pdfa") << none << archival << noFont;
        QTest::newRow("damaged Liberation Sans, plain name") << broken << plain << damaged;
        QTest::newRow("damaged Liberation Sans, name outside Windows-1252") << broken << unicode << damaged;
        QTest::newRow("damaged Liberation Sans, --pdfa") << broken << archival << damaged;
        QTest::newRow("DejaVu only, name outside Windows-1252") << dejavu << unicode << noLiberation;
        QTest::newRow("DejaVu only, --pdfa") << dejavu << archival << noLiberation;
    }

    void brokenFontsWriteNoSheet()
    {
        QFETCH(int, fonts);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString conf = MakeConfiguration(static_cast<TFonts>(fonts), dir);
        QVERIFY(!conf.isEmpty());
        QProcessEnvironment env = Headless();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
        message.replace(QStringLiteral("%1"), dir.path());

        const ToolResult single =
            Run(kTool, kValues + options + QStringList{QStringLiteral("-o"), QStringLiteral("fiche.pdf")},
                dir.path(), env);
        QCOMPARE(single.Status, 1);
        QCOMPARE(single.Err, message + Utf8("la fiche n'est pas écrite.\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fiche.pdf"))));

        // A batch of that sheet writes nothing either, not even its folder,
        // when every sheet needs the font.
        const bool everySheet = fonts != static_cast<int>(TFonts::DejaVuOnly) || options.contains("--pdfa");
        if (!everySheet)
            return;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("lot.csv")),
                         Utf8("Nom;Prénom;CT;HDL;TG;ApoB\nDupont;Marie;2,45;0,52;1,80;1,10\n").toUtf8()));
        QStringList batch = {QStringLiteral("--lot"), QStringLiteral("lot.csv"), QStringLiteral("--dossier"),
                             QStringLiteral("fiches")};
        if (options.contains("--pdfa"))
            batch << QStringLiteral("--pdfa");
        const ToolResult lot = Run(kTool, batch, dir.path(), env);
        QCOMPARE(lot.Status, 1);
        QCOMPARE(lot.Err, message + Utf8("aucune fiche n'est écrite.\n"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("fiches"))));
    }

    void aFallbackFontThatDrawsWritesTheSheet()
    {
        // Without Liberation Sans, a plain name still prints: its texts are
        // the standard fonts', and DejaVu draws the chart.
        QTemporaryDir dir;
        QProcessEnvironment env = Headless();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), MakeConfiguration(TFonts::DejaVuOnly, dir));
        const ToolResult r = Run(kTool,
                                 kValues + QStringList{QStringLiteral("--nom"), QStringLiteral("Dupont"),
                                                       QStringLiteral("-o"), QStringLiteral("fiche.pdf")},
                                 dir.path(), env);
        QCOMPARE(r.Status, 0);
        QVERIFY2(r.Err.isEmpty(), qPrintable(r.Err));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("fiche.pdf"))));
    }

    void aNameInABatchFindsTheMissingFontOnItsRow()
    {
        // Without Liberation Sans the plain rows are written; a row whose name
        // needs the embedded font fails on its own, saying which font.
        QTemporaryDir dir;
        QProcessEnvironment env = Headless();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), MakeConfiguration(TFonts::DejaVuOnly, dir));
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("lot.csv")),
                         Utf8("Nom;Prénom;CT;HDL;TG;ApoB\nDupont;Marie;2,45;0,52;1,80;1,10\n"
                              "Łukasz;Jan;3,10;0,40;2,20;1,30\n")
                             .toUtf8()));
        const ToolResult r = Run(kTool,
                                 {QStringLiteral("--lot"), QStringLiteral("lot.csv"),
                                  QStringLiteral("--dossier"), QStringLiteral("fiches")},
                                 dir.path(), env);
        QCOMPARE(r.Status, 3);
        QVERIFY2(
            r.Err.startsWith(Utf8("valorix-sheet : ligne 3 : la police Liberation Sans (normal), que la "
                                  "fiche inclut, est introuvable (paquet fonts-liberation2) ; la fiche n'est "
                                  "pas écrite.\n")),
            qPrintable(r.Err));
        const QStringList written = Entries(dir.filePath(QStringLiteral("fiches")));
        QCOMPARE(written.filter(QStringLiteral(".pdf")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(SheetFontsTest)
#include "SheetFontsTest.moc"
