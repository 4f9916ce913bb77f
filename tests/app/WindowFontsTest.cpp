// The windows' font configuration: Liberation Sans for the Latin and Greek
// alphabets, DejaVu for what a user may type in a script Liberation lacks,
// and the system's fonts for what both lack, instead of boxes. Its own process: fontconfig's configuration is set once, before
// the application object, as the program's main does.
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>
#include <QtTest>

#include "app/sheet/ScreenFonts.h"

class WindowFontsTest : public QObject {
    Q_OBJECT
private slots:
    void typedTextIsDrawnWithoutBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::newRow("latin") << QStringLiteral("Łukasz Müller") << QStringLiteral("Liberation Sans");
        QTest::newRow("greek") << QStringLiteral("Ωμέγα") << QStringLiteral("Liberation Sans");
        QTest::newRow("arabic") << QStringLiteral("مريم") << QStringLiteral("DejaVu Sans");
        QTest::newRow("hebrew") << QStringLiteral("שרה") << QStringLiteral("Liberation Sans");
        QTest::newRow("armenian") << QStringLiteral("Անի") << QStringLiteral("DejaVu Sans");
        QTest::newRow("chinese") << QStringLiteral("李小龙") << QStringLiteral("WenQuanYi Micro Hei");
    }
    void typedTextIsDrawnWithoutBoxes()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
            QSKIP("DejaVu is not installed (fonts-dejavu-core)");
        if (family == QLatin1String("WenQuanYi Micro Hei")) {
            if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")))
                QSKIP("no Chinese font is installed (fonts-wqy-microhei)");
            // Neither family has them: the system's font is found for them,
            // once.
            QVERIFY(AddSystemFontsFor(text));
            QVERIFY(!AddSystemFontsFor(text));
        }
        QVERIFY(!AddSystemFontsFor(text));  // the windows' own families have them
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            if (run.glyphIndexes().isEmpty())
                continue;
            const QString shownIn = run.rawFont().familyName().toLower();
            // Spaces may come from either family; letters from the expected one.
            QVERIFY2(shownIn == family.toLower() || shownIn == QStringLiteral("liberation sans"),
                     qPrintable(shownIn));
            for (const quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(shownIn + QStringLiteral(": a box")));
        }
        const bool inFamily = std::any_of(runs.begin(), runs.end(), [&](const QGlyphRun& run) {
            return run.rawFont().familyName().toLower() == family.toLower();
        });
        QVERIFY(inFamily);
    }
};

int main(int argc, char** argv)
{
    if (!UseLiberationSansOnly(TFontUse::Windows)) {
        // No Liberation Sans here, or a configuration of the user's: the
        // system's applies and there is nothing of ours to check.
        std::puts("SKIP: the system's font configuration is in use");
        return 77;
    }
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutes();
    WindowFontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowFontsTest.moc"
