// valorix's own options and messages, through the real program: --help and
// --version answer without a display, and with one they answer instead of
// opening the window (a test that waited for the window would hang).
#include <QProcessEnvironment>

#include "SheetCheck.h"

using namespace sheettest;

namespace {

// Starts the valorix program with chosen arguments and a chosen Qt platform, and compares its exit
// status and both output streams with the expected ones. An empty platform leaves QT_QPA_PLATFORM
// as Headless() has it and stands for no display, while "offscreen" is a Qt platform that works
// without a screen. The data rows cover the program's own answers, the last test a message that
// comes from Qt.
QProcessEnvironment Environment(const char* platform)
{
    QProcessEnvironment env = Headless();
    if (*platform)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(platform));
    return env;
}

const QString kNoDisplay =
    QString::fromUtf8("valorix : aucun écran n'est disponible ; Valorix est un programme graphique.\n");

}  // namespace

class WindowOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void answersBeforeAnythingNeedsADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform");  // "" for no display at all
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // the start of standard output
        QTest::addColumn<QString>("err");
        const QString usage = QStringLiteral("Usage : valorix [OPTION]...\n");
        const QString version = QStringLiteral("valorix (Valorix) 3.0\n");
        QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << usage << "";
        QTest::newRow("-h") << QStringList{"-h"} << "" << 0 << usage << "";
        QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << version << "";
        // The program's parser has to step over a Qt option together with its value: "Fusion" must
        // not stop it from reaching -V.
        QTest::newRow("-V after a Qt option")
            << QStringList{"-style", "Fusion", "-V"} << "" << 0 << version << "";
        QTest::newRow("--version with a display")
            << QStringList{"--version"} << "offscreen" << 0 << version << "";
        QTest::newRow("no display") << QStringList{} << "" << 1 << "" << kNoDisplay;
        // After "--" nothing is an option.
        QTest::newRow("-- --help") << QStringList{"--", "--help"} << "" << 1 << "" << kNoDisplay;
    }

    void answersBeforeAnythingNeedsADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const ToolResult r =
            Run(QStringLiteral(VALORIX_WINDOW), arguments, dir.path(), Environment(qPrintable(platform)));
        QCOMPARE(r.Status, status);
        // Every string starts with the empty string, so startsWith would accept any output here.
        // An empty expectation is compared exactly instead.
        if (out.isEmpty())
            QCOMPARE(r.Out, QString());
        else
            QVERIFY2(r.Out.startsWith(out), qPrintable(r.Out));
        QCOMPARE(r.Err, err);
    }

    void qtWarningsCarryTheProgramName()
    {
        QTemporaryDir dir;
        const ToolResult r =
            Run(QStringLiteral(VALORIX_WINDOW), {}, dir.path(), Environment("no-such-platform"));
        // Qt ends the program itself when it finds no such platform plugin, so the test asks for a
        // failure without fixing its number.
        QVERIFY(r.Status != 0);
        QVERIFY2(r.Err.startsWith(QStringLiteral("valorix : ")), qPrintable(r.Err));
        QVERIFY2(r.Err.contains(QStringLiteral("no-such-platform")), qPrintable(r.Err));
    }
};

QTEST_GUILESS_MAIN(WindowOptionsTest)
#include "WindowOptionsTest.moc"
