// valorix-sheet --lot end to end: CSV files of panels through the real
// program, the sheets compared byte for byte with the single command's.
#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcessEnvironment>

#include "SheetCheck.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

using namespace sheettest;

namespace {

// The path comes from the VALORIX_SHEET macro, which the build has to define as a string literal,
// since QStringLiteral accepts nothing else.
const QString kTool = QStringLiteral(VALORIX_SHEET);

// The moment of writing fixed (SOURCE_DATE_EPOCH): sheets written apart
// compare byte for byte.
ToolResult Sheet(const QStringList& arguments, const QString& folder)
{
    return Run(kTool, arguments, folder, Reproducible());
}

// A CSV line as a spreadsheet writes it: a cell with the separator, a quote
// or a line break goes in quotes, its quotes doubled.
QByteArray CsvLine(const QStringList& cells, char separator, const QByteArray& end)
{
    // With ';' the cell vue le 3; "à revoir" becomes "vue le 3; ""à revoir""". With ',' a plain
    // value such as 0,95 holds the separator as well and goes out as "0,95", so the comma file
    // also tests quoted numbers.
    QByteArray line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QByteArray cell = cells[i].toUtf8();
        if (cell.contains(separator) || cell.contains('"') || cell.contains('\n') || cell.contains('\r'))
            cell = '"' + cell.replace("\"", "\"\"") + '"';
        // The separator goes before every cell but the first, and an empty cell still gets its
        // own. The columns after it therefore stay in place.
        line += (i ? QByteArray(1, separator) : QByteArray()) + cell;
    }
    return line + end;
}

// The single command's options for a row's cells (empty ones left out).
QStringList Options(const QStringList& names, const QStringList& cells)
{
    // Both lists run in parallel: name i belongs to cell i, so "ct" with "2,15" gives --ct 2,15.
    // An empty name marks a column with no option of its own, and value(i) gives an empty string
    // where a row is shorter than the names.
    QStringList options;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!names[i].isEmpty() && !cells.value(i).isEmpty())
            options << QStringLiteral("--") + names[i] << cells[i];
    return options;
}

QStringList PdfFiles(const QString& folder)
{
    // A folder that does not exist yet gives an empty list, so a test can poll it before the batch
    // has made it. The order is by character: a space sorts before a dot, which puts "X (2).pdf"
    // ahead of "X.pdf".
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The common end of the refusals for a value in the default unit. It begins with a space because
// the refused text in « » comes right before it. The mg/dl test does not use it and takes its
// wording from the single command instead.
const QString kAccepted = Utf8(
    " n'est pas une valeur acceptée : un nombre de 0,09 à 9,99, avec au plus deux "
    "décimales après une virgule ou un point.");

}  // namespace

class SheetBatchTest : public QObject {
    Q_OBJECT

private slots:
    void everyRowGivesTheSingleCommandsSheet_data()
    {
        // The columns are fetched by name and type in the test, so both must agree with its QFETCH
        // lines. The two rows differ in separator, byte order mark and line end at once.
        QTest::addColumn<char>("separator");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("semicolon, BOM, CR LF") << ';' << QByteArray("\xEF\xBB\xBF") << QByteArray("\r\n");
        QTest::newRow("comma, LF") << ',' << QByteArray() << QByteArray("\n");
    }

    void everyRowGivesTheSingleCommandsSheet()
    {
        QFETCH(char, separator);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, end);
        // Columns in any order, named in any case, with or without accents;
        // an unknown one is ignored.
        const QStringList header{Utf8("Examen"), Utf8("ApoB"),    Utf8("TG"),        Utf8(" hdl "),
                                 Utf8("CT"),     Utf8("SEXE"),    Utf8("Naissance"), Utf8("Prénom"),
                                 Utf8("Nom"),    Utf8("Remarque")};
        const QStringList options{QStringLiteral("examen"),    QStringLiteral("apob"),
                                  QStringLiteral("tg"),        QStringLiteral("hdl"),
                                  QStringLiteral("ct"),        QStringLiteral("sexe"),
                                  QStringLiteral("naissance"), QStringLiteral("prenom"),
                                  QStringLiteral("nom"),       QString()};
        const QList<QStringList> rows{
            {Utf8("15/12/2025"), Utf8("0,95"), Utf8("1,25"), Utf8("0.45"), Utf8("2,15"), Utf8("Féminin"),
             Utf8("03/05/2001"), Utf8("Anaïs"), Utf8("Lefèvre"), Utf8("vue le 3; \"à revoir\"")},
            // The same name and examination date: numbered.
            {Utf8("15/12/2025"), Utf8("1"), Utf8("4"), Utf8("0,40"), Utf8("2"), Utf8("Féminin"), QString(),
             Utf8("Anaïs"), Utf8("Lefèvre"), QString()},
            // Separators, quotes and a line break inside cells.
            {Utf8("15/12/2025"), Utf8("1"), Utf8("2"), Utf8("0,5"), Utf8("3"), Utf8("Masculin"), QString(),
             Utf8("Jean; Paul, dit \"Jo\""), Utf8("Le Grand\r\nfils"), QString()},
            // Nothing but CT, HDL and TG: the exam date is today, the ApoB
            // one not measured.
            {QString(), QString(), Utf8("1"), Utf8("0,50"), Utf8("2,30"), QString(), QString(), QString(),
             QString(), QString()},
            {Utf8("15/12/2025"), Utf8("1"), Utf8("4"), Utf8("0,40"), Utf8("2"), QString(), QString(),
             QString(), Utf8("Lefèvre"), QString()},
        };
        // A name carries the examination date, today's without one.
        const QString day = TodayInName();
        const QString exam = QStringLiteral("15 12 2025");
        const QStringList names{Utf8("LEFÈVRE Anaïs_") + exam + QStringLiteral(".pdf"),
                                Utf8("LEFÈVRE Anaïs_") + exam + QStringLiteral(" (2).pdf"),
                                Utf8("LE GRAND FILS Jean; Paul, dit -Jo-_") + exam + QStringLiteral(".pdf"),
                                QStringLiteral("_") + day + QStringLiteral(".pdf"),
                                Utf8("LEFÈVRE_") + exam + QStringLiteral(".pdf")};

        QTemporaryDir dir;
        QByteArray csv = start + CsvLine(header, separator, end);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            csv += CsvLine(rows[i], separator, end);
            if (i == 1)
                csv += end;  // a blank line is no row
        }
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), csv));

        // The same files and summary for one task and for several.
        QByteArray firstSummary;
        for (const char* tasks : {"1", "3"}) {
            const QString out = QStringLiteral("out") + QLatin1String(tasks);
            const ToolResult r =
                Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"), QStringLiteral("--dossier"),
                       out, QStringLiteral("--taches"), QLatin1String(tasks)},
                      dir.path());
            QCOMPARE(r.Status, 0);
            QCOMPARE(r.Out, QString());
            QCOMPARE(r.Err, Utf8("valorix-sheet : 5 fiches écrites, 0 ligne en erreur ; synthèse : ") + out +
                                QStringLiteral("/synthese.csv\n"));
            QStringList sorted = names;
            sorted << QStringLiteral("synthese.csv");
            sorted.sort();
            QCOMPARE(Entries(dir.filePath(out)), sorted);

            QByteArray summary = ReadAll(dir.filePath(out + QStringLiteral("/synthese.csv")));
            if (firstSummary.isEmpty())
                firstSummary = summary;
            QCOMPARE(summary.replace(out.toUtf8(), "out1"), firstSummary);
        }
        CheckSheet(dir.filePath(QStringLiteral("out1/") + names[0]),
                   {Utf8("LEFÈVRE"), Utf8("Anaïs"), Utf8("03/05/2001"), Utf8("15/12/2025"), Utf8("Féminin"),
                    Utf8("2,15"), Utf8("0,45"), Utf8("1,25"), Utf8("0,95"), Utf8("0,25"), Utf8("1,45"),
                    Utf8("1,23")},
                   Utf8("2,15"));

        // Each sheet is the one the single command writes for that row.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString reference = dir.filePath(QStringLiteral("ref%1.pdf").arg(i));
            const ToolResult single =
                Sheet(Options(options, rows[i]) + QStringList{QStringLiteral("-o"), reference}, dir.path());
            QCOMPARE(single.Status, 0);
            QCOMPARE(ReadAll(dir.filePath(QStringLiteral("out1/") + names[i])), ReadAll(reference));
        }

        // The summary: the input's byte order mark and separator, a line per
        // row with its line number, and the results --resultats gives.
        QCOMPARE(firstSummary.startsWith("\xEF\xBB\xBF"), !start.isEmpty());
        const QList<QStringList> summary = ParseCsv(firstSummary, separator);
        QCOMPARE(summary.size(), 6);
        // Its columns: ligne, fichier, etat, message, then one per result
        // key, one a line in tests/e2e/data/lot/summary-columns.txt.
        VERIFY_EXPECTED_FILE("tests/e2e/data/lot/summary-columns.txt", summary[0].join(u'\n') + u'\n');
        QCOMPARE(summary[0].mid(0, 4), (QStringList{QStringLiteral("ligne"), QStringLiteral("fichier"),
                                                    QStringLiteral("etat"), QStringLiteral("message")}));
        const QStringList keys = summary[0].mid(4);
        const QStringList lines{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                                QStringLiteral("7"), QStringLiteral("8")};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(summary[i + 1].mid(0, 4), (QStringList{lines[i], QStringLiteral("out1/") + names[i],
                                                            QStringLiteral("ok"), QString()}));
            // What --resultats prints, a column per key, lines of one key
            // together in its cell.
            const ToolResult single =
                Sheet(Options(options, rows[i]) + QStringList{QStringLiteral("-o"), QStringLiteral("r.pdf"),
                                                              QStringLiteral("--resultats")},
                      dir.path());
            QStringList cells(keys.size());
            for (const QString& line : single.Out.split(u'\n', Qt::SkipEmptyParts).mid(1)) {
                const qsizetype at = keys.indexOf(line.left(line.indexOf(u'=')));
                QVERIFY2(at >= 0, qPrintable(line));
                cells[at] += (cells[at].isEmpty() ? QString() : QStringLiteral("\n")) +
                             line.mid(line.indexOf(u'=') + 1);
            }
            QCOMPARE(summary[i + 1].mid(4), cells);
        }
        // The second row's alert reaches its cell; the fourth has no ApoB.
        const qsizetype alerts = summary[0].indexOf(QStringLiteral("ALERTE"));
        QVERIFY2(summary[2][alerts].startsWith(QStringLiteral("friedewald-tg;")),
                 qPrintable(summary[2][alerts]));
        QCOMPARE(summary[4][summary[0].indexOf(QStringLiteral("APOB"))], QString());
        QVERIFY2(summary[4][alerts].startsWith(QStringLiteral("planella-apob;")),
                 qPrintable(summary[4][alerts]));
    }

    // A risque column: the summary gets the goal's columns, a row's goal
    // from its category, an empty cell none; an unknown category refuses
    // its row only.
    void aRisqueColumnGivesTheGoal()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")),
                         "ct;hdl;tg;Risque;nom\n2;0,5;2,5;Élevé;A\n2;0,5;2,5;;B\n2;0,5;2,5;haut;C\n"));
        const ToolResult r = Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                                    QStringLiteral("--dossier"), QStringLiteral("out")},
                                   dir.path());
        QCOMPARE(r.Status, 3);
        QVERIFY2(r.Err.contains(Utf8("ligne 4, colonne Risque : « haut » n'est pas une catégorie de risque")),
                 qPrintable(r.Err));
        const QList<QStringList> summary =
            ParseCsv(ReadAll(dir.filePath(QStringLiteral("out/synthese.csv"))), ';');
        QCOMPARE(summary[0].mid(summary[0].size() - 4),
                 (QStringList{QStringLiteral("RISQUE"), QStringLiteral("OBJECTIF_LDL"),
                              QStringLiteral("OBJECTIF"), QStringLiteral("BAISSE")}));
        QCOMPARE(summary[1].mid(summary[1].size() - 4),
                 (QStringList{QStringLiteral("eleve"), QStringLiteral("0,70"), QStringLiteral("non-atteint"),
                              QStringLiteral("30")}));
        QCOMPARE(summary[2].mid(summary[2].size() - 4), QStringList(4));
        QCOMPARE(summary[3].size(), summary[0].size());
    }

    void withoutAnApobColumnTheApoBIsNotMeasured()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), "ct;hdl;tg;nom\n2,15;0,45;1,25;Roux\n"));
        const ToolResult r = Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                                    QStringLiteral("--dossier"), QStringLiteral("out")},
                                   dir.path());
        QCOMPARE(r.Status, 0);
        const QList<QStringList> summary =
            ParseCsv(ReadAll(dir.filePath(QStringLiteral("out/synthese.csv"))), ';');
        QCOMPARE(summary.size(), 2);
        for (const char* key : {"APOB", "PLANELLA"})
            QCOMPARE(summary[1][summary[0].indexOf(QLatin1String(key))], QString());
        QCOMPARE(summary[1][summary[0].indexOf(QStringLiteral("LDL"))], QStringLiteral("1,45"));
    }

    void aBadRowNeverStopsTheOthers()
    {
        QTemporaryDir dir;
        const QByteArray csv =
            "Nom;Pr\xC3\xA9nom;CT;HDL;TG;ApoB;Naissance;Sexe;Examen\n"
            "Durand;Luc;2,15;0,45;1,25;0,95;;h;15/12/2025\n"
            "A;;10;0,45;1,25;0,95\n"
            "B;;2,15;0,08;1,25;0,95\n"
            "C;;2,15;0,45;1,255;0,95\n"
            "D;;2,15;0,45;1,25;abc\n"
            "E;;;0,45;1,25;0,95\n"
            "F;;2,15;0,45;1,25;0,95;31/02/2001\n"
            "G;;2,15;0,45;1,25;0,95;;;2025-12-15\n"
            "H;;2,15;0,45;1,25;0,95;;X\n"
            "I;;2,15;0,45;1,25;0,95;03/05/2031;;15/12/2025\n"
            "\xC3(;;2,15;0,45;1,25;0,95\n"
            "Petit;Jean;2\n"
            "Martin;Paul;2;0,5;1;1\n"
            "\"Leroy;Anne;2;0,5;1;1\n"
            "Roux;Emma;2;0,5;1;1\n";
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), csv));
        const ToolResult r = Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                                    QStringLiteral("--dossier"), QStringLiteral("out")},
                                   dir.path());
        QCOMPARE(r.Status, 3);
        struct Refused {
            int Line;
            const char* Column;  // empty for a fault of the row as a whole
            QString Message;
        };
        const QList<Refused> refused{
            {3, "CT", Utf8("« 10 »") + kAccepted},
            {4, "HDL", Utf8("« 0,08 »") + kAccepted},
            {5, "TG", Utf8("« 1,255 »") + kAccepted},
            {6, "ApoB", Utf8("« abc »") + kAccepted},
            {7, "CT", Utf8("«  »") + kAccepted},
            {8, "Naissance", Utf8("« 31/02/2001 » n'est pas une date JJ/MM/AAAA valide.")},
            {9, "Examen", Utf8("« 2025-12-15 » n'est pas une date JJ/MM/AAAA valide.")},
            {10, "Sexe", Utf8("« X » n'est ni « Masculin » ni « Féminin » (M, H, Homme, F, Femme).")},
            {11, "Naissance",
             Utf8("la date de naissance « 03/05/2031 » est postérieure à la date de l'examen « 15/12/2025 "
                  "».")},
            {12, "Nom", Utf8("le texte n'est pas en UTF-8.")},
            {13, "HDL", Utf8("«  »") + kAccepted},
            // The quote swallows the rest of the file: said with its lines.
            {15, "",
             Utf8("un guillemet ouvert n'est pas refermé : les 2 lignes jusqu'à la fin du fichier sont lues "
                  "comme une seule.")},
        };
        QString expected;
        for (const Refused& e : refused)
            expected += QStringLiteral("valorix-sheet : ligne %1").arg(e.Line) +
                        (*e.Column ? QStringLiteral(", colonne %1 : ").arg(QLatin1String(e.Column))
                                   : QStringLiteral(" : ")) +
                        e.Message + u'\n';
        expected +=
            Utf8("valorix-sheet : 2 fiches écrites, 12 lignes en erreur ; synthèse : out/synthese.csv\n");
        QCOMPARE(r.Err, expected);

        const QString day = TodayInName();
        const QString durand = QStringLiteral("DURAND Luc_15 12 2025.pdf");
        const QString martin = QStringLiteral("MARTIN Paul_") + day + QStringLiteral(".pdf");
        QCOMPARE(PdfFiles(dir.filePath(QStringLiteral("out"))), (QStringList{durand, martin}));
        // "h" in the sex column is a man.
        const ToolResult text = Run(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), dir.filePath(QStringLiteral("out/") + durand), QStringLiteral("-")});
        QVERIFY2(text.Out.contains(QRegularExpression(QStringLiteral("Sexe +Masculin\n"))),
                 qPrintable(text.Out));
        // The summary: row by row, the line a row begins on is its line - 1.
        const QList<QStringList> summary =
            ParseCsv(ReadAll(dir.filePath(QStringLiteral("out/synthese.csv"))), ';');
        QCOMPARE(summary.size(), 15);
        QCOMPARE(summary[1].mid(0, 5),
                 (QStringList{QStringLiteral("2"), QStringLiteral("out/") + durand, QStringLiteral("ok"),
                              QString(), QStringLiteral("2,15")}));
        QCOMPARE(summary[13].mid(0, 4), (QStringList{QStringLiteral("14"), QStringLiteral("out/") + martin,
                                                     QStringLiteral("ok"), QString()}));
        for (const Refused& e : refused) {
            const QString message =
                (*e.Column ? QStringLiteral("colonne %1 : ").arg(QLatin1String(e.Column)) : QString()) +
                e.Message;
            QCOMPARE(summary[e.Line - 1],
                     QStringList({QString::number(e.Line), QString(), QStringLiteral("erreur"), message}) +
                         QStringList(summary[0].size() - 4));
        }
    }

    void aLongNameKeepsItsDateAndNumber()
    {
        QTemporaryDir dir;
        // U+00C9 takes two bytes in UTF-8, so the surname alone is well over the 255 bytes that
        // common file systems allow for a name. It is already a capital, so the capitals in the
        // file name change nothing.
        const QByteArray surname = QString(200, QChar(0xC9)).toUtf8();  // 400 bytes
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")),
                         "nom;ct;hdl;tg;apob\n" + surname + ";2;0,5;1;1\n" + surname + ";2;0,5;1;1\n"));
        const ToolResult r = Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv")}, dir.path());
        QCOMPARE(r.Status, 0);
        const QStringList sheets = PdfFiles(dir.path());
        // Both rows cut down to the same name, so the number has to be added within the limit and
        // not cut off with the surname.
        QCOMPARE(sheets.size(), 2);
        const QString day = TodayInName();
        QVERIFY2(sheets[0].endsWith(u'_' + day + QStringLiteral(" (2).pdf")), qPrintable(sheets[0]));
        QVERIFY2(sheets[1].endsWith(u'_' + day + QStringLiteral(".pdf")), qPrintable(sheets[1]));
        // The limit counts bytes, hence encodeName() and not the length of the string. The 50
        // letters, 100 bytes, make sure that the surname is shortened only as needed and not
        // dropped.
        for (const QString& sheet : sheets)
            QVERIFY(QFile::encodeName(sheet).size() <= 255 && sheet.startsWith(QString(50, QChar(0xC9))));
    }

    void theUnitAppliesToEveryRow()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")),
                         "nom;ct;hdl;tg;apob\nMartin;215;45;125;95\nRoux;1500;45;125;95\n"));
        const ToolResult r = Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                                    QStringLiteral("--unite"), QStringLiteral("mg/dl")},
                                   dir.path());
        QCOMPARE(r.Status, 3);
        // The message the single command gives for that value, the column in
        // place of the option.
        const QStringList unit{QStringLiteral("--unite"), QStringLiteral("mg/dl")};
        const ToolResult refused =
            Sheet(unit + QStringList{QStringLiteral("--ct"), QStringLiteral("1500"), QStringLiteral("--hdl"),
                                     QStringLiteral("45"), QStringLiteral("--tg"), QStringLiteral("125"),
                                     QStringLiteral("--apob"), QStringLiteral("95")},
                  dir.path());
        QCOMPARE(refused.Status, 2);
        const QString message =
            refused.Err.split(u'\n').first().mid(QStringLiteral("valorix-sheet : --ct").size());
        QVERIFY2(r.Err.startsWith(QStringLiteral("valorix-sheet : ligne 3, colonne ct") + message + u'\n'),
                 qPrintable(r.Err));

        const ToolResult single = Sheet(
            unit + QStringList{QStringLiteral("--nom"), QStringLiteral("Martin"), QStringLiteral("--ct"),
                               QStringLiteral("215"), QStringLiteral("--hdl"), QStringLiteral("45"),
                               QStringLiteral("--tg"), QStringLiteral("125"), QStringLiteral("--apob"),
                               QStringLiteral("95"), QStringLiteral("-o"), QStringLiteral("ref.pdf")},
            dir.path());
        QCOMPARE(single.Status, 0);
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("MARTIN_") + TodayInName() + QStringLiteral(".pdf"))),
                 ReadAll(dir.filePath(QStringLiteral("ref.pdf"))));
    }

    void anExistingFileIsReplacedOnlyWhenAsked()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")),
                         "nom;ct;hdl;tg;apob\nMartin;2;0,5;1;1\nRoux;2;0,5;1;1\n"));
        const QString day = TodayInName();
        const QString martin = dir.filePath(QStringLiteral("MARTIN_") + day + QStringLiteral(".pdf"));
        QVERIFY(WriteAll(martin, "earlier sheet"));
        // Without --dossier the sheets and the summary go into the working folder, beside the
        // input.
        const QStringList arguments{QStringLiteral("--lot"), QStringLiteral("bilans.csv")};

        const ToolResult kept = Sheet(arguments, dir.path());
        QCOMPARE(kept.Status, 3);
        QVERIFY2(kept.Err.startsWith(Utf8("valorix-sheet : ligne 2 : le fichier MARTIN_") + day +
                                     Utf8(".pdf existe déjà ; --remplacer le remplace.\n")),
                 qPrintable(kept.Err));
        QCOMPARE(ReadAll(martin), QByteArray("earlier sheet"));
        // The refused row did not hold up the next: Roux has a sheet although Martin's name was
        // taken.
        QVERIFY(ReadAll(dir.filePath(QStringLiteral("ROUX_") + day + QStringLiteral(".pdf")))
                    .startsWith("%PDF-1.2"));

        // By now Roux's sheet and the summary exist as well, from the first run. The four entries
        // checked below show that all were replaced under their own names, with no numbered copy
        // beside them.
        const ToolResult replaced = Sheet(arguments + QStringList{QStringLiteral("--remplacer")}, dir.path());
        QCOMPARE(replaced.Status, 0);
        QVERIFY(ReadAll(martin).startsWith("%PDF-1.2"));
        QCOMPARE(Entries(dir.path()),
                 (QStringList{QStringLiteral("MARTIN_") + day + QStringLiteral(".pdf"),
                              QStringLiteral("ROUX_") + day + QStringLiteral(".pdf"),
                              QStringLiteral("bilans.csv"), QStringLiteral("synthese.csv")}));
    }

    void refusedWholeFilesWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList lot{QStringLiteral("--lot"), QStringLiteral("bilans.csv")};
        const QByteArray good = "ct;hdl;tg;apob\n2;0,5;1;1\n";
        QTest::newRow("no file")
            << QByteArray() << QStringList{QStringLiteral("--lot"), QStringLiteral("absent.csv")}
            << Utf8("impossible de lire le fichier absent.csv : le fichier n'existe pas.");
        QTest::newRow("empty") << QByteArray("") << lot
                               << Utf8("le fichier bilans.csv est vide : il lui faut une ligne d'en-tête.");
        // Standard input is named as such, never "le fichier l'entrée standard".
        QTest::newRow("empty standard input")
            << QByteArray() << QStringList{QStringLiteral("--lot"), QStringLiteral("-")}
            << Utf8("l'entrée standard est vide : il lui faut une ligne d'en-tête.");
        QTest::newRow("a required column missing")
            << QByteArray("ct;h dl;tg;apob\n2;0,5;1;1\n") << lot
            << Utf8("la colonne obligatoire « hdl » manque dans l'en-tête du fichier bilans.csv.");
        QTest::newRow("a column twice")
            << QByteArray("ct;hdl;tg;apob;HDL\n2;0,5;1;1;1\n") << lot
            << Utf8(
                   "la colonne « hdl » apparaît deux fois dans l'en-tête du fichier "
                   "bilans.csv.");
        QTest::newRow("no tasks") << good
                                  << lot + QStringList{QStringLiteral("--taches"), QStringLiteral("0")}
                                  << Utf8("--taches : « 0 » n'est pas un nombre de tâches de 1 à 256.");
        QTest::newRow("tasks with a newline")
            << good << lot + QStringList{QStringLiteral("--taches"), QStringLiteral("3\n")}
            << Utf8("--taches : « 3\n » n'est pas un nombre de tâches de 1 à 256.");
        QTest::newRow("a single sheet's option")
            << good << lot + QStringList{QStringLiteral("--ct"), QStringLiteral("2")}
            << Utf8("l'option --ct ne s'emploie pas avec --lot.");
        QTest::newRow("no file name")
            << good << QStringList{QStringLiteral("--lot")} << Utf8("l'option --lot demande une valeur.");
    }

    void refusedWholeFilesWriteNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // isNull() and not isEmpty(): the "empty" case would otherwise lose its file and get the
        // message for a missing one.
        if (!csv.isNull())
            QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), csv));
        // Taken after the input is written, so the comparison at the end also catches a summary or
        // an output folder left behind by a refused run.
        const QStringList before = Entries(dir.path());
        const ToolResult r = Sheet(arguments, dir.path());
        QCOMPARE(r.Status, 2);
        QVERIFY2(r.Err.startsWith(QStringLiteral("valorix-sheet : ") + message + u'\n'), qPrintable(r.Err));
        QCOMPARE(Entries(dir.path()), before);
    }

    void aFolderThatCannotBeWrittenWritesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), "ct;hdl;tg;apob\n2;0,5;1;1\n"));
        const QString folder = dir.filePath(QStringLiteral("lecture-seule"));
        // Root writes anywhere: a file system mounted read-only stops it too.
        TTinyFileSystem fs(folder, 256);
        // Three ways to a folder that refuses writes. A mounted file system is made read-only,
        // which binds root too. An ordinary user gets mode 0555 instead. Root without a mount is
        // skipped, because mode bits do not hold root back and the batch would succeed.
        if (fs.Mounted())
            QVERIFY(fs.MakeReadOnly());
        else if (::geteuid() != 0)
            QVERIFY(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        else
            QSKIP("root needs a read-only file system of its own");
        const ToolResult r = Sheet({QStringLiteral("--lot"), QStringLiteral("bilans.csv"),
                                    QStringLiteral("--dossier"), QStringLiteral("lecture-seule")},
                                   dir.path());
        // Status 1 means that nothing could be written, as against 3 for a batch that did part of
        // its rows and 2 for a refused command or input.
        QCOMPARE(r.Status, 1);
        QVERIFY2(
            r.Err.startsWith(Utf8("valorix-sheet : Impossible d'écrire dans le dossier lecture-seule : ")),
            qPrintable(r.Err));
        QCOMPARE(Entries(folder), QStringList());
        QCOMPARE(Entries(dir.path()),
                 (QStringList{QStringLiteral("bilans.csv"), QStringLiteral("lecture-seule")}));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }

    void aSignalStopsCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    // The signal has to land while rows are still being worked on, so the test waits for the first
    // sheets and then checks that the summary stops short of the last row.
    void aSignalStopsCleanly()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QByteArray csv = "nom;ct;hdl;tg;apob\n";
        // Enough rows that two tasks are still busy when the fifth sheet appears. With too few,
        // the batch would be finished before the signal and done < kRows would fail.
        constexpr int kRows = 3000;
        for (int i = 1; i <= kRows; ++i)
            csv += "Patient " + QByteArray::number(i) + ";2;0,5;1;1\n";
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), csv));

        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(kTool,
                      {QStringLiteral("--lot"), QStringLiteral("bilans.csv"), QStringLiteral("--dossier"),
                       QStringLiteral("out"), QStringLiteral("--taches"), QStringLiteral("2")});
        // The process must be running before its ID is used. Until then processId() is 0, and
        // kill() with 0 signals the caller's whole process group, this test included.
        QVERIFY(process.waitForStarted());
        // Once a few sheets are written, in the middle of the run.
        const QString summaryPath = dir.filePath(QStringLiteral("out/synthese.csv"));
        // The wait is bounded: after 30 seconds the signal is sent anyway, and the check for at
        // least five rows then fails instead of the test hanging.
        QElapsedTimer waited;
        waited.start();
        while (PdfFiles(dir.filePath(QStringLiteral("out"))).size() < 5 && waited.elapsed() < 30000)
            QTest::qWait(5);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QVERIFY(process.waitForFinished(60000));
        // A process ended by the signal's default action would report CrashExit. NormalExit with
        // status 3 shows that the program caught the signal and finished by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(
            err.contains(Utf8("valorix-sheet : interrompu ; les lignes traitées sont dans la synthèse.\n")),
            qPrintable(err));

        // The summary holds the rows done, in order, and each of their
        // sheets is complete; nothing else is left in the folder.
        const QList<QStringList> summary = ParseCsv(ReadAll(summaryPath), ';');
        // Less the header. A summary with no lines at all gives -1, which the next check refuses.
        const qsizetype done = summary.size() - 1;
        QVERIFY2(done >= 5 && done < kRows, qPrintable(QString::number(done)));
        QStringList files{QStringLiteral("synthese.csv")};
        for (qsizetype i = 1; i <= done; ++i) {
            // The n-th row stands on line n + 1 and no number may be missing: with two tasks, a
            // later row must not be listed while an earlier one is left out.
            QCOMPARE(summary[i].value(0), QString::number(i + 1));
            QCOMPARE(summary[i].value(2), QStringLiteral("ok"));
            const QString file = summary[i].value(1);
            // The end marker is the last thing in a PDF, so a sheet cut off in mid-write would
            // lack it.
            QVERIFY(ReadAll(dir.filePath(file)).endsWith("%%EOF\r\n"));
            // Drops the leading "out/" to match the bare names that Entries gives.
            files << file.mid(4);
        }
        files.sort();
        // Works both ways: a sheet that was written but not listed fails here, and so does one
        // that was listed but is not there.
        QCOMPARE(Entries(dir.filePath(QStringLiteral("out"))), files);
    }

    // x.csv does not exist, yet the status is 0: --help wins over --lot before any input is
    // opened. Only key parts of the text are looked for, so the rest can be reworded freely.
    void helpSaysTheBatch()
    {
        QTemporaryDir dir;
        const ToolResult r =
            Sheet({QStringLiteral("--lot"), QStringLiteral("x.csv"), QStringLiteral("--help")}, dir.path());
        QCOMPARE(r.Status, 0);
        for (const char* part :
             {"--lot FICHIER.csv", "--dossier DOSSIER", "--remplacer", "--taches N", "--synthese FICHIER",
              "--unite g/l|mmol/l|mg/dl", "3  en lot :", "1  la fiche n'a pas pu être écrite"})
            QVERIFY2(r.Out.contains(Utf8(part)), part);
        QCOMPARE(Entries(dir.path()), QStringList());
    }
};

// Makes a main with a QCoreApplication and no window system, which is enough because the drawing
// happens in the program under test. The .moc file is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(SheetBatchTest)
#include "SheetBatchTest.moc"
