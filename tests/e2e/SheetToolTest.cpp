// valorix-sheet end to end: the program as scripts run it, without a
// display, and the sheet it writes as real PDF readers see it.
#include <QProcessEnvironment>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>

#include "SheetCheck.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

using namespace sheettest;

namespace {

// QStringLiteral accepts only a string literal, so the build has to define VALORIX_SHEET as a
// quoted path.
const QString kTool = QStringLiteral(VALORIX_SHEET);

// Day, slash, month, slash, year, as the tool prints it by default. For file names the tests swap
// the slashes for blanks, so 15/12/2025 becomes 15 12 2025.
QString Today()
{
    return QString::fromStdString(DateToStr(Date(), DefaultFormatSettings()));
}

// The four options that the tool requires, with their values passed on as raw text. Nothing is
// parsed or corrected here, so the refusal rows can hand over "abc" or "2," unchanged.
QStringList Values(const char* ct, const char* hdl, const char* tg, const char* apob)
{
    return {QStringLiteral("--ct"), Utf8(ct), QStringLiteral("--hdl"),  Utf8(hdl),
            QStringLiteral("--tg"), Utf8(tg), QStringLiteral("--apob"), Utf8(apob)};
}

// No display and no platform chosen.
// Runs the tool in `folder` with no display and no platform chosen.
ToolResult Sheet(const QStringList& arguments, const QString& folder)
{
    // The tool's current directory is `folder`, so a relative -o, or a proposed file name, lands
    // in the test's own temporary folder.
    return Run(kTool, arguments, folder, Headless());
}

// The panel of the first test as bytes, for the tests that start the tool with raw arguments. A
// QString would force the path that follows through a text encoding.
const QList<QByteArray> kValues = {"--ct", "2,15", "--hdl", "0,45", "--tg", "1,25", "--apob", "0,95"};

}  // namespace

class SheetToolTest : public QObject {
    Q_OBJECT

private slots:
    // A name too long for its column shrinks, then takes two lines, whole,
    // legible and within its row, never over the caption or the banner.
    void longNamesStayWholeWithinTheirRow_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("blanks and hyphens") << Utf8("DE LA FONTAINE-SAINT-ÉTIENNE") << Utf8("Gérard");
        QTest::newRow("one word") << Utf8("WOLFESCHLEGELSTEINHAUSENBERGERDORFF") << Utf8("Hubert");
        QTest::newRow("fifty letters") << QString(50, u'M') << Utf8("Lou");
        QTest::newRow("sixty letters, blanks") << QString(59, u'A').insert(20, u' ') << Utf8("Lou");
        QTest::newRow("a long first name") << Utf8("ROY") << Utf8("Marie-Christine-Bernadette-Geneviève");
    }

    void longNamesStayWholeWithinTheirRow()
    {
        QFETCH(QString, surname);
        QFETCH(QString, firstName);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("f.pdf"));
        QCOMPARE(Sheet(Values("2,15", "0,45", "1,25", "0,95") +
                           QStringList{QStringLiteral("--nom"), surname, QStringLiteral("--prenom"),
                                       firstName, QStringLiteral("-o"), pdf},
                       dir.path())
                     .Status,
                 0);
        const QString xhtml =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).Out;
        static const QRegularExpression word(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        // The rows' tops on the page: the panel's corner is at (33, 33).
        const std::pair<QString, double> names[] = {{surname, 33 + 119}, {firstName, 33 + 143}};
        for (const auto& [name, top] : names) {
            QString whole;
            for (auto it = word.globalMatch(xhtml); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
                const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
                if ((y0 + y1) / 2 < top - 4 || (y0 + y1) / 2 > top + 24 || x1 < 33 + 300)
                    continue;
                whole += m.captured(5);
                QVERIFY2(x0 >= 33 + 476 - 1 && x1 <= 33 + 677 + 1, qPrintable(m.captured(5)));
                QVERIFY2(y0 >= top - 3 && y1 <= top + 24, qPrintable(m.captured(5)));
                QVERIFY2(y1 - y0 >= 8, qPrintable(m.captured(5)));  // 6 points once printed on A4
            }
            QCOMPARE(whole, QString(name).remove(u' '));
        }
    }

    void writesTheSheetAndPrintsTheResults()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(Utf8("fiche é.pdf"));
        const ToolResult r =
            Sheet(Values("2,15", "0.45", "1,25", "0,95") +
                      QStringList{QStringLiteral("--nom"), Utf8("Lefèvre"), QStringLiteral("--prenom"),
                                  Utf8("Anaïs"), QStringLiteral("--naissance"), QStringLiteral("03/05/2001"),
                                  QStringLiteral("--sexe"), Utf8("Féminin"), QStringLiteral("--examen"),
                                  QStringLiteral("15/12/2025"), QStringLiteral("-o"), pdf,
                                  QStringLiteral("--resultats")},
                  dir.path());
        QCOMPARE(r.Status, 0);
        QCOMPARE(r.Err, QString());
        // The path, then the results (tests/e2e/data/resultats/, DEVELOPING.md).
        QVERIFY(r.Out.startsWith(pdf + u'\n'));
        VERIFY_EXPECTED_FILE("tests/e2e/data/resultats/normal.txt", r.Out.mid(pdf.size() + 1));
        // The surname in capitals, the period turned into the decimal comma.
        CheckSheet(pdf,
                   {Utf8("LEFÈVRE"), Utf8("Anaïs"), Utf8("03/05/2001"), Utf8("15/12/2025"), Utf8("Féminin"),
                    Utf8("2,15"), Utf8("0,45"), Utf8("1,25"), Utf8("0,95"), Utf8("0,25"), Utf8("1,45"),
                    Utf8("1,23")},
                   Utf8("2,15"));
        QCOMPARE(Entries(dir.path()), QStringList{Utf8("fiche é.pdf")});
    }

    // The lines of --resultats for panels that show each kind of result,
    // kept in tests/e2e/data/resultats/ (DEVELOPING.md, Tests).
    void resultsOfOtherPanels_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        const QStringList mgdl{QStringLiteral("--unite"), QStringLiteral("mg/dl")};
        // No rule holds: an empty verdict.
        QTest::newRow("no verdict") << Values("2,30", "0,50", "1", "1") << QStringLiteral("no-verdict");
        // High triglycerides: the LDL bar carries Planella, TG in red; no
        // Martin/Hopkins from 4,00 g/l.
        QTest::newRow("high TG") << Values("2", "0,40", "4", "1") << QStringLiteral("high-tg");
        QTest::newRow("high LDL") << Values("2,50", "0,65", "1,23", "1") << QStringLiteral("high-ldl");
        // In mg/dl, TG above 8,00 g/l: neither Martin/Hopkins nor Sampson.
        QTest::newRow("mg/dl, very high TG")
            << Values("100", "90", "810", "95") + mgdl << QStringLiteral("mgdl-very-high-tg");
        // HDL equal to CT: a negative LDL and an implausible panel.
        QTest::newRow("mg/dl, HDL = CT")
            << Values("45", "45", "90", "95") + mgdl << QStringLiteral("mgdl-hdl-equals-ct");
    }

    void resultsOfOtherPanels()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const ToolResult r = Sheet(values + QStringList{QStringLiteral("-o"), QStringLiteral("f.pdf"),
                                                        QStringLiteral("--resultats")},
                                   dir.path());
        QCOMPARE(r.Status, 0);
        QVERIFY(r.Out.startsWith(QStringLiteral("f.pdf\n")));
        const QByteArray file = "tests/e2e/data/resultats/" + expected.toUtf8() + ".txt";
        VERIFY_EXPECTED_FILE(file.toStdString(), r.Out.mid(6));
        QCOMPARE(
            Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), dir.filePath(QStringLiteral("f.pdf"))})
                .Status,
            0);
    }

    // The LDL goal of the risk chosen, at its boundaries, the values given
    // in each unit: the judged LDL is the Friedewald one in hundredths of
    // g/l, whatever unit the values came in.
    void theGoalOfTheRiskChosenInEachUnit_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("risk");
        QTest::addColumn<QString>("goal");
        const QStringList mgdl{QStringLiteral("--unite"), QStringLiteral("mg/dl")};
        const QStringList mmol{QStringLiteral("--unite"), QStringLiteral("mmol/l")};
        // LDL 0,55 and 0,54 g/l at very high risk; 1,16 and 1,15 at low risk.
        QTest::newRow("0,55 very high") << Values("1,60", "0,85", "1", "1") << Utf8("Très-Élevé")
                                        << QStringLiteral("tres-eleve 0,55 non-atteint 1");
        QTest::newRow("0,54 very high") << Values("1,59", "0,85", "1", "1") << QStringLiteral("tres-eleve")
                                        << QStringLiteral("tres-eleve 0,55 atteint ");
        QTest::newRow("116 mg/dl low") << Values("221", "85", "100", "100") + mgdl << QStringLiteral("FAIBLE")
                                       << QStringLiteral("faible 1,16 non-atteint 1");
        QTest::newRow("115 mg/dl low") << Values("220", "85", "100", "100") + mgdl << QStringLiteral("faible")
                                       << QStringLiteral("faible 1,16 atteint ");
        // 5,17 mmol/l is 2,00 g/l, 1,29 is 0,50, TG 2,82 is 2,50: LDL 1,00.
        QTest::newRow("1,00 from mmol/l high")
            << Values("5,17", "1,29", "2,82", "1") + mmol << QStringLiteral("eleve")
            << QStringLiteral("eleve 0,70 non-atteint 30");
        QTest::newRow("1,00 from mmol/l moderate")
            << Values("5,17", "1,29", "2,82", "1") + mmol << Utf8("modéré")
            << QStringLiteral("modere 1,00 non-atteint 1");
        QTest::newRow("TG above 3,40") << Values("2,50", "0,50", "3,41", "1") << QStringLiteral("eleve")
                                       << QStringLiteral("eleve 0,70 non-evaluable ");
    }

    void theGoalOfTheRiskChosenInEachUnit()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, risk);
        QFETCH(QString, goal);
        QTemporaryDir dir;
        const ToolResult r =
            Sheet(values + QStringList{QStringLiteral("--risque"), risk, QStringLiteral("-o"),
                                       QStringLiteral("f.pdf"), QStringLiteral("--resultats")},
                  dir.path());
        QCOMPARE(r.Status, 0);
        QStringList found;
        for (const QString& line : r.Out.split(u'\n'))
            for (const char* key : {"RISQUE=", "OBJECTIF_LDL=", "OBJECTIF=", "BAISSE="})
                if (line.startsWith(QLatin1String(key)))
                    found << line.mid(line.indexOf(u'=') + 1);
        QCOMPARE(found.join(u' '), goal);
        // The remarks of the sheet say it too.
        const QString text =
            Run(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("f.pdf")), QStringLiteral("-")})
                .Out;
        QVERIFY2(text.contains(Utf8("objectif LDL au-dessous de ")), qPrintable(text));
    }

    // The same panel in any unit gives the same sheet, down to the byte
    // (the moment of writing fixed), and the same results.
    void unitsGiveTheSameSheet()
    {
        QTemporaryDir dir;
        const QStringList common{QStringLiteral("--examen"), QStringLiteral("15/12/2025"),
                                 QStringLiteral("--resultats")};
        const ToolResult gl = Run(kTool,
                                  Values("2,15", "0,45", "1,25", "0,95") + common +
                                      QStringList{QStringLiteral("-o"), QStringLiteral("gl.pdf")},
                                  dir.path(), Reproducible());
        const ToolResult mmol = Run(kTool,
                                    Values("5,56", "1.16", "1,41", "0,95") + common +
                                        QStringList{QStringLiteral("--unite"), QStringLiteral("mmol/l"),
                                                    QStringLiteral("-o"), QStringLiteral("mmol.pdf")},
                                    dir.path(), Reproducible());
        const ToolResult mgdl = Run(kTool,
                                    Values("215", "45", "125,4", "95") + common +
                                        QStringList{QStringLiteral("--unite"), QStringLiteral("mg/dl"),
                                                    QStringLiteral("-o"), QStringLiteral("mgdl.pdf")},
                                    dir.path(), Reproducible());
        QCOMPARE(gl.Status, 0);
        QCOMPARE(mmol.Status, 0);
        QCOMPARE(mgdl.Status, 0);
        QVERIFY(gl.Out.startsWith(QStringLiteral("gl.pdf\nCT=2,15\nHDL=0,45\nTG=1,25\nAPOB=0,95\n")));
        QCOMPARE(mmol.Out.mid(mmol.Out.indexOf(u'\n')), gl.Out.mid(gl.Out.indexOf(u'\n')));
        QCOMPARE(mgdl.Out.mid(mgdl.Out.indexOf(u'\n')), gl.Out.mid(gl.Out.indexOf(u'\n')));
        const QByteArray sheet = ReadAll(dir.filePath(QStringLiteral("gl.pdf")));
        QVERIFY(!sheet.isEmpty());
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("mmol.pdf"))), sheet);
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("mgdl.pdf"))), sheet);
    }

    void withoutOutputTheProposedNameInTheCurrentFolder()
    {
        QTemporaryDir dir;
        const ToolResult r = Sheet(Values("2,15", "0,45", "1,25", "0,95") +
                                       QStringList{QStringLiteral("--nom"), QStringLiteral("dupont/x"),
                                                   QStringLiteral("--prenom"), QStringLiteral("Marie")},
                                   dir.path());
        QCOMPARE(r.Status, 0);
        const QString name =
            QStringLiteral("DUPONT-X Marie_") + Today().replace(u'/', u' ') + QStringLiteral(".pdf");
        QCOMPARE(r.Out, name + QStringLiteral("\n"));
        QCOMPARE(Entries(dir.path()), QStringList{name});
        // The exam date defaults to today; an absent birth date stays an empty field.
        const ToolResult text = Run(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), dir.filePath(name), QStringLiteral("-")});
        QVERIFY(text.Out.contains(QRegularExpression(QStringLiteral("Date de l' examen +") + Today())));
        QVERIFY(text.Out.contains(QRegularExpression(QStringLiteral("Date de naissance +/ /\n"))));

        // Without a name or a first name, no blank begins or ends the name.
        const std::pair<QStringList, QString> partial[] = {
            {{}, QString()}, {{"--nom", "dupont"}, "DUPONT"}, {{"--prenom", "Marie"}, "Marie"}};
        for (const auto& [names, start] : partial) {
            QTemporaryDir other;
            const ToolResult made = Sheet(Values("2,15", "0,45", "1,25", "0,95") + names, other.path());
            QCOMPARE(made.Status, 0);
            const QString proposed = start + u'_' + Today().replace(u'/', u' ') + QStringLiteral(".pdf");
            QCOMPARE(made.Out, proposed + u'\n');
            QCOMPARE(Entries(other.path()), QStringList{proposed});
        }

        // An older examination names the file with its date, as the window
        // and the batch name it.
        QTemporaryDir older;
        const ToolResult dated = Sheet(
            Values("2,15", "0,45", "1,25", "0,95") + QStringList{"--nom", "dupont", "--examen", "28/12/2020"},
            older.path());
        QCOMPARE(dated.Status, 0);
        QCOMPARE(dated.Out, QStringLiteral("DUPONT_28 12 2020.pdf\n"));
        QCOMPARE(Entries(older.path()), QStringList{QStringLiteral("DUPONT_28 12 2020.pdf")});
    }

    // The sex as laboratories write it; the sheet shows the field's word.
    // Born on the day of the examination is no error.
    void sexInAnyWritingAndABirthOnTheExamDay_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("h") << "h"
                           << "Masculin";
        QTest::newRow("HOMME") << "HOMME"
                               << "Masculin";
        // The capitals without an accent are accepted, yet the sheet must show the accented word.
        QTest::newRow("FEMININ") << "FEMININ" << Utf8("Féminin");
        QTest::newRow("femme") << "femme" << Utf8("Féminin");
    }

    void sexInAnyWritingAndABirthOnTheExamDay()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fiche.pdf"));
        // Both dates are the same day, the last one allowed. The row "born after the examination"
        // among the refusals covers the next day, 16/12/2025.
        const ToolResult r = Sheet(
            Values("2,15", "0,45", "1,25", "0,95") + QStringList{"--sexe", given, "--naissance", "15/12/2025",
                                                                 "--examen", "15/12/2025", "-o", pdf},
            dir.path());
        QCOMPARE(r.Status, 0);
        const ToolResult text =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // The newline after the word makes sure that nothing else follows it in the field.
        QVERIFY2(text.Out.contains(QRegularExpression(QStringLiteral("Sexe +") + shown + u'\n')),
                 qPrintable(text.Out));
    }

    // SOURCE_DATE_EPOCH fixes every mark of the moment of writing: the
    // document's dates, the archival sheet's metadata and ID, the Bundle's
    // instants; two runs write the same bytes. The examination day stays
    // today's. A value that is no number of seconds is not used.
    void sourceDateEpochFixesTheMomentOfWriting()
    {
        QTemporaryDir dir;
        const QStringList sheet =
            Values("2,15", "0,45", "1,25", "0,95") +
            QStringList{QStringLiteral("--pdfa"), QStringLiteral("--fhir"), QStringLiteral("b.json"),
                        QStringLiteral("-o"), QStringLiteral("a.pdf")};
        QByteArray firstPdf, firstBundle;
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(Run(kTool, sheet, dir.path(), Reproducible()).Status, 0);
            const QByteArray pdf = ReadAll(dir.filePath(QStringLiteral("a.pdf")));
            const QByteArray bundle = ReadAll(dir.filePath(QStringLiteral("b.json")));
            QVERIFY(pdf.contains("/CreationDate (D:20231114221320Z)"));
            QVERIFY(pdf.contains("/ModDate (D:20231114221320Z)"));
            QVERIFY(pdf.contains("<xmp:CreateDate>2023-11-14T22:13:20Z</xmp:CreateDate>"));
            QVERIFY(bundle.contains("\"timestamp\": \"2023-11-14T22:13:20Z\""));
            if (run == 0) {
                firstPdf = pdf;
                firstBundle = bundle;
            }
            QCOMPARE(pdf, firstPdf);
            QCOMPARE(bundle, firstBundle);
        }
        const ToolResult text =
            Run(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("-")});
        QVERIFY2(text.Out.contains(Today()), qPrintable(text.Out));

        QProcessEnvironment malformed = Headless();
        malformed.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("17e8"));
        QCOMPARE(Run(kTool, sheet, dir.path(), malformed).Status, 0);
        QVERIFY(!ReadAll(dir.filePath(QStringLiteral("a.pdf"))).contains("D:2023111422"));
    }

    void refusedCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList ok = Values("2,15", "0,45", "1,25", "0,95");
        QTest::newRow("too high") << Values("10", "0,45", "1,25", "0,95") << Utf8("--ct : « 10 »");
        QTest::newRow("too low") << Values("2,15", "0,08", "1,25", "0,95") << Utf8("--hdl : « 0,08 »");
        QTest::newRow("three decimals")
            << Values("2,15", "0,45", "1,255", "0,95") << Utf8("--tg : « 1,255 »");
        QTest::newRow("not a number") << Values("2,15", "0,45", "1,25", "abc") << Utf8("--apob : « abc »");
        QTest::newRow("negative") << Values("-1", "0,45", "1,25", "0,95") << Utf8("--ct : « -1 »");
        QTest::newRow("trailing comma") << Values("2,", "0,45", "1,25", "0,95") << Utf8("--ct : « 2, »");
        QTest::newRow("unknown risk")
            << ok + QStringList{QStringLiteral("--risque"), QStringLiteral("haut")}
            << Utf8(
                   "--risque : « haut » n'est pas une catégorie de risque : faible, "
                   "modere, eleve ou tres-eleve.");
        QTest::newRow("missing value")
            << QStringList{QStringLiteral("--ct"), QStringLiteral("2,15"),   QStringLiteral("--hdl"),
                           QStringLiteral("0,45"), QStringLiteral("--apob"), QStringLiteral("0,95")}
            << Utf8("l'option --tg est obligatoire.");
        QTest::newRow("no argument") << QStringList{QStringLiteral("--nom")}
                                     << Utf8("l'option --nom demande une valeur.");
        QTest::newRow("unknown option") << ok + QStringList{QStringLiteral("--poids"), QStringLiteral("70")}
                                        << Utf8("option inconnue « --poids ».");
        QTest::newRow("stray argument")
            << ok + QStringList{QStringLiteral("fiche.pdf")} << Utf8("argument inattendu « fiche.pdf ».");
        QTest::newRow("after --") << ok + QStringList{QStringLiteral("--"), QStringLiteral("-o")}
                                  << Utf8("argument inattendu « -o ».");
        QTest::newRow("joined twice")
            << ok + QStringList{QStringLiteral("--ct=2")} << Utf8("l'option --ct est donnée deux fois.");
        QTest::newRow("twice") << ok + QStringList{QStringLiteral("--ct"), QStringLiteral("2")}
                               << Utf8("l'option --ct est donnée deux fois.");
        const QString sexes = Utf8(" n'est ni « Masculin » ni « Féminin » (M, H, Homme, F, Femme).");
        QTest::newRow("sex") << ok + QStringList{QStringLiteral("--sexe"), QStringLiteral("X")}
                             << Utf8("--sexe : « X »") + sexes;
        QTest::newRow("sex with a blank") << ok + QStringList{QStringLiteral("--sexe"), QStringLiteral("F ")}
                                          << Utf8("--sexe : « F  »") + sexes;
        QTest::newRow("born after the examination")
            << ok + QStringList{"--naissance", "16/12/2025", "--examen", "15/12/2025"}
            << Utf8(
                   "--naissance : la date de naissance « 16/12/2025 » est postérieure à la date de l'examen "
                   "« 15/12/2025 ».");
        QTest::newRow("born after today")
            << ok + QStringList{"--naissance", "01/01/2999"}
            << Utf8(
                   "--naissance : la date de naissance « 01/01/2999 » est postérieure à "
                   "la date de l'examen « ") +
                   Today() + Utf8(" ».");
        QTest::newRow("not a real birth date")
            << ok + QStringList{"--naissance", "31/02/2031"}
            << Utf8("--naissance : « 31/02/2031 » n'est pas une date JJ/MM/AAAA valide.");
        QTest::newRow("no such date")
            << ok + QStringList{QStringLiteral("--naissance"), QStringLiteral("31/02/2001")}
            << Utf8("--naissance : « 31/02/2001 » n'est pas une date JJ/MM/AAAA valide.");
        QTest::newRow("date form") << ok + QStringList{QStringLiteral("--examen"),
                                                       QStringLiteral("2025-12-15")}
                                   << Utf8("--examen : « 2025-12-15 »");
        const QStringList mmol{QStringLiteral("--unite"), QStringLiteral("mmol/l")};
        const QString outside = Utf8(" g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l).");
        QTest::newRow("unknown unit")
            << ok + QStringList{QStringLiteral("--unite"), QStringLiteral("mmol")}
            << Utf8("--unite : « mmol » n'est pas une unité acceptée : g/l, mmol/l ou mg/dl.");
        QTest::newRow("mmol/l too high") << Values("25,85", "1,16", "1,41", "0,95") + mmol
                                         << Utf8("--ct : « 25,85 » mmol/l donne 10,00") + outside;
        QTest::newRow("mmol/l too low") << Values("5,56", "0,21", "1,41", "0,95") + mmol
                                        << Utf8("--hdl : « 0,21 » mmol/l donne 0,08") + outside;
        QTest::newRow("mg/dl too low") << Values("215", "45", "8,4", "95") + QStringList{"--unite", "mg/dl"}
                                       << Utf8("--tg : « 8,4 » mg/dl donne 0,08") + outside;
        QTest::newRow("mg/dl ApoB in g/l")
            << Values("215", "45", "125", "0,95") + QStringList{"--unite", "mg/dl"}
            << Utf8("--apob : « 0,95 » mg/dl donne 0,01") + outside;
        QTest::newRow("mmol/l not a number")
            << Values("5,56", "1,16", "1,41", "0,95 g/l") + mmol
            << Utf8("--apob : « 0,95 g/l » mmol/l n'est pas un nombre accepté");
        QTest::newRow("empty file name")
            << ok + QStringList{QStringLiteral("-o"), QString()} << Utf8("-o : le nom du fichier est vide.");
        // A final newline is no part of a value or a date.
        QTest::newRow("value and newline")
            << Values("2,1\n", "0,45", "1,25", "0,95") << Utf8("--ct : « 2,1\n »");
        QTest::newRow("birth date and newline")
            << ok + QStringList{QStringLiteral("--naissance"), QStringLiteral("01/01/2020\n")}
            << Utf8("--naissance : « 01/01/2020\n » n'est pas une date JJ/MM/AAAA valide.");
        QTest::newRow("exam date and newline")
            << ok + QStringList{QStringLiteral("--examen"), QStringLiteral("15/12/2025\n")}
            << Utf8("--examen : « 15/12/2025\n »");
    }

    void refusedCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const ToolResult r = Sheet(arguments, dir.path());
        // Code 2 sets a refused command line apart from a failed write, which gives 1. Standard
        // output stays empty, so a script cannot mistake an error for a path.
        QCOMPARE(r.Status, 2);
        QCOMPARE(r.Out, QString());
        QVERIFY2(r.Err.startsWith(QStringLiteral("valorix-sheet : ") + message), qPrintable(r.Err));
        QVERIFY(r.Err.contains(Utf8("Essayez « valorix-sheet --help »")));
        // The refusal comes before any writing: no sheet and no temporary file.
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    // Two targets that cannot be written: one in a folder that does not exist, and one whose name
    // already belongs to a folder.
    void writeFailuresExitWithOne()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dossier.pdf")));
        const QString missing = dir.filePath(QStringLiteral("absent/fiche.pdf"));
        for (const QString& target : {missing, dir.filePath(QStringLiteral("dossier.pdf"))}) {
            const ToolResult r =
                Sheet(Values("2,15", "0,45", "1,25", "0,95") + QStringList{QStringLiteral("-o"), target},
                      dir.path());
            QCOMPARE(r.Status, 1);
            QCOMPARE(r.Out, QString());
            QVERIFY2(r.Err.startsWith(QStringLiteral("valorix-sheet : Impossible")), qPrintable(r.Err));
            QVERIFY2(r.Err.contains(target), qPrintable(r.Err));
        }
        // The missing folder was not created, and the existing one was neither replaced nor
        // filled. Nothing is left over from the two attempts.
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("dossier.pdf")});
        QCOMPARE(Entries(dir.filePath(QStringLiteral("dossier.pdf"))), QStringList());
    }

    void helpIsFrench()
    {
        QTemporaryDir dir;
        for (const char* option : {"--help", "-h"}) {
            const ToolResult r =
                Sheet({QStringLiteral("--ct"), QStringLiteral("99"), QLatin1String(option)}, dir.path());
            QCOMPARE(r.Status, 0);
            QCOMPARE(r.Err, QString());
            for (const char* part :
                 {"Usage : valorix-sheet --ct VALEUR --hdl VALEUR --tg VALEUR [--apob VALEUR]",
                  "[--sexe Masculin|Féminin]", "de 0,09 à 9,99", "au plus deux décimales", "--resultats",
                  "VERDICT=", "BAR=CT;2,15;orange", "Codes de retour",
                  "2  ligne de commande refusée ; rien n'est écrit", "-o FICHIER.pdf",
                  "[--unite g/l|mmol/l|mg/dl]", "0,3867 g/l", "0,8857 g/l", "CT=2,15", "NONHDL=1,70",
                  "MARTIN=1,45", "SAMPSON=1,47", "ALERTE=friedewald-tg;", "hdl-superieur"})
                QVERIFY2(r.Out.contains(Utf8(part)), part);
        }
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    void versionPrintsAndExitsZero()
    {
        QTemporaryDir dir;
        // The third line names a file that is not in the empty folder. The version still wins, so
        // that file must not be required before the option is handled.
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("--version")}, QStringList{QStringLiteral("-V")},
              QStringList{QStringLiteral("--lot"), QStringLiteral("absent.csv"),
                          QStringLiteral("--version")}}) {
            const ToolResult r = Sheet(arguments, dir.path());
            QCOMPARE(r.Status, 0);
            QCOMPARE(r.Err, QString());
            QVERIFY2(r.Out.startsWith(QStringLiteral("valorix-sheet (Valorix) 3.0\n")), qPrintable(r.Out));
        }
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    void gnuSpellingsWriteTheSameSheet()
    {
        QTemporaryDir dir;
        const ToolResult r =
            Sheet({QStringLiteral("--ct=2,15"), QStringLiteral("--hdl=0,45"), QStringLiteral("--tg=1,25"),
                   QStringLiteral("--apob=0,95"), QStringLiteral("--nom=Dupont"),
                   QStringLiteral("-o-fiche.pdf"), QStringLiteral("--")},
                  dir.path());
        QCOMPARE(r.Status, 0);
        QCOMPARE(r.Out, QStringLiteral("-fiche.pdf\n"));
        CheckSheet(dir.filePath(QStringLiteral("-fiche.pdf")), {QStringLiteral("DUPONT"), Utf8("2,15")},
                   Utf8("2,15"));
    }

    void anyPlatformInTheEnvironmentStillRendersOffscreen()
    {
        // Desktop sessions export a platform; cron and ssh inherit it without a display.
        for (const char* platform : {"xcb", "wayland", "", "eglfs", "no-such-platform"}) {
            // A new folder for each platform, so that an f.pdf from the previous pass cannot hide
            // a run that wrote nothing.
            QTemporaryDir dir;
            QProcessEnvironment env = Headless();
            // The empty string sets the variable to nothing, which is not the same as leaving it
            // unset as Headless does.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(platform));
            const ToolResult r = Run(kTool,
                                     Values("2,15", "0,45", "1,25", "0,95") +
                                         QStringList{QStringLiteral("-o"), QStringLiteral("f.pdf")},
                                     dir.path(), env);
            QVERIFY2(r.Status == 0, platform);
            QCOMPARE(r.Out, QStringLiteral("f.pdf\n"));
            QCOMPARE(Run(QStringLiteral("qpdf"),
                         {QStringLiteral("--check"), dir.filePath(QStringLiteral("f.pdf"))})
                         .Status,
                     0);
        }
    }

    void theOutputPathIsUsedByteForByte()
    {
        // A Latin-1 name, not UTF-8: the file of exactly that name is replaced
        // and its bytes are printed.
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        // The byte E9 standing alone is not valid UTF-8, so a trip through decoded text could
        // change the name. The letter t and the period end the two hex escapes, as neither is a
        // hexadecimal digit.
        const QByteArray name = "fiche_\xe9t\xe9.pdf";
        // Opened with the system call because a QFile name would pass through Qt's encoding.
        // O_EXCL makes sure that the old file is created here under exactly these bytes.
        const int stale = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(stale >= 0 && ::write(stale, "stale", 5) == 5);
        ::close(stale);
        // First the relative path, then the absolute one. The second pass replaces the sheet that
        // the first one wrote.
        for (const QByteArray& path : {name, folder + '/' + name}) {
            const RawResult r =
                RunRaw(QFile::encodeName(kTool), kValues + QList<QByteArray>{"-o", path}, folder, Headless());
            QCOMPARE(r.Status, 0);
            QCOMPARE(r.Out, path + '\n');
            // Still a single entry with the same bytes: a converted name would have added a second
            // file beside the old one.
            QCOMPARE(RawEntries(folder), QList<QByteArray>{name});
            QFile written;
            // Opened by descriptor for the same reason as above. AutoCloseHandle passes the
            // descriptor to the QFile, which closes it.
            QVERIFY(written.open(::open((folder + '/' + name).constData(), O_RDONLY), QIODevice::ReadOnly,
                                 QFileDevice::AutoCloseHandle));
            // The header proves that the old content is gone.
            QVERIFY(written.readAll().startsWith("%PDF-1.2"));
        }
    }

    // The sheet itself can be written, but the line with its path cannot. A script that reads the
    // path must learn this from the exit code.
    void aPathThatCannotBePrintedIsAFailure()
    {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        int closedPipe[2];
        // With its reading end closed, a write to the pipe fails and raises SIGPIPE, which ends a
        // process by default. The test expects a normal exit with 1 and a message instead.
        QVERIFY(::pipe(closedPipe) == 0);
        ::close(closedPipe[0]);
        // Opening /dev/full works, but each write to it fails as on a full disk.
        const int full = ::open("/dev/full", O_WRONLY);
        QVERIFY(full >= 0);
        // Negative, so it cannot collide with a descriptor obtained from open or pipe.
        constexpr int kClosed = -2;
        for (const int out : {full, closedPipe[1], kClosed}) {
            const RawResult r = RunRaw(QFile::encodeName(kTool), kValues + QList<QByteArray>{"-o", "f.pdf"},
                                       folder, Headless(), out);
            // The code is 1 although the sheet exists. The message says so, and the user knows
            // that the file is there.
            QCOMPARE(r.Status, 1);
            QVERIFY2(QString::fromUtf8(r.Err).startsWith(
                         Utf8("valorix-sheet : la fiche f.pdf est écrite, mais son "
                              "chemin n'a pas pu être affiché")),
                     r.Err.constData());
        }
        ::close(full);
        ::close(closedPipe[1]);
    }

    // A file name may hold 255 bytes on the usual Linux file systems. The surname is shortened and
    // the first name dropped, so that the date and the extension stay whole.
    void aLongSurnameGivesWayToTheDate()
    {
        QTemporaryDir dir;
        const ToolResult r = Sheet(Values("2,15", "0,45", "1,25", "0,95") +
                                       QStringList{QStringLiteral("--nom"), QString(300, u'é'),
                                                   QStringLiteral("--prenom"), QStringLiteral("Marie")},
                                   dir.path());
        QCOMPARE(r.Status, 0);
        const QString tail = u'_' + Today().replace(u'/', u' ') + QStringLiteral(".pdf");
        // 120 two-byte letters and the 15 bytes of the date and extension:
        // 255 bytes, no letter cut in half.
        const QString name = QString(120, u'É') + tail;
        // Checks the test's own arithmetic, 120 x 2 + 15 = 255, before the tool is compared with
        // it.
        QCOMPARE(QFile::encodeName(name).size(), 255);
        QCOMPARE(r.Out, name + QStringLiteral("\n"));
        QCOMPARE(Entries(dir.path()), QStringList{name});
    }

    void aSignalDuringTheSaveLeavesNoCopyOfTheSheet()
    {
        // The tool is stopped as soon as its temporary file appears, and
        // ended by SIGTERM while the file exists; a save faster than that
        // is run again.
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QString target = dir.filePath(QStringLiteral("sheet.pdf"));
        // The start of the temporary name: a dot, the target's name and another dot. The rest may
        // vary, so only this prefix is compared.
        const QByteArray temporaryStart = ".sheet.pdf.";
        auto temporaryExists = [&] {
            const QList<QByteArray> names = RawEntries(folder);
            return std::any_of(names.begin(), names.end(),
                               [&](const QByteArray& n) { return n.startsWith(temporaryStart); });
        };
        // Takes the tool's output and errors, which this test does not read.
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        bool caught = false;
        for (int attempt = 0; attempt < 30 && !caught; ++attempt) {
            // Each attempt starts again from known content, since an uncaught run has replaced it
            // with a sheet. It is written before the watch begins, so it causes no event.
            QVERIFY(WriteAll(target, "earlier sheet"));
            // The watch is in place before the tool starts. Set up later, it could miss the
            // creation of the temporary file.
            const int events = ::inotify_init1(IN_CLOEXEC);
            QVERIFY(::inotify_add_watch(events, folder.constData(), IN_CREATE) >= 0);
            const pid_t tool =
                SpawnRaw(QFile::encodeName(kTool), kValues + QList<QByteArray>{"-o", "sheet.pdf"}, folder,
                         Headless(), quiet, quiet);
            bool created = false;
            while (!created) {
                // Waits up to 60 seconds for an event. On a timeout the loop ends with `created`
                // still false, and the check after the clean-up fails instead of the test hanging.
                pollfd ready{events, POLLIN, 0};
                if (::poll(&ready, 1, 60000) != 1)
                    break;
                // The kernel fills the buffer with inotify_event records, so it needs their
                // alignment before the cast below.
                alignas(inotify_event) char buffer[4096];
                const ssize_t n = ::read(events, buffer, sizeof buffer);
                // One read can return several events of different sizes. Each is a header followed
                // by `len` bytes of name, so the next one starts at the header's size plus `len`.
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    created =
                        created || (event->len > 0 && QByteArray(event->name).startsWith(temporaryStart));
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            ::kill(tool, SIGSTOP);
            // WUNTRACED makes waitpid return when the tool stops as well as when it ends. If the
            // tool was faster than SIGSTOP, this call collects its end and `status` already holds
            // the final result.
            int status = 0;
            ::waitpid(tool, &status, WUNTRACED);
            // The file is looked for only once the tool has stopped, because before that it could
            // still finish the rename. If the file is gone, the attempt does not count and no
            // SIGTERM is sent.
            caught = created && WIFSTOPPED(status) && temporaryExists();
            if (caught)
                ::kill(tool, SIGTERM);
            ::kill(tool, SIGCONT);
            // A SIGTERM sent to a stopped process takes effect when SIGCONT wakes it, so the end
            // comes only now. A tool that had already ended was collected above and must not be
            // waited for again.
            if (WIFSTOPPED(status))
                ::waitpid(tool, &status, 0);
            ::close(events);
            // Checked only after the tool has been woken and collected, so a failure here leaves
            // no stopped process behind.
            QVERIFY(created);
            // No copy of the patient's data is left, and the target is the
            // earlier sheet or the new one, whole: another thread of the
            // tool may finish the rename while the signal is handled.
            const QByteArray now = ReadAll(target);
            QVERIFY2(
                now == "earlier sheet" || (now.startsWith("%PDF-1.2") && now.trimmed().endsWith("%%EOF")),
                now.left(40).constData());
            // The temporary file must be gone in both cases, after an interrupted save and after a
            // completed one.
            QCOMPARE(RawEntries(folder), QList<QByteArray>{"sheet.pdf"});
            // The tool still dies of the signal.
            QCOMPARE(StatusOf(status), caught ? 128 + SIGTERM : 0);
        }
        ::close(quiet);
        // If none of the 30 attempts caught the file, the interrupted save was not exercised, so
        // the test is reported as skipped and not as passed.
        if (!caught)
            QSKIP("every save ended before the signal could reach it");
    }
};

// Builds a QCoreApplication without the GUI part, so the test program itself needs no display
// either. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(SheetToolTest)
#include "SheetToolTest.moc"
