// valorix-sheet --lot where the batch meets others: two batches in one
// folder, signals at any moment, symbolic links, re-runs after a kill,
// hostile cells and inputs that never end.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

#include "SheetCheck.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "tests/support/NoLinkMount.h"

using namespace sheettest;

namespace {

const QString kTool = QStringLiteral(VALORIX_SHEET);

ToolResult Sheet(const QStringList& arguments, const QString& folder)
{
    return Run(kTool, arguments, folder, Headless());
}

// A file of `rows` patients "Patient 1"... with this CT.
QByteArray Panels(int rows, const char* ct)
{
    QByteArray csv = "nom;ct;hdl;tg;apob\n";
    for (int i = 1; i <= rows; ++i)
        csv += "Patient " + QByteArray::number(i) + ';' + ct + ";0,5;1;1\n";
    return csv;
}

// The temporary files left in a folder (hidden names ending in ".tmp").
QStringList Temporaries(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
}

QStringList PdfFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

void Start(QProcess& process, const QString& folder, const QStringList& arguments)
{
    process.setProcessEnvironment(Headless());
    process.setWorkingDirectory(folder);
    process.start(kTool, arguments);
}

}  // namespace

// Whether process `pid` has a handler for `signal` yet (SigCgt in /proc).
bool Catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && ((mask >> (signal - 1)) & 1) != 0;
        }
    return false;
}

// What process `pid` has read so far (rchar in /proc), 0 when unknown.
qint64 BytesRead(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

class SheetBatchSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // Both batches write the same names into one folder at once: no file is
    // replaced, each file holds the values of the batch whose summary says
    // "ok" for it, and the two summaries are two files.
    void twoBatchesIntoOneFolderNeverReplaceEachOther()
    {
        QTemporaryDir dir;
        constexpr int kRows = 120;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("a.csv")), Panels(kRows, "2,15")));
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("b.csv")), Panels(kRows, "3,15")));
        QProcess a, b;
        const QStringList common{QStringLiteral("--dossier"), QStringLiteral("out"),
                                 QStringLiteral("--taches"), QStringLiteral("2")};
        Start(a, dir.path(), QStringList{QStringLiteral("--lot"), QStringLiteral("a.csv")} + common);
        Start(b, dir.path(), QStringList{QStringLiteral("--lot"), QStringLiteral("b.csv")} + common);
        QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
        QCOMPARE(a.exitStatus(), QProcess::NormalExit);
        QCOMPARE(b.exitStatus(), QProcess::NormalExit);

        const QString out = dir.filePath(QStringLiteral("out"));
        QCOMPARE(QDir(out).entryList({QStringLiteral("synthese*.csv")}, QDir::Files),
                 (QStringList{QStringLiteral("synthese (2).csv"), QStringLiteral("synthese.csv")}));
        QStringList written;
        for (const QString& name : {QStringLiteral("synthese.csv"), QStringLiteral("synthese (2).csv")}) {
            const QList<QStringList> summary = ParseCsv(ReadAll(out + u'/' + name), ';');
            QCOMPARE(summary.size(), kRows + 1);
            for (qsizetype i = 1; i < summary.size(); ++i) {
                if (summary[i].value(2) != QLatin1String("ok")) {
                    QVERIFY2(summary[i].value(3).contains(Utf8("existe déjà")),
                             qPrintable(summary[i].value(3)));
                    continue;
                }
                const QString file = summary[i].value(1);
                // The summary's CT is the value its file holds.
                QVERIFY(ReadAll(dir.filePath(file)).contains("(" + summary[i].value(4).toLatin1() + ")"));
                written << file;
            }
        }
        written.sort();
        QCOMPARE(written.size(), kRows);
        QCOMPARE(written.removeDuplicates(), 0);
        QCOMPARE(PdfFiles(out).size(), kRows);
        QCOMPARE(Temporaries(out), QStringList());
    }

    void aSignalAtAnyMomentEndsWithAWholeSummary_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("afterSheets");  // 0: in the program's first moments, while it sets up
        QTest::newRow("SIGHUP mid-run") << int(SIGHUP) << 5;
        QTest::newRow("SIGHUP while setting up") << int(SIGHUP) << 0;
        QTest::newRow("SIGTERM while setting up") << int(SIGTERM) << 0;
    }

    // Hang-ups stop the batch as SIGTERM does: status 3, every sheet written
    // is in the summary and complete, no temporary file is left.
    void aSignalAtAnyMomentEndsWithAWholeSummary()
    {
        QFETCH(int, signal);
        QFETCH(int, afterSheets);
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), Panels(2000, "2")));
        QProcess process;
        Start(process, dir.path(),
              {QStringLiteral("--lot"), QStringLiteral("bilans.csv"), QStringLiteral("--dossier"),
               QStringLiteral("out"), QStringLiteral("--taches"), QStringLiteral("2")});
        QVERIFY(process.waitForStarted());
        const QString out = dir.filePath(QStringLiteral("out"));
        QElapsedTimer waited;
        waited.start();
        // In the first moments: as soon as the program catches the signal
        // (before that, no program can), while Qt, the fonts and the header
        // are still being set up. A fixed delay would depend on the machine
        // and on the build (a sanitizer's start is slower).
        while (afterSheets == 0 && !Catches(process.processId(), signal) && waited.elapsed() < 30000)
            QThread::usleep(100);
        while (afterSheets > 0 && PdfFiles(out).size() < afterSheets && waited.elapsed() < 30000)
            QTest::qWait(2);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(Utf8("valorix-sheet : interrompu")), qPrintable(err));

        QStringList files = PdfFiles(out);
        const QList<QStringList> summary = ParseCsv(ReadAll(out + QStringLiteral("/synthese.csv")), ';');
        if (QFile::exists(out + QStringLiteral("/synthese.csv"))) {
            QCOMPARE(summary.value(0).value(0), QStringLiteral("ligne"));
            QStringList listed;
            for (qsizetype i = 1; i < summary.size(); ++i) {
                QCOMPARE(summary[i].value(2), QStringLiteral("ok"));
                QVERIFY(ReadAll(dir.filePath(summary[i].value(1))).endsWith("%%EOF\r\n"));
                listed << summary[i].value(1).mid(4);
            }
            listed.sort();
            QCOMPARE(listed, files);
        } else {
            QCOMPARE(files, QStringList());  // stopped before the header was read
        }
        QCOMPARE(Temporaries(out), QStringList());
    }

    // The summary follows the rule of the sheets, and no write follows a
    // symbolic link out of the folder.
    void symbolicLinksAreNeverFollowedOut()
    {
        QTemporaryDir dir;
        QVERIFY(
            WriteAll(dir.filePath(QStringLiteral("bilans.csv")), "nom;ct;hdl;tg;apob\nMartin;2;0,5;1;1\n"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(WriteAll(outside, "not yours"));
        const QString sheet = QStringLiteral("MARTIN_") + TodayInName() + QStringLiteral(".pdf");
        QVERIFY(QFile::link(outside, dir.filePath(QStringLiteral("out/synthese.csv"))));
        QVERIFY(QFile::link(outside, dir.filePath(QStringLiteral("out/") + sheet)));
        const QStringList lot{QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                              QStringLiteral("--dossier"), QStringLiteral("out")};

        // Without --remplacer: the sheet's name is taken, the summary takes
        // the next free name and says so.
        const ToolResult kept = Sheet(lot, dir.path());
        QCOMPARE(kept.Status, 3);
        QVERIFY2(kept.Err.contains(
                     Utf8("la synthèse out/synthese.csv existe déjà ; celle-ci est out/synthese (2).csv")),
                 qPrintable(kept.Err));
        QCOMPARE(ReadAll(outside), QByteArray("not yours"));
        QVERIFY(ReadAll(dir.filePath(QStringLiteral("out/synthese (2).csv"))).startsWith("ligne;"));

        // With it: the links are replaced as names, the file they point to
        // stays as it was.
        const ToolResult replaced = Sheet(lot + QStringList{QStringLiteral("--remplacer")}, dir.path());
        QCOMPARE(replaced.Status, 0);
        QCOMPARE(ReadAll(outside), QByteArray("not yours"));
        for (const QString& name : {QStringLiteral("synthese.csv"), sheet}) {
            const QFileInfo info(dir.filePath(QStringLiteral("out/") + name));
            QVERIFY2(!info.isSymLink() && info.isFile(), qPrintable(name));
        }
        QVERIFY(ReadAll(dir.filePath(QStringLiteral("out/") + sheet)).startsWith("%PDF-"));
    }

    // Killed mid-run, the batch run again gives one complete summary: the
    // sheets already there with the same content are done, with results.
    void aReRunAfterAKillCompletesTheSummary()
    {
        QTemporaryDir dir;
        constexpr int kRows = 600;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), Panels(kRows, "2,15")));
        const QStringList lot{QStringLiteral("--lot"),     QStringLiteral("bilans.csv"),
                              QStringLiteral("--dossier"), QStringLiteral("out"),
                              QStringLiteral("--taches"),  QStringLiteral("2")};
        QProcess first;
        Start(first, dir.path(), lot);
        QVERIFY(first.waitForStarted());
        const QString out = dir.filePath(QStringLiteral("out"));
        QElapsedTimer waited;
        waited.start();
        while (PdfFiles(out).size() < 20 && waited.elapsed() < 30000)
            QTest::qWait(2);
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(30000));
        const qsizetype before = PdfFiles(out).size();
        QVERIFY(before > 0 && before < kRows);

        const ToolResult again = Sheet(lot, dir.path());
        QCOMPARE(again.Status, 0);
        QVERIFY2(again.Err.endsWith(Utf8("valorix-sheet : 600 fiches écrites, 0 ligne en erreur ; synthèse : "
                                         "out/synthese.csv\n")),
                 qPrintable(again.Err));
        const QList<QStringList> summary = ParseCsv(ReadAll(out + QStringLiteral("/synthese.csv")), ';');
        QCOMPARE(summary.size(), kRows + 1);
        for (qsizetype i = 1; i < summary.size(); ++i) {
            QCOMPARE(summary[i].value(2), QStringLiteral("ok"));
            QCOMPARE(summary[i].value(4), QStringLiteral("2,15"));
        }
        QCOMPARE(PdfFiles(out).size(), kRows);
        QCOMPARE(Temporaries(out), QStringList());
    }

    // Archival sheets and their FHIR Bundles carry the moment of writing in
    // more places than the standard sheet (the metadata's dates, the
    // document ID, the Bundle's instants): a re-run at another moment still
    // finds every one of them done.
    void aReRunFindsArchivalSheetsAndBundlesDone()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")),
                         "nom;prenom;ct;hdl;tg;apob;examen\n"
                         "Dupont;Marie;2,45;0,38;4,10;1,20;10/12/2026\n"
                         "Wa\xC5\x82\xC4\x99sa;\xC5\x81ukasz;2,10;0,50;1,20;0,90;10/12/2026\n"));
        const QStringList lot{QStringLiteral("--lot"),      QStringLiteral("bilans.csv"),
                              QStringLiteral("--dossier"),  QStringLiteral("out"),
                              QStringLiteral("--pdfa"),     QStringLiteral("--graphique"),
                              QStringLiteral("vectoriel"),  QStringLiteral("--fhir"),
                              QStringLiteral("--synthese"), QStringLiteral("first.csv")};
        // Two runs at two moments of writing (SOURCE_DATE_EPOCH): the second
        // makes each file again at the moment the first wrote it, and finds
        // it the same.
        QProcessEnvironment at = Headless();
        at.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700000000"));
        QCOMPARE(Run(kTool, lot, dir.path(), at).Status, 0);
        QStringList again = lot;
        again.last() = QStringLiteral("again.csv");
        at.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1700003600"));
        const ToolResult r = Run(kTool, again, dir.path(), at);
        QCOMPARE(r.Status, 0);
        QVERIFY2(!r.Err.contains(Utf8("existe déjà")), qPrintable(r.Err));
        const QList<QStringList> summary = ParseCsv(ReadAll(dir.filePath(QStringLiteral("again.csv"))), ';');
        QCOMPARE(summary.size(), 3);
        QCOMPARE(summary[1].mid(1, 5),
                 (QStringList{Utf8("out/DUPONT Marie_10 12 2026.pdf"), QStringLiteral("ok"), QString(),
                              QStringLiteral("2,45"), QStringLiteral("0,38")}));
        QCOMPARE(summary[2].mid(1, 5),
                 (QStringList{Utf8("out/WAŁĘSA Łukasz_10 12 2026.pdf"), QStringLiteral("ok"), QString(),
                              QStringLiteral("2,10"), QStringLiteral("0,50")}));
        QCOMPARE(Entries(dir.filePath(QStringLiteral("out"))),
                 (QStringList{Utf8("DUPONT Marie_10 12 2026.json"), Utf8("DUPONT Marie_10 12 2026.pdf"),
                              Utf8("WAŁĘSA Łukasz_10 12 2026.json"), Utf8("WAŁĘSA Łukasz_10 12 2026.pdf")}));
    }

    // The Bundle beside each sheet follows the sheets' rule: without
    // --remplacer a file of its name stays as it is and its row says so,
    // and no write follows a symbolic link out of the folder.
    void theBundlesFollowTheSheetsRule()
    {
        QTemporaryDir dir;
        QVERIFY(
            WriteAll(dir.filePath(QStringLiteral("bilans.csv")),
                     "nom;ct;hdl;tg;apob;examen\nMartin;2;0,5;1;1;10/12/2026\nRoux;2;0,5;1;1;10/12/2026\n"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        QVERIFY(WriteAll(outside, "not yours"));
        QVERIFY(QFile::link(outside, dir.filePath(QStringLiteral("out/MARTIN_10 12 2026.json"))));
        const QString unrelated = dir.filePath(QStringLiteral("out/ROUX_10 12 2026.json"));
        QVERIFY(WriteAll(unrelated, "{}"));
        const QStringList lot{QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                              QStringLiteral("--dossier"), QStringLiteral("out"), QStringLiteral("--fhir")};

        const ToolResult kept = Sheet(lot, dir.path());
        QCOMPARE(kept.Status, 3);
        QVERIFY2(kept.Err.contains(Utf8("ligne 2 : le fichier out/MARTIN_10 12 2026.json existe déjà ; "
                                        "--remplacer le remplace.")),
                 qPrintable(kept.Err));
        QVERIFY2(kept.Err.contains(Utf8("ligne 3 : le fichier out/ROUX_10 12 2026.json existe déjà")),
                 qPrintable(kept.Err));
        QCOMPARE(ReadAll(outside), QByteArray("not yours"));
        QCOMPARE(ReadAll(unrelated), QByteArray("{}"));
        // The summary still lists the sheets that were written.
        const QList<QStringList> summary =
            ParseCsv(ReadAll(dir.filePath(QStringLiteral("out/synthese.csv"))), ';');
        QCOMPARE(summary.value(1).mid(1, 2),
                 (QStringList{QStringLiteral("out/MARTIN_10 12 2026.pdf"), QStringLiteral("erreur")}));

        const ToolResult replaced = Sheet(lot + QStringList{QStringLiteral("--remplacer")}, dir.path());
        QCOMPARE(replaced.Status, 0);
        QCOMPARE(ReadAll(outside), QByteArray("not yours"));
        const QFileInfo link(dir.filePath(QStringLiteral("out/MARTIN_10 12 2026.json")));
        QVERIFY(!link.isSymLink() && link.isFile());
        QVERIFY(ReadAll(link.filePath()).contains("\"resourceType\": \"Bundle\""));
        QVERIFY(ReadAll(unrelated).contains("\"resourceType\": \"Bundle\""));

        // A Bundle that cannot be written takes back the sheet written with
        // it, and the row says so, naming both.
        QVERIFY(QFile::remove(unrelated) && QDir().mkdir(unrelated));
        const ToolResult failed = Sheet(lot + QStringList{QStringLiteral("--remplacer")}, dir.path());
        QCOMPARE(failed.Status, 3);
        QVERIFY2(failed.Err.contains(
                     Utf8("ligne 3 : Impossible d'enregistrer le fichier out/ROUX_10 12 2026.json : "
                          "ce nom désigne un dossier. La fiche out/ROUX_10 12 2026.pdf n'est pas "
                          "gardée.")),
                 qPrintable(failed.Err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/ROUX_10 12 2026.pdf"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/MARTIN_10 12 2026.pdf"))));
    }

    // An input that never ends a line still hears the stop signal.
    void anEndlessLineStopsOnASignal()
    {
        QProcess process;
        QTemporaryDir dir;
        Start(process, dir.path(),
              {QStringLiteral("--lot"), QStringLiteral("/dev/zero"), QStringLiteral("--dossier"),
               QStringLiteral("out")});
        QVERIFY(process.waitForStarted());
        // Once it catches the signal and has read well into the line.
        QElapsedTimer waited;
        waited.start();
        while (
            (!Catches(process.processId(), SIGTERM) || BytesRead(process.processId()) < 64 * 1024 * 1024) &&
            waited.elapsed() < 30000)
            QThread::usleep(100);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool ended = process.waitForFinished(20000);
        if (!ended)
            process.kill();
        QVERIFY(ended);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
    }

    // A line of separators is a row too long, a header of them is refused.
    void aLineOfSeparatorsIsTooLong()
    {
        QTemporaryDir dir;
        const QByteArray separators(200 * 1024, ';');
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("row.csv")),
                         "nom;ct;hdl;tg;apob\n" + separators + "\nMartin;2;0,5;1;1\n"));
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("header.csv")), separators + "\nMartin;2;0,5;1;1\n"));
        const ToolResult row = Sheet({QStringLiteral("--lot"), QStringLiteral("row.csv"),
                                      QStringLiteral("--dossier"), QStringLiteral("a")},
                                     dir.path());
        QCOMPARE(row.Status, 3);
        QVERIFY2(row.Err.startsWith(Utf8("valorix-sheet : ligne 2 : la ligne dépasse 65536 octets.\n")),
                 qPrintable(row.Err));
        const ToolResult header = Sheet({QStringLiteral("--lot"), QStringLiteral("header.csv"),
                                         QStringLiteral("--dossier"), QStringLiteral("b")},
                                        dir.path());
        QCOMPARE(header.Status, 2);
        QVERIFY2(
            header.Err.startsWith(Utf8("valorix-sheet : l'en-tête du fichier header.csv n'est pas lisible.")),
            qPrintable(header.Err));
    }

    // Cells that a spreadsheet would run, names that would hide or disguise
    // a file, and values with line breaks.
    void hostileCellsAndNames()
    {
        QTemporaryDir dir;
        const QByteArray csv =
            "nom;prenom;ct;hdl;tg;apob\n"
            "=1+2;;2;0,5;1;1\n"
            "@cmd;;2;0,5;1;1\n"
            ".;;2;0,5;1;1\n"
            "..;;2;0,5;1;1\n"
            "Le\xC2\xADve;;2;0,5;1;1\n"     // a soft hyphen (U+00AD) inside
            "Lef\xC3\xA8vre;;2;0,5;1;1\n"   // composed
            "Lefe\xCC\x80vre;;2;0,5;1;1\n"  // decomposed
            "Roux;;\"1\n2\";0,5;1;1\n";
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), csv));
        const ToolResult r = Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv")}, dir.path());
        QCOMPARE(r.Status, 3);
        // The refused value's line break shows as an escape: one line a message.
        QVERIFY2(r.Err.startsWith(
                     Utf8("valorix-sheet : ligne 9, colonne ct : « 1\\n2 » n'est pas une valeur acceptée")),
                 qPrintable(r.Err));
        QCOMPARE(r.Err.count(u'\n'), 2);

        const QString day = TodayInName();
        QCOMPARE(PdfFiles(dir.path()), (QStringList{QStringLiteral("--_") + day + QStringLiteral(".pdf"),
                                                    QStringLiteral("-_") + day + QStringLiteral(".pdf"),
                                                    QStringLiteral("=1+2_") + day + QStringLiteral(".pdf"),
                                                    QStringLiteral("@CMD_") + day + QStringLiteral(".pdf"),
                                                    Utf8("LEFÈVRE_") + day + QStringLiteral(" (2).pdf"),
                                                    Utf8("LEFÈVRE_") + day + QStringLiteral(".pdf"),
                                                    QStringLiteral("LEVE_") + day + QStringLiteral(".pdf")}));
        const QList<QStringList> summary =
            ParseCsv(ReadAll(dir.filePath(QStringLiteral("synthese.csv"))), ';');
        QCOMPARE(summary.value(1).value(1), QStringLiteral("'=1+2_") + day + QStringLiteral(".pdf"));
        QCOMPARE(summary.value(2).value(1), QStringLiteral("'@CMD_") + day + QStringLiteral(".pdf"));
        QCOMPARE(summary.value(3).value(1), QStringLiteral("'-_") + day + QStringLiteral(".pdf"));
    }

    // A full disk never leaves a summary that says less or more than the
    // truth: its header, then one whole row per line read, in order, up to
    // the line the run names; every sheet in the folder is listed "ok" and
    // complete, with its Bundle beside it under --fhir.
    void aFullDiskLeavesATrueSummary_data()
    {
        QTest::addColumn<int>("kilobytes");
        QTest::addColumn<bool>("sheetsThere");  // the sheets on the small disk too
        QTest::addColumn<bool>("fhir");
        QTest::newRow("the summary alone on 100 KB") << 100 << false << false;
        QTest::newRow("sheets and summary on 2 MB") << 2048 << true << false;
        QTest::newRow("sheets, Bundles and summary on 2 MB") << 2048 << true << true;
    }

    void aFullDiskLeavesATrueSummary()
    {
        QFETCH(int, kilobytes);
        QFETCH(bool, sheetsThere);
        QFETCH(bool, fhir);
        QTemporaryDir dir;
        TTinyFileSystem tiny(dir.filePath(QStringLiteral("tiny")), kilobytes);
        if (!tiny.Mounted())
            QSKIP("needs a tiny file system of its own (root)");
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), Panels(1200, "2,15")));
        const QString out = sheetsThere ? QStringLiteral("tiny/out") : QStringLiteral("out");
        QStringList arguments{QStringLiteral("--lot"),      QStringLiteral("bilans.csv"),
                              QStringLiteral("--dossier"),  out,
                              QStringLiteral("--synthese"), QStringLiteral("tiny/s.csv")};
        if (fhir)
            arguments << QStringLiteral("--fhir");
        const ToolResult r = Sheet(arguments, dir.path());
        QCOMPARE(r.Status, 3);
        QVERIFY2(!r.Err.contains(QStringLiteral("aucune synthèse")), qPrintable(r.Err.right(400)));

        const QByteArray bytes = ReadAll(dir.filePath(QStringLiteral("tiny/s.csv")));
        QVERIFY(bytes.endsWith("\r\n"));
        const QList<QStringList> rows = ParseCsv(bytes, ';');
        QCOMPARE(rows.value(0).value(0), QStringLiteral("ligne"));
        QVERIFY(rows.size() > 1);
        QStringList listed;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            QCOMPARE(rows[i].value(0), QString::number(i + 1));
            QCOMPARE(rows[i].size(), rows[0].size());
            if (rows[i][2] == QLatin1String("ok"))
                listed << rows[i][1];
        }
        // The last line the summary holds is the one the run names.
        const QString last = rows.last().value(0);
        static const QRegularExpression named(
            QStringLiteral("(la lecture s'arrête après la ligne|jusqu'à la ligne) (\\d+)"));
        const QRegularExpressionMatch m = named.match(r.Err);
        if (rows.size() < 1201) {
            QVERIFY2(m.hasMatch(), qPrintable(r.Err.right(400)));
            QCOMPARE(m.captured(2), last);
        }
        QStringList sheets;
        for (const QString& name : PdfFiles(dir.filePath(out))) {
            const QString sheet = out + u'/' + name;
            sheets << sheet;
            QVERIFY(ReadAll(dir.filePath(sheet)).endsWith("%%EOF\r\n"));
            if (fhir)
                QVERIFY2(QFile::exists(dir.filePath(sheet).chopped(4) + QStringLiteral(".json")),
                         qPrintable(sheet));
        }
        listed.sort();
        QCOMPARE(sheets, listed);
        QVERIFY(!sheets.isEmpty());
        QCOMPARE(Temporaries(dir.filePath(QStringLiteral("tiny"))), QStringList());
    }

    // A folder without hard links, unnamed files or rename flags (some
    // network and FAT-like file systems): every sheet and the summary are
    // written there, a re-run finds them done, and the names of files that
    // are there already are never taken.
    void aFolderWithoutHardLinksTakesTheBatch()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backing")) &&
                QDir(dir.path()).mkdir(QStringLiteral("out")));
        testsupport::TNoLinkMount mount(
            QFile::encodeName(dir.filePath(QStringLiteral("backing"))).toStdString(),
            QFile::encodeName(dir.filePath(QStringLiteral("out"))).toStdString());
        if (!mount.Mounted())
            QSKIP(mount.Why().c_str());
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), Panels(20, "2,15")));
        const QStringList lot{QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                              QStringLiteral("--dossier"), QStringLiteral("out"), QStringLiteral("--fhir")};
        const QString out = dir.filePath(QStringLiteral("out"));
        for (const char* run : {"first", "again"}) {
            const ToolResult r = Sheet(lot, dir.path());
            QVERIFY2(r.Status == 0, qPrintable(QLatin1String(run) + u' ' + r.Err));
            const QString summary = qstrcmp(run, "first") == 0 ? QStringLiteral("out/synthese.csv")
                                                               : QStringLiteral("out/synthese (2).csv");
            QVERIFY2(
                r.Err.endsWith(Utf8("valorix-sheet : 20 fiches écrites, 0 ligne en erreur ; synthèse : ") +
                               summary + u'\n'),
                qPrintable(r.Err));
            QCOMPARE(PdfFiles(out).size(), 20);
            QCOMPARE(ParseCsv(ReadAll(dir.filePath(summary)), ';').size(), 21);
            QCOMPARE(Temporaries(out), QStringList());
        }
        QCOMPARE(QDir(out).entryList({QStringLiteral("*.json")}, QDir::Files).size(), 20);
    }

    // A batch that cannot write leaves no folder it made.
    void exitOneLeavesNoFolderItMade()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), "ct;hdl;tg;apob\n2;0,5;1;1\n"));
        const ToolResult r =
            Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"), QStringLiteral("--dossier"),
                   QStringLiteral("a/b/c"), QStringLiteral("--synthese"),
                   QStringLiteral("/proc/no-such-folder/s.csv")},
                  dir.path());
        QCOMPARE(r.Status, 1);
        QVERIFY2(r.Err.startsWith(
                     Utf8("valorix-sheet : Impossible de créer la synthèse /proc/no-such-folder/s.csv")),
                 qPrintable(r.Err));
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("bilans.csv")});
    }
};

QTEST_GUILESS_MAIN(SheetBatchSafetyTest)
#include "SheetBatchSafetyTest.moc"
