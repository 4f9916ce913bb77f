// Names in any Latin, Greek or Cyrillic letter on the result sheet, the
// texts the sheet refuses, and the archival (PDF/A-2a) sheet, through
// valorix-sheet and checked by real PDF readers.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include "SheetCheck.h"

using namespace sheettest;

namespace {

const QString kTool = QStringLiteral(VALORIX_SHEET);

ToolResult Sheet(const QStringList& arguments, const QString& folder)
{
    QStringList all = {
        QStringLiteral("--ct"),       QStringLiteral("2,15"),     QStringLiteral("--hdl"),
        QStringLiteral("0,45"),       QStringLiteral("--tg"),     QStringLiteral("1,25"),
        QStringLiteral("--apob"),     QStringLiteral("0,95"),     QStringLiteral("--naissance"),
        QStringLiteral("12/09/1974"), QStringLiteral("--examen"), QStringLiteral("15/12/2025")};
    return Run(kTool, all + arguments, folder, Headless());
}

QString Text(const QString& pdf)
{
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
        .Out;
}

// The text-positioning lines of the page's content stream (object 5).
QByteArray Positions(const QString& pdf)
{
    QByteArray lines;
    for (const QByteArray& line : StreamOf(PdfObject(ReadAll(pdf), 5)).split('\n'))
        if (line.endsWith(" Td"))
            lines += line + '\n';
    return lines;
}

// "D:20251215103000+01'00'" as XMP writes it.
QString XmpForm(QString date)
{
    date = date.mid(date.startsWith(QStringLiteral("u:")) ? 4 : 2);
    QString xmp = date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2) + u'T' + date.mid(8, 2) +
                  u':' + date.mid(10, 2) + u':' + date.mid(12, 2);
    const QString zone = date.mid(14);
    return zone == QLatin1String("Z") ? xmp + zone : xmp + zone.left(3) + u':' + zone.mid(4, 2);
}

}  // namespace

class UnicodeSheetTest : public QObject {
    Q_OBJECT

private slots:
    void namesPrintAsWrittenAndStayAligned_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("shownSurname");
        QTest::newRow("Polish") << Utf8("Łukasz") << Utf8("Wałęsa") << Utf8("ŁUKASZ");
        QTest::newRow("Romanian") << Utf8("Ștefan") << Utf8("Țurcanu") << Utf8("ȘTEFAN");
        QTest::newRow("Vietnamese") << Utf8("Nguyễn") << Utf8("Thị") << Utf8("NGUYỄN");
        QTest::newRow("Greek") << Utf8("Ωμέγα") << Utf8("Ζωή") << Utf8("ΩΜΈΓΑ");
        QTest::newRow("Cyrillic") << Utf8("Жанна") << Utf8("Ёлкина") << Utf8("ЖАННА");
    }

    void namesPrintAsWrittenAndStayAligned()
    {
        QFETCH(QString, surname);
        QFETCH(QString, firstName);
        QFETCH(QString, shownSurname);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fiche.pdf"));
        const ToolResult r = Sheet({QStringLiteral("--nom"), surname, QStringLiteral("--prenom"), firstName,
                                    QStringLiteral("-o"), pdf},
                                   dir.path());
        QCOMPARE(r.Status, 0);
        QVERIFY2(r.Err.isEmpty(), qPrintable(r.Err));

        const QString text = Text(pdf);
        QVERIFY2(text.contains(u'\n' + shownSurname + u'\n'), qPrintable(text));
        QVERIFY2(text.contains(u'\n' + firstName + u'\n'), qPrintable(text));
        QVERIFY(!text.contains(u'?'));

        // The names in the embedded bold subset; the template's captions
        // keep the standard fonts.
        const QString fonts = Run(QStringLiteral("pdffonts"), {pdf}).Out;
        QCOMPARE(
            Matching(fonts, QStringLiteral("^[A-Z]{6}\\+LiberationSans-Bold\\s+CID TrueType\\s+Identity-H\\s+"
                                           "yes\\s+yes\\s+yes\\s"))
                .size(),
            1);
        QCOMPARE(Matching(fonts, QStringLiteral("^Helvetica(-Bold)?\\s+Type 1\\s+WinAnsi\\s+no")).size(), 2);

        // Right-aligned like the date below them, measured with the font's
        // own widths.
        const double date = WordRightEdge(pdf, QStringLiteral("12/09/1974"), 0, 2000);
        QVERIFY(date > 0);
        QVERIFY(qAbs(WordRightEdge(pdf, shownSurname, 0, 2000) - date) < 0.6);
        QVERIFY(qAbs(WordRightEdge(pdf, firstName, 0, 2000) - date) < 0.6);
    }

    void namesAreComposedBeforeTheFontIsChosen()
    {
        // "Lévy" typed as "e" and a combining accent is the Windows-1252
        // "É" once composed: the standard font and the file name in NFC.
        QTemporaryDir dir;
        const ToolResult r = Sheet(
            {QStringLiteral("--nom"), Utf8("Le\xCC\x81vy"), QStringLiteral("--prenom"), Utf8("Zoe\xCC\x88")},
            dir.path());
        QCOMPARE(r.Status, 0);
        const QString pdf = r.Out.trimmed();
        QVERIFY2(pdf.startsWith(Utf8("LÉVY Zoë_")), qPrintable(pdf));
        QVERIFY(QFile::exists(dir.filePath(pdf)));
        const QString text = Text(dir.filePath(pdf));
        QVERIFY2(text.contains(Utf8("\nLÉVY\n")) && text.contains(Utf8("\nZoë\n")), qPrintable(text));
        QVERIFY(!Run(QStringLiteral("pdffonts"), {dir.filePath(pdf)})
                     .Out.contains(QStringLiteral("CID TrueType")));
    }

    void textsTheSheetCannotShowAreRefused_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        const QString missing = Utf8(
            "n'est pas dans la police de la fiche (Liberation Sans) : la fiche ne peut pas "
            "l'imprimer.");
        const QString shaped = Utf8("demande une mise en forme des lettres");
        QTest::newRow("CJK") << QByteArray("--nom") << QByteArray("\xE6\x9D\x8E")
                             << Utf8("--nom : le caractère « 李 » (U+674E) ") + missing;
        QTest::newRow("Arabic") << QByteArray("--nom") << QByteArray("\xD8\xB9\xD9\x85\xD8\xB1")
                                << Utf8("--nom : le caractère « ع » (U+0639) ") + shaped;
        QTest::newRow("Hebrew") << QByteArray("--prenom") << QByteArray("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D")
                                << Utf8("--prenom : le caractère « ש » (U+05E9) ") + shaped;
        QTest::newRow("Devanagari") << QByteArray("--prenom")
                                    << QByteArray("\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE")
                                    << Utf8("--prenom : le caractère « र » (U+0930) ") + shaped;
        QTest::newRow("mark left alone") << QByteArray("--prenom") << QByteArray("q\xCC\x83")
                                         << Utf8("--prenom : le caractère « ̃ » (U+0303) ") + shaped;
        QTest::newRow("cut short") << QByteArray("--nom") << QByteArray("Dupon\xC3")
                                   << Utf8("--nom : le texte n'est pas de l'UTF-8 valide.");
        QTest::newRow("overlong") << QByteArray("--prenom") << QByteArray("\xC0\xAF")
                                  << Utf8("--prenom : le texte n'est pas de l'UTF-8 valide.");
        QTest::newRow("surrogate") << QByteArray("--sexe") << QByteArray("\xED\xA0\x80")
                                   << Utf8("--sexe : le texte n'est pas de l'UTF-8 valide.");
        QTest::newRow("batch option") << QByteArray("--lot") << QByteArray("g/\xFF")
                                      << Utf8("--unite : le texte n'est pas de l'UTF-8 valide.");
        // The user's own text, as written, not Windows-1252 question marks.
        QTest::newRow("Arabic digits") << QByteArray("--ct") << QByteArray("\xD9\xA2,\xD9\xA1\xD9\xA5")
                                       << Utf8("--ct : « ٢,١٥ » n'est pas une valeur acceptée");
    }

    void textsTheSheetCannotShowAreRefused()
    {
        QFETCH(QByteArray, option);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QList<QByteArray> arguments = {"--ct", "2,15", "--hdl", "0,45", "--tg", "1,25", "--apob", "0,95"};
        if (option == "--ct")
            arguments = {"--hdl", "0,45", "--tg", "1,25", "--apob", "0,95"};
        arguments << option << value;
        if (option == "--lot")
            arguments = {"--lot", "bilans.csv", "--unite", value};
        const RawResult r =
            RunRaw(QFile::encodeName(kTool), arguments, QFile::encodeName(dir.path()), Headless());
        QCOMPARE(r.Status, 2);
        const QString err = QString::fromUtf8(r.Err);
        QVERIFY2(err.startsWith(QStringLiteral("valorix-sheet : ") + message), qPrintable(err));
        QVERIFY(!err.contains(u'?'));
        QCOMPARE(RawEntries(QFile::encodeName(dir.path())), QList<QByteArray>{});
    }

    void aBatchRowWithAnUnshowableNameIsARowError()
    {
        QTemporaryDir dir;
        const QByteArray csv =
            "Nom;Pr\xC3\xA9nom;CT;HDL;TG;ApoB\n"
            "Wa\xC5\x82\xC4\x99sa;\xC5\x81ukasz;2,15;0,45;1,25;0,95\n"
            "\xE6\x9D\x8E;Wei;2,15;0,45;1,25;0,95\n"
            "\xD8\xB9\xD9\x85\xD8\xB1;Omar;2,15;0,45;1,25;0,95\n";
        QVERIFY(WriteAll(dir.filePath(QStringLiteral("bilans.csv")), csv));
        const ToolResult r =
            Run(kTool,
                {QStringLiteral("--lot"), QStringLiteral("bilans.csv"), QStringLiteral("--dossier"),
                 QStringLiteral("out"), QStringLiteral("--pdfa")},
                dir.path(), Headless());
        QCOMPARE(r.Status, 3);
        QVERIFY2(r.Err.contains(Utf8("ligne 3, colonne Nom : le caractère « 李 » (U+674E) n'est pas dans")),
                 qPrintable(r.Err));
        QVERIFY2(r.Err.contains(Utf8("ligne 4, colonne Nom : le caractère « ع » (U+0639) demande")),
                 qPrintable(r.Err));
        const QStringList pdfs =
            QDir(dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(pdfs.size(), 1);
        QVERIFY2(pdfs[0].startsWith(Utf8("WAŁĘSA Łukasz_")), qPrintable(pdfs[0]));
        // The batch's --pdfa applies to its sheets.
        const QString pdf = dir.filePath(QStringLiteral("out/") + pdfs[0]);
        QVERIFY(ReadAll(pdf).startsWith("%PDF-1.7\n"));
        QVERIFY(Text(pdf).contains(Utf8("\nWAŁĘSA\n")));
        const QString fonts = Run(QStringLiteral("pdffonts"), {pdf}).Out;
        QVERIFY2(Matching(fonts, QStringLiteral("\\s+no\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+0$")).isEmpty(),
                 qPrintable(fonts));
    }

    void theArchivalSheetMeetsPdfA2a_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::newRow("picture") << QStringLiteral("image");
        QTest::newRow("vectors") << QStringLiteral("vectoriel");
    }

    void theArchivalSheetMeetsPdfA2a()
    {
        QFETCH(QString, chart);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
        const QString standard = dir.filePath(QStringLiteral("s.pdf"));
        const QStringList names = {QStringLiteral("--nom"),       Utf8("Жанна"),
                                   QStringLiteral("--prenom"),    Utf8("Zoé"),
                                   QStringLiteral("--graphique"), chart};
        QCOMPARE(Sheet(names + QStringList{QStringLiteral("--pdfa"), QStringLiteral("-o"), pdf}, dir.path())
                     .Status,
                 0);
        QCOMPARE(Sheet(names + QStringList{QStringLiteral("-o"), standard}, dir.path()).Status, 0);
        const QByteArray bytes = ReadAll(pdf);

        // File header: version 1.7, one end of line, a comment of four bytes above 127.
        QVERIFY(bytes.startsWith("%PDF-1.7\n%"));
        for (int i = 10; i < 14; ++i)
            QVERIFY(static_cast<unsigned char>(bytes[i]) > 127);

        const QJsonObject objects = Objects(pdf);
        const QJsonObject trailer =
            objects[QStringLiteral("trailer")].toObject()[QStringLiteral("value")].toObject();
        // Trailer: a document ID of two 16-byte strings, no encryption.
        const QJsonArray id = trailer[QStringLiteral("/ID")].toArray();
        QCOMPARE(id.size(), 2);
        for (const QJsonValue& part : id)
            QVERIFY(part.toString().contains(QRegularExpression(QStringLiteral("^b:[0-9a-f]{32}$"))));
        QVERIFY(!trailer.contains(QStringLiteral("/Encrypt")));

        const QJsonObject catalog = Value(objects, trailer[QStringLiteral("/Root")].toString());
        const QJsonObject info = Value(objects, trailer[QStringLiteral("/Info")].toString());
        // Metadata: an unfiltered XML stream in the catalog.
        const QJsonObject metadata = Stream(objects, catalog[QStringLiteral("/Metadata")].toString());
        const QJsonObject metadataDict = metadata[QStringLiteral("dict")].toObject();
        QCOMPARE(metadataDict[QStringLiteral("/Type")].toString(), QStringLiteral("/Metadata"));
        QCOMPARE(metadataDict[QStringLiteral("/Subtype")].toString(), QStringLiteral("/XML"));
        QVERIFY(!metadataDict.contains(QStringLiteral("/Filter")));
        const QString xmp = QString::fromUtf8(StreamBytes(metadata));
        QVERIFY2(xmp.contains(QStringLiteral("<pdfaid:part>2</pdfaid:part>")), qPrintable(xmp));
        QVERIFY(xmp.contains(QStringLiteral("<pdfaid:conformance>A</pdfaid:conformance>")));
        // ... agreeing with the information dictionary, which holds only
        // what it can say (no empty texts), with dates in a time zone.
        QCOMPARE(Between(xmp, QStringLiteral("<pdf:Producer>"), QStringLiteral("<")),
                 info[QStringLiteral("/Producer")].toString().mid(2));
        QCOMPARE(Between(xmp, QStringLiteral("<xmp:CreateDate>"), QStringLiteral("<")),
                 XmpForm(info[QStringLiteral("/CreationDate")].toString()));
        QCOMPARE(Between(xmp, QStringLiteral("<xmp:ModifyDate>"), QStringLiteral("<")),
                 XmpForm(info[QStringLiteral("/ModDate")].toString()));
        QVERIFY(info[QStringLiteral("/ModDate")].toString().contains(
            QRegularExpression(QStringLiteral("^u:D:\\d{14}(Z|[+-]\\d\\d'\\d\\d')$"))));
        for (const char* key : {"/Author", "/Subject", "/Keywords", "/Creator"})
            QVERIFY2(!info.contains(QLatin1String(key)), key);
        // The title names the patient in whatever script the name is written.
        QCOMPARE(info[QStringLiteral("/Title")].toString(), Utf8("u:Evaluer le LDL cholestérol - ЖАННА Zoé"));
        QCOMPARE(Between(xmp, QStringLiteral("<rdf:li xml:lang=\"x-default\">"), QStringLiteral("<")),
                 Utf8("Evaluer le LDL cholestérol - ЖАННА Zoé"));

        // Output intent: GTS_PDFA1 with an RGB ICC profile.
        const QJsonArray intents = catalog[QStringLiteral("/OutputIntents")].toArray();
        QCOMPARE(intents.size(), 1);
        const QJsonObject intent = intents[0].toObject();
        QCOMPARE(intent[QStringLiteral("/S")].toString(), QStringLiteral("/GTS_PDFA1"));
        const QJsonObject profile = Stream(objects, intent[QStringLiteral("/DestOutputProfile")].toString());
        QCOMPARE(profile[QStringLiteral("dict")].toObject()[QStringLiteral("/N")].toInt(), 3);
        const QByteArray icc = StreamBytes(profile);
        QCOMPARE(icc.mid(36, 4), QByteArray("acsp"));
        QCOMPARE(icc.mid(16, 4), QByteArray("RGB "));

        // Nothing the archival form forbids, in any object.
        const QString all = QString::fromUtf8(QJsonDocument(objects).toJson());
        for (const char* forbidden : {"/LZWDecode", "/JavaScript", "/EmbeddedFile", "/Transparency", "/OPI",
                                      "/Alternates", "/Launch", "/AA\""})
            QVERIFY2(!all.contains(QLatin1String(forbidden)), forbidden);
        QVERIFY(!all.contains(QRegularExpression(QStringLiteral("\"/Interpolate\": true"))));
        // No stream is an external file.
        QVERIFY(!all.contains(QStringLiteral("\"/F\": ")) && !all.contains(QStringLiteral("\"/FFilter\"")));

        // Every font embedded, Helvetica's labels as Liberation Sans subsets at the same places.
        const QString fonts = Run(QStringLiteral("pdffonts"), {pdf}).Out;
        const QStringList rows =
            Matching(fonts, QStringLiteral("^[A-Z]{6}\\+LiberationSans(-Bold)?\\s+CID TrueType"
                                           "\\s+Identity-H\\s+yes\\s+yes\\s+yes\\s"));
        QVERIFY2(rows.size() >= 2 && rows.size() == fonts.count(u'\n') - 2, qPrintable(fonts));
        QCOMPARE(Positions(pdf), Positions(standard));
        const QString text = Text(pdf);
        QVERIFY2(text.contains(Utf8("\nЖАННА\n")) && text.contains(Utf8("Cholestérol total")),
                 qPrintable(text));

        // Readers: none warns. This mupdf build has no colour management and
        // says so for any file with an ICC profile; its -N leaves the ICC out.
        const ToolResult check = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QCOMPARE(check.Status, 0);
        QVERIFY2(!check.Out.contains(QStringLiteral("WARNING")) && check.Err.isEmpty(),
                 qPrintable(check.Out));
        for (const QStringList& tool : {QStringList{QStringLiteral("pdfinfo"), pdf},
                                        QStringList{QStringLiteral("pdftotext"), pdf, QStringLiteral("-")}}) {
            const ToolResult r = Run(tool[0], tool.mid(1));
            QCOMPARE(r.Status, 0);
            QVERIFY2(r.Err.isEmpty(), qPrintable(tool[0] + r.Err));
        }
        const ToolResult mupdf =
            Run(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-N"), QStringLiteral("-q"),
                                           QStringLiteral("-o"), dir.filePath(QStringLiteral("m.png")), pdf});
        QCOMPARE(mupdf.Status, 0);
        QVERIFY2(mupdf.Err.isEmpty() && mupdf.Out.isEmpty(), qPrintable(mupdf.Err));
        const ToolResult gs =
            Run(QStringLiteral("gs"),
                {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                 QStringLiteral("-dPDFSTOPONERROR"), QStringLiteral("-dPDFSTOPONWARNING"),
                 QStringLiteral("-sDEVICE=nullpage"), pdf});
        QCOMPARE(gs.Status, 0);
        QVERIFY2(gs.Err.isEmpty() && gs.Out.isEmpty(), qPrintable(gs.Out + gs.Err));
    }
};

QTEST_GUILESS_MAIN(UnicodeSheetTest)
#include "UnicodeSheetTest.moc"
