// valorix-sheet --import end to end: laboratory files as they arrive, the
// command line filling and overriding them, and the refusals that write
// nothing.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SheetCheck.h"

using namespace sheettest;

namespace {

// Runs the built valorix-sheet as a separate process in a fresh temporary directory and judges it
// from outside: exit status, both output streams and the files left behind. Imports that succeed
// are read back, the PDF through pdftotext and the FHIR JSON through Qt's parser. Refusals must
// leave the directory with its input file alone. The table-driven tests take their rows from the
// function of the same name ending in _data, so a new case is normally a new row.
const QString kTool = QStringLiteral(VALORIX_SHEET);

// The path is pasted together at compile time, so VALORIX_SOURCE_DIR has to be a string literal.
// The name is read as Latin-1: keep fixture names to plain ASCII.
QString Fixture(const char* name)
{
    return QStringLiteral(VALORIX_SOURCE_DIR "/tests/lab/data/") + QLatin1String(name);
}

// Serves both as extra options for the tool and as lists of texts expected in the PDF, hence the
// UTF-8 decoding of each entry.
QStringList Args(std::initializer_list<const char*> list)
{
    QStringList args;
    for (const char* a : list)
        args << Utf8(a);
    return args;
}

}  // namespace

class SheetImportTest : public QObject {
    Q_OBJECT

private slots:
    void fillsTheSheetFromTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("HPRIM") << Fixture("lefevre.hpr") << QStringList()
                               << QStringLiteral("CT=2,31 HDL=0,48 TG=1,62 APOB=1,08")
                               << Args({"LEFÈVRE", "Anaïs", "03/05/1961", "15/03/2024", "Féminin"});
        // ApoB from the command line; --tg replaces the file's, in the unit
        // of --unite, while the file's values keep theirs.
        QTest::newRow("HL7 v2 completed")
            << Fixture("mueller.hl7") << Args({"--apob", "0,95", "--unite", "mmol/l", "--tg", "1,50"})
            << QStringLiteral("CT=2,15 HDL=0,45 TG=1,33 APOB=0,95")
            << Args({"MÜLLER-D&JOËL", "Hélène", "07/11/2023"});
        // The header gives no sex: --sexe does. Every value given again in
        // mmol/L on a "(B)" line is read once.
        QTest::newRow("HPRIM Médecin")
            << Fixture("martin.hpm") << Args({"--sexe", "Féminin"})
            << QStringLiteral("CT=2,31 HDL=0,48 TG=1,30 APOB=1,08")
            << Args({"MARTIN", "Françoise", "14/09/1958", "15/03/2024", "Féminin"});
        QTest::newRow("HPRIM Médecin, the first of two reports")
            << Fixture("deux-bilans.hpm") << Args({"--panneau", "1"})
            << QStringLiteral("CT=1,88 HDL=0,61 TG=0,92 APOB=0,84")
            << Args({"BERTHELOT", "Anne", "03/03/1972", "16/03/2024"});
        // No ApoB in the file: the sheet says "non dosée", and why Planella
        // is missing.
        QTest::newRow("HL7 v2 without ApoB")
            << Fixture("mueller.hl7") << QStringList() << QStringLiteral("CT=2,15 HDL=0,45 TG=1,25 APOB=")
            << Args({"MÜLLER-D&JOËL", "non dosée", "non calculable",
                     "Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable."});
        QTest::newRow("FHIR, name and date replaced")
            << Fixture("dupont-bundle.json") << Args({"--nom", "Durand", "--examen", "05/03/2011"})
            << QStringLiteral("CT=2,44 HDL=0,50 TG=1,15 APOB=1,31")
            << Args({"DURAND", "Jeanne Élise", "07/04/1963", "05/03/2011"});
    }

    void fillsTheSheetFromTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, extra);
        QFETCH(QString, values);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fiche.pdf"));
        // The row's options go after the fixed ones, and the PDF gets an absolute path because the
        // first output line is compared with it.
        const ToolResult r = Run(kTool,
                                 QStringList{QStringLiteral("--import"), file, QStringLiteral("-o"), pdf,
                                             QStringLiteral("--resultats")} +
                                     extra,
                                 dir.path());
        QCOMPARE(r.Status, 0);
        // Success must be silent on the error stream; even a harmless warning fails the row.
        QCOMPARE(r.Err, QString());
        const QStringList lines = r.Out.split(u'\n');
        QCOMPARE(lines.value(0), pdf);
        QCOMPARE(lines.mid(1, 4).join(u' '), values);
        // pdftotext has to be installed on the test machine. The final "-" sends the text to
        // standard output, and the encoding is named so that accents compare equal.
        const ToolResult text =
            Run(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // Only presence is checked, not place or order; the whole extracted text is printed when
        // one is absent.
        for (const QString& s : shown)
            QVERIFY2(text.Out.contains(s), qPrintable(s + QStringLiteral(" in\n") + text.Out));
    }

    // Without a collection date the sheet is dated today, as one typed in,
    // and the tool says so; --examen gives the date, and nothing is said.
    void aFileWithoutACollectionDateSaysTheSheetIsDatedToday()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sans-date.hl7"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5\rPID|1||9||DURAND^Luc\r"
            "OBX|1|NM|2093-3^C^LN||2.2|g/L|||||F\rOBX|2|NM|2085-9^H^LN||0.5|g/L|||||F\r"
            "OBX|3|NM|2571-8^T^LN||1.1|g/L|||||F\r");
        f.close();
        const QString pdf = dir.filePath(QStringLiteral("fiche.pdf"));
        const QStringList import{QStringLiteral("--import"), file, QStringLiteral("-o"), pdf};
        const ToolResult today = Run(kTool, import, dir.path());
        QCOMPARE(today.Status, 0);
        QCOMPARE(today.Err,
                 Utf8("valorix-sheet : --import : le fichier ne donne pas la date du prélèvement : la "
                      "fiche porte la date du jour (--examen JJ/MM/AAAA la donne).\n"));
        const ToolResult dated =
            Run(kTool, import + QStringList{QStringLiteral("--examen"), QStringLiteral("02/01/2027")},
                dir.path());
        QCOMPARE(dated.Status, 0);
        QCOMPARE(dated.Err, QString());
    }

    void writesTheFhirBundleBesideTheSheet()
    {
        QTemporaryDir dir;
        // Both names are relative, so they land in the temporary directory given as working
        // directory, and the tool prints them back just as they were given.
        const ToolResult r =
            Run(kTool,
                {QStringLiteral("--import"), Fixture("lefevre.hpr"), QStringLiteral("-o"),
                 QStringLiteral("f.pdf"), QStringLiteral("--fhir"), QStringLiteral("f.json")},
                dir.path());
        QCOMPARE(r.Status, 0);
        QCOMPARE(r.Out, QStringLiteral("f.pdf\nf.json\n"));
        // Unparsable JSON gives an empty object here, and a key absent from it reads as an
        // undefined value, so the comparisons below fail instead of crashing.
        const QJsonObject bundle =
            QJsonDocument::fromJson(ReadAll(dir.filePath(QStringLiteral("f.json")))).object();
        const QJsonArray entries = bundle[QStringLiteral("entry")].toArray();
        // The test relies on the order of the entries: the patient first, the report second.
        const QJsonObject patient = entries[0].toObject()[QStringLiteral("resource")].toObject();
        QCOMPARE(patient[QStringLiteral("gender")].toString(), QStringLiteral("female"));
        // Day and month trade places with the year on the way: the sheet's 03/05/1961 is 3 May,
        // hence 1961-05-03.
        QCOMPARE(patient[QStringLiteral("birthDate")].toString(), QStringLiteral("1961-05-03"));
        QCOMPARE(patient[QStringLiteral("name")].toArray()[0].toObject()[QStringLiteral("family")].toString(),
                 Utf8("LEFÈVRE"));
        const QJsonObject report = entries[1].toObject()[QStringLiteral("resource")].toObject();
        QCOMPARE(report[QStringLiteral("conclusion")].toString(), Utf8("Hyperlipidémie mixte"));
        QCOMPARE(report[QStringLiteral("effectiveDateTime")].toString(), QStringLiteral("2024-03-15"));
    }

    void refusesAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        const QByteArray twoPatients =
            "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.3||||||UNICODE UTF-8\r"
            "PID|1||11||BLANC^Lucie||19800202|F\rOBR|1|||L|||20240105\r"
            "OBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r"
            "PID|2||12||NOWAK^\xC5\x81ukasz\rOBR|1|||L|||20240106\r"
            "OBX|1|NM|2093-3^CT^LN||2.50|g/L|||||F\r";
        QTest::newRow("several panels")
            << twoPatients << Args({"--hdl", "0,5", "--tg", "1", "--apob", "1"})
            << Utf8(
                   "valorix-sheet : --import : le fichier « lab » contient 2 bilans ; --panneau N "
                   "choisit celui de numéro N, --lot en fait une fiche chacun :\n"
                   "  1. BLANC Lucie (né(e) le 02/02/1980), prélèvement du 05/01/2024\n"
                   "  2. NOWAK Łukasz, prélèvement du 06/01/2024\n");
        QTest::newRow("HPRIM Médecin of text alone")
            << ReadAll(Fixture("leroux-texte.hpr")) << QStringList()
            << Utf8(
                   "valorix-sheet : --import : fichier de laboratoire « lab » : ce fichier HPRIM Médecin ne "
                   "contient que le compte rendu en texte, sans partie structurée (****LAB****) : ses "
                   "résultats ne peuvent pas être lus ; saisissez les valeurs.\n");
        QTest::newRow("no such panel")
            << twoPatients << Args({"--panneau", "3"})
            << Utf8(
                   "valorix-sheet : --panneau : le fichier « lab » n'a pas de bilan 3 ; ses bilans :\n"
                   "  1. BLANC Lucie (né(e) le 02/02/1980), prélèvement du 05/01/2024\n"
                   "  2. NOWAK Łukasz, prélèvement du 06/01/2024\n");
        QTest::newRow("no HDL")
            << QByteArray(
                   "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.3\rPID|1||11||BLANC^Lucie||19800202|F\r"
                   "OBR|1|||L|||20240105\rOBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r"
                   "OBX|2|NM|2571-8^TG^LN||1.10|g/L|||||F\r")
            << QStringList()
            << Utf8(
                   "valorix-sheet : --import : le fichier ne donne pas le cholestérol HDL ; "
                   "donnez sa valeur avec --hdl.\n");
        QTest::newRow("censored")
            << QByteArray(
                   "H|~^\\&|F||L|ORU\rP|1|||||X~Y\rOBR|1|||B|||20240101\r"
                   "OBX|1|NM|HDL~HDL~L||<0,10|g/l|||||F\r")
            << Args({"--ct", "2", "--tg", "1", "--apob", "1"})
            << Utf8(
                   "valorix-sheet : --import : fichier de laboratoire « lab » : ligne 4 : cholestérol HDL : "
                   "« <0,10 g/l » est une valeur censurée (au-delà d'un seuil de mesure), pas une valeur "
                   "mesurée.\n");
        QTest::newRow("another kind")
            << QByteArray("Nom;CT;HDL\nDupont;2,1;0,5\n") << QStringList()
            << Utf8(
                   "valorix-sheet : --import : fichier de laboratoire « lab » : ce "
                   "fichier n'est ni une ressource FHIR R4 (JSON), ni un message HL7 "
                   "v2, ni un fichier HPRIM Santé, ni un fichier HPRIM Médecin.\n");
        // What the file gives is named as the file's, not as an option the
        // command line never had.
        QTest::newRow("a name no font shows")
            << QByteArray(
                   "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5.1||||||UNICODE UTF-8\r"
                   "PID|1||11||\xE6\x9D\x8E^Wei||19800202|M\rOBR|1|||L|||20240105\r"
                   "OBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r")
            << Args({"--hdl", "0,5", "--tg", "1", "--apob", "1"})
            << Utf8(
                   "valorix-sheet : --import (nom) : le caractère « 李 » (U+674E) n'est pas dans la police "
                   "de "
                   "la fiche (Liberation Sans) : la fiche ne peut pas l'imprimer.\n");
        QTest::newRow("born after the collection")
            << QByteArray(
                   "H|~^\\&|F||L|ORU\rP|1||||ROUX~Lea||20300101|F\rOBR|1|||B|||20240101\r"
                   "OBX|1|NM|CT~CT~L||2,00|g/l|||||F\r")
            << Args({"--hdl", "0,5", "--tg", "1", "--apob", "1"})
            << Utf8(
                   "valorix-sheet : --import (date de naissance) : la date de naissance « 01/01/2030 » est "
                   "postérieure à la date de l'examen « 01/01/2024 ».\n");
        // A batch of many panels lists its first 50 and a count.
        QByteArray many = "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.3\r";
        QString listed;
        for (int i = 1; i <= 60; ++i) {
            many += "PID|" + QByteArray::number(i) + "||" + QByteArray::number(i) + "||P" +
                    QByteArray::number(i) +
                    "^A\rOBR|1|||L|||20240105\rOBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r";
            if (i <= 50)
                listed += QStringLiteral("\n  %1. P%1 A, prélèvement du 05/01/2024").arg(i);
        }
        QTest::newRow("many panels") << many << QStringList()
                                     << Utf8(
                                            "valorix-sheet : --import : le fichier « lab » contient 60 "
                                            "bilans ; --panneau N choisit celui de numéro N, "
                                            "--lot en fait une fiche chacun :") +
                                            listed + Utf8("\n  ... et 10 autres.\n");
        // A result still to come is named as such; a day the file lacks is
        // never today's.
        QTest::newRow("a pending value")
            << QByteArray(
                   "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5\rPID|1||11||ROUX^Lea\rOBR|1|||L|||20240105\r"
                   "OBX|1|NM|2085-9^HDL^LN||0.45|g/L|||||P\r")
            << Args({"--ct", "2", "--tg", "1", "--apob", "1"})
            << Utf8(
                   "valorix-sheet : --import : le fichier ne donne pas le cholestérol HDL (en attente) ; "
                   "donnez "
                   "sa valeur avec --hdl.\n");
        QTest::newRow("a collection date without its day")
            << QByteArray(
                   "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5\rPID|1||11||ROUX^Lea\rOBR|1|||L|||202403\r"
                   "OBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r")
            << Args({"--hdl", "0,5", "--tg", "1", "--apob", "1"})
            << Utf8(
                   "valorix-sheet : --import : la date de prélèvement du fichier : « 202403 » n'a pas de "
                   "jour "
                   "(une année ou un mois seul) ; la fiche demande une date complète, donnez-la avec "
                   "--examen.\n");
        // A value given on the command line is checked as ever.
        QTest::newRow("option refused")
            << ReadAll(Fixture("lefevre.hpr")) << Args({"--apob", "12"})
            << Utf8(
                   "valorix-sheet : --apob : « 12 » n'est pas une valeur acceptée : "
                   "un nombre de 0,09 à 9,99, avec au plus deux décimales après une "
                   "virgule ou un point.\n");
    }

    void refusesAndWritesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("lab")), content));
        const ToolResult r =
            Run(kTool, QStringList{QStringLiteral("--import"), QStringLiteral("lab")} + extra, dir.path());
        // Status 2 stands for a refusal of the whole run; the batch test below expects 3 when only
        // a row is refused.
        QCOMPARE(r.Status, 2);
        QCOMPARE(r.Out, QString());
        QCOMPARE(r.Err, message + Utf8("Essayez « valorix-sheet --help » pour en savoir plus.\n"));
        // No -o is given, so there is no fixed name to look for: the whole listing is compared,
        // and any extra file fails.
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("lab")});
    }

    void aLaboratoryFileWithManyPanelsMakesABatch()
    {
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("lot.hl7")),
                         "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.3\rPID|1||11||BLANC^Lucie||19800202|F\r"
                         "OBR|1|||L|||20240105\rOBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r"
                         "OBX|2|NM|2085-9^HDL^LN||0.60|g/L|||||F\rOBX|3|NM|2571-8^TG^LN||1.10|g/L|||||F\r"
                         "OBX|4|NM|1884-6^ApoB^LN||90|mg/dL|||||F\r"
                         "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|2|P|2.3\rPID|1||12||NOIR^Marc||19750303|M\r"
                         "OBR|1|||L|||20240106\rOBX|1|NM|2093-3^CT^LN||2.50|g/L|||||F\r"
                         "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|3|P|2.3\rPID|1||13||ROUX^Emma||19700404|F\r"
                         "OBR|1|||L|||20240107\rOBX|1|NM|2093-3^CT^LN||2.20|g/L|||||F\r"
                         "OBX|2|NM|2085-9^HDL^LN||0.55|g/L|||||F\rOBX|3|NM|2571-8^TG^LN||1.00|g/L|||||F\r"));
        const ToolResult r =
            Run(kTool,
                {QStringLiteral("--lot"), QStringLiteral("lot.hl7"), QStringLiteral("--dossier"),
                 QStringLiteral("fiches"), QStringLiteral("--fhir")},
                dir.path());
        // The second panel lacks three values: its row only is refused,
        // named by its number in the file and its patient, with what it
        // lacks. The third has no ApoB, which makes a sheet with an ApoB
        // "non dosée".
        QCOMPARE(r.Status, 3);
        QVERIFY2(r.Err.contains(
                     Utf8("valorix-sheet : bilan 2 : NOIR Marc (né(e) le 03/03/1975), prélèvement du "
                          "06/01/2024 : le fichier ne donne pas le cholestérol HDL, les triglycérides")),
                 qPrintable(r.Err));
        const QStringList files = Entries(dir.filePath(QStringLiteral("fiches")));
        QCOMPARE(files.size(), 5);
        QVERIFY2(files.contains(QStringLiteral("ROUX Emma_07 01 2024.pdf")), qPrintable(files.join(u' ')));
        const QString json =
            dir.filePath(QStringLiteral("fiches/") + files.filter(QStringLiteral(".json")).value(0));
        // The name carries the panel's own examination date (its collection day).
        QVERIFY2(json.endsWith(QStringLiteral("BLANC Lucie_05 01 2024.json")), qPrintable(json));
        // The Bundle beside the sheet gives the same panel back.
        const ToolResult again = Run(kTool,
                                     {QStringLiteral("--import"), json, QStringLiteral("-o"),
                                      QStringLiteral("b.pdf"), QStringLiteral("--resultats")},
                                     dir.path());
        QCOMPARE(again.Status, 0);
        QCOMPARE(again.Out.split(u'\n').mid(1, 4).join(u' '),
                 QStringLiteral("CT=2,00 HDL=0,60 TG=1,10 APOB=0,90"));
    }

    void aLaboratoryFileOnStandardInput()
    {
        // --lot - reads a laboratory file from a pipe as it does from a
        // file; a line break written in a name (\X0A\) is a blank.
        QTemporaryDir dir;
        QVERIFY(
            WriteAll(dir.filePath(QStringLiteral("lot.hl7")),
                     "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.3\rPID|1||11||DU\\X0A\\PONT^Marie||19800202|F\r"
                     "OBR|1|||L|||20240105\rOBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r"
                     "OBX|2|NM|2085-9^HDL^LN||0.60|g/L|||||F\rOBX|3|NM|2571-8^TG^LN||1.10|g/L|||||F\r"
                     "OBX|4|NM|1884-6^ApoB^LN||90|mg/dL|||||F\r"
                     "PID|2||12||NOIR^Marc||19750303|M\rOBR|1|||L|||20240106\r"
                     "OBX|1|NM|2093-3^CT^LN||2.50|g/L|||||F\rOBX|2|NM|2085-9^HDL^LN||0.50|g/L|||||P\r"));
        const ToolResult r = Run(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("cat lot.hl7 | \"$0\" --lot - --dossier fiches"), kTool},
            dir.path());
        QCOMPARE(r.Status, 3);
        QVERIFY2(
            r.Err.contains(Utf8("bilan 2 : NOIR Marc (né(e) le 03/03/1975), prélèvement du 06/01/2024 : le "
                                "fichier ne donne pas le cholestérol HDL (en attente), les triglycérides.")),
            qPrintable(r.Err));
        QCOMPARE(
            Entries(dir.filePath(QStringLiteral("fiches"))),
            (QStringList{QStringLiteral("DU PONT Marie_05 01 2024.pdf"), QStringLiteral("synthese.csv")}));
    }

    void aPanelWhoseNameCannotBePrintedIsNamedAsTheFileGivesIt()
    {
        // A laboratory file has no columns: the row's message names the
        // panel's field as --import does.
        QTemporaryDir dir;
        QVERIFY(
            WriteAll(dir.filePath(QStringLiteral("lot.hl7")),
                     Utf8("MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5\rPID|1||11||王^小明||19800202|M\r"
                          "OBR|1|||L|||20240105\rOBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r"
                          "OBX|2|NM|2085-9^HDL^LN||0.60|g/L|||||F\rOBX|3|NM|2571-8^TG^LN||1.10|g/L|||||F\r")
                         .toUtf8()));
        const ToolResult r = Run(kTool,
                                 {QStringLiteral("--lot"), QStringLiteral("lot.hl7"),
                                  QStringLiteral("--dossier"), QStringLiteral("f")},
                                 dir.path());
        QCOMPARE(r.Status, 3);
        QVERIFY2(r.Err.startsWith(
                     Utf8("valorix-sheet : bilan 1, nom : le caractère « 王 » (U+738B) n'est pas dans "
                          "la police de la fiche")),
                 qPrintable(r.Err));
    }

    void aBatchOfALaboratoryFileIsRefusedAsAWhole_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        // A censored result refuses the file outright, whereas an absent value, as in the test
        // above, costs only its own row.
        QTest::newRow("refused file")
            << QByteArray("H|~^\\&|F||L|ORU\rP|1\rOBX|1|NM|TG~TG~L||>9|g/l|||||F\r") << QStringList()
            << Utf8(
                   "valorix-sheet : fichier lab refusé : ligne 3 : triglycérides : « >9 "
                   "g/l » est une valeur censurée (au-delà d'un seuil de mesure), pas une "
                   "valeur mesurée.\n");
        // The fixture imports without trouble elsewhere, so the option alone causes the refusal.
        QTest::newRow("--unite")
            << ReadAll(Fixture("lefevre.hpr")) << Args({"--unite", "mmol/l"})
            << Utf8(
                   "valorix-sheet : --unite ne s'emploie pas avec un fichier de laboratoire : "
                   "chaque valeur y a son unité.\n");
    }

    void aBatchOfALaboratoryFileIsRefusedAsAWhole()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("lab")), content));
        const ToolResult r =
            Run(kTool, QStringList{QStringLiteral("--lot"), QStringLiteral("lab")} + extra, dir.path());
        QCOMPARE(r.Status, 2);
        // The messages here are complete: unlike the refusals of --import, no hint about --help
        // follows.
        QCOMPARE(r.Err, message);
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("lab")});
    }
};

// No GUI application is needed, since the tool runs in its own process. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(SheetImportTest)
#include "SheetImportTest.moc"
