// The parts the result sheet is made of: the template as built, the field
// texts on their rows, the chart picture, the proposed file name and the
// command line's value texts.
#include <QtTest>

#include "../app/AppTest.h"
#include "SheetCheck.h"
#include "app/SheetExport.h"
#include "app/cli/BatchSummary.h"
#include "app/cli/CsvReader.h"
#include "app/cli/SheetArguments.h"
#include "app/cli/SheetBatchArguments.h"
#include "app/cli/SheetHelp.h"
#include "app/cli/ValueOptions.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/Captions.h"
#include "app/sheet/ChartPicture.h"
#include "app/sheet/ResultSheet.h"
#include "app/sheet/SexName.h"
#include "app/sheet/SheetName.h"
#include "app/widgets/FlatEdit.h"
#include "assessment/Calculation.h"
#include "assessment/Decimal.h"
#include "assessment/Goals.h"
#include "assessment/ResultTable.h"
#include "assessment/Units.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

using sheettest::Utf8;

class SheetPartsTest : public QObject {
    Q_OBJECT

private slots:
    // Pins the template as constructed, before any filling. A deliberate change of layout has to
    // be made here as well.
    void templateSettings()
    {
        TResultSheet sheet;
        QCOMPARE(sheet.PRPage1->BoundsRect(), (TRect{800, 232, 1594, 1361}));
        QCOMPARE(sheet.PRPage1->MarginTop(), 32);
        QCOMPARE(sheet.PRPage1->MarginLeft(), 32);
        QCOMPARE(sheet.PRPage1->MarginRight(), 32);
        QCOMPARE(sheet.PRPage1->MarginBottom(), 20);
        QCOMPARE(sheet.PRPage1->ControlCount(), std::size_t{1});
        // The panel lies one unit inside the page's margins. The page is 1594 - 800 = 794 wide and
        // 1361 - 232 = 1129 high, so left is 32 + 1 = 33, right 794 - 32 - 1 = 761 and bottom 1129
        // - 20 - 1 = 1108.
        QCOMPARE(sheet.PRLayoutPanel1->BoundsRect(), (TRect{33, 33, 761, 1108}));
        // Adding or removing an item on the panel changes this count, and a printed one changes
        // the golden page too.
        QCOMPARE(sheet.PRLayoutPanel1->Controls().size(), std::size_t{40});

        // The banner as committed, unstretched; no chart picture before an export.
        QVERIFY(!sheet.PRJpegImage3->Stretch() && sheet.PRJpegImage3->SharedImage());
        QVERIFY(sheet.PRJpegImage1->Stretch() && sheet.PRJpegImage1->SharedImage());
        QVERIFY(sheet.PRJpegImage1->Picture().Empty());
        QCOMPARE(sheet.PRJpegImage3->Picture().Width(), 140);
        QCOMPARE(sheet.PRJpegImage3->Picture().Height(), 1044);
        QFile committed(QStringLiteral(VALORIX_SOURCE_DIR "/resources/sheet-banner.jpg"));
        QVERIFY(committed.open(QIODevice::ReadOnly));
        const QByteArray bytes = committed.readAll();
        // Compares the bytes held by the program with the file in the source tree, so a banner
        // that was replaced without a rebuild, or encoded again on the way, is noticed.
        QCOMPARE(SheetBannerBytes(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

        QCOMPARE(sheet.PReport1->FileName(), std::string("default.pdf"));
        QVERIFY(!sheet.PReport1->UseOutlines());
        QVERIFY(sheet.PReport1->ViewerPreference().Empty());
        QVERIFY(sheet.PReport1->Title().empty() && sheet.PReport1->Author().empty());
    }

    // The whole page as the sheet writes it, byte for byte: every item's
    // place, font, colour, alignment and text, in child order. The chart
    // picture only shows as its placement. VALORIX_UPDATE_GOLDEN=1 writes
    // the file anew from today's code instead of comparing (DEVELOPING.md).
    void pageContentMatchesTheGoldenStream()
    {
        const FormatSettings& fs = DefaultFormatSettings();
        LipidFieldTexts texts{"2,65", "0,45", "3,25", "1,05", "", "", ""};
        LipidPanel panel;
        ResultChart chart1, chart2;
        Calculate(texts, panel, chart1, fs);
        const PatientIdentity id{"LEFÈVRE", "Anaïs", "12/09/1974", "15/12/2025", "Féminin", {}};
        TResultSheet sheet;
        QImage copy;
        FillSheet(sheet, chart1, chart2, copy, id, texts, fs);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("fiche.pdf"));
        sheet.Write(QFile::encodeName(file).toStdString());
        const QByteArray pdf = sheettest::ReadAll(file);
        const QByteArray content = sheettest::StreamOf(sheettest::PdfObject(pdf, 5));
        QVERIFY(sheettest::PdfObject(pdf, 4).contains("/Contents 5 0 R"));

        VERIFY_EXPECTED_FILE("tests/e2e/data/sheet-page.stream", content);
    }

    // TG 4,10: the remarks under the band, one label a line, in the space
    // above the credit; the same template then filled without an alert
    // writes the golden page again.
    void remarksListTheAlertsAndLeaveNoTrace()
    {
        const FormatSettings& fs = DefaultFormatSettings();
        LipidFieldTexts texts{"2,45", "0,38", "4,10", "1,20", "", "", ""};
        LipidPanel panel;
        ResultChart chart1, chart2;
        Calculate(texts, panel, chart1, fs);
        TResultSheet sheet;
        QImage copy;
        FillSheet(sheet, chart1, chart2, copy, PatientIdentity{}, texts, fs);
        const char* expected[] = {
            "Cholestérol non-HDL : 2,07 g/l",
            "Cholestérol LDL Martin/Hopkins : non calculable",
            "Cholestérol LDL Sampson : 1,33 g/l",
            "Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable.",
            "Triglycérides de 4,00 g/l ou plus : le LDL de Martin/Hopkins n'est pas calculable.",
        };
        int top = 819;
        for (int i = 0; i < 5; ++i) {
            const TPRLabel& label = sheet.Label("PRLabel" + std::to_string(80 + i));
            QCOMPARE(QString::fromStdString(cp1252::ToUtf8(label.Caption())), Utf8(expected[i]));
            QVERIFY(label.Top() > top && label.Top() + label.Height() < 998);
            QVERIFY(label.Left() >= 176 && label.GetTextWidth() <= 689 - label.Left());
            top = label.Top();
        }

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("fiche.pdf"));
        sheet.Write(QFile::encodeName(file).toStdString());
        const sheettest::ToolResult text =
            sheettest::Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        for (const char* line : expected)
            QVERIFY2(text.Out.contains(Utf8(line)), qPrintable(text.Out));

        // A line wider than the band wraps at its blanks, nothing lost.
        const std::string sentence = cp1252::FromUtf8(
            "Une remarque bien plus longue que la largeur de la bande, qui doit donc passer sur une "
            "deuxième ligne sans perdre un seul de ses mots.");
        sheet.SetRemarks({sentence});
        const std::string first = sheet.Label("PRLabel80").Caption(),
                          second = sheet.Label("PRLabel81").Caption();
        QVERIFY(!second.empty() && sheet.Label("PRLabel82").Caption().empty());
        QCOMPARE(first + " " + second, sentence);
        QVERIFY(sheet.Label("PRLabel80").GetTextWidth() <= 497);

        // The golden panel in this template: its page is the golden one.
        LipidFieldTexts plain{"2,65", "0,45", "3,25", "1,05", "", "", ""};
        Calculate(plain, panel, chart1, fs);
        const PatientIdentity id{"LEFÈVRE", "Anaïs", "12/09/1974", "15/12/2025", "Féminin", {}};
        FillSheet(sheet, chart1, chart2, copy, id, plain, fs);
        sheet.Write(QFile::encodeName(file).toStdString());
        const QByteArray content = sheettest::StreamOf(sheettest::PdfObject(sheettest::ReadAll(file), 5));
        QVERIFY(content ==
                sheettest::ReadAll(QStringLiteral(VALORIX_SOURCE_DIR "/tests/e2e/data/sheet-page.stream")));
    }

    // Every panel's remarks lie whole above the credit line: over a grid
    // that raises every combination of alerts, each line of each remark is
    // on the sheet, smaller when there are many, never cut off.
    void everyPanelsRemarksFitTheSheet()
    {
        const FormatSettings& fs = DefaultFormatSettings();
        std::vector<TPanelResult> panels;
        for (const long ct : {100L, 230L, 250L})
            for (const long hdl : {40L, 250L})
                for (const long tg : {100L, 151L, 345L, 355L, 400L, 810L})
                    for (const std::optional<long> apob : {std::optional<long>(100), std::optional<long>()})
                        for (const std::optional<TRisk> risk :
                             {std::optional<TRisk>(), std::optional(TRisk::Low),
                              std::optional(TRisk::VeryHigh)})
                            panels.push_back(EvaluatePanel({ct, hdl, tg, apob}, risk));
        TResultSheet sheet;
        std::size_t most = 0;
        for (const TPanelResult& panel : panels) {
            const std::vector<std::string> lines = RemarkLines(panel, fs);
            sheet.SetRemarks(lines);
            std::string printed, given;
            for (const std::string& line : lines)
                given += line + ' ';
            int bottom = 0;
            std::size_t count = 0;
            for (TPRControl* c : sheet.PRLayoutPanel1->Controls()) {
                auto* label = dynamic_cast<TPRLabel*>(c);
                if (!label || label->Top() < 819 || label->Top() >= 998 || label->Caption().empty())
                    continue;
                printed += label->Caption() + ' ';
                bottom = std::max(bottom, label->Top() + label->Height());
                ++count;
                QVERIFY(label->GetTextWidth() <= 497);
            }
            QCOMPARE(printed, given);
            QVERIFY2(bottom <= 998, qPrintable(QString::number(bottom)));
            most = std::max(most, count);
        }
        QVERIFY2(most >= 11, qPrintable(QString::number(most)));
        // Remarks that fit at no size are refused, not cut.
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, sheet.SetRemarks(std::vector<std::string>(16, "ligne")));
    }

    // valorix-sheet's help against the tables: every key of --resultats,
    // every alert's code and limit, every risk category's code and goal,
    // the value range and the mmol/l factors.
    void theHelpNamesWhatTheTablesHold()
    {
        const QString help = SheetHelp();
        const FormatSettings& fs = DefaultFormatSettings();
        for (const TResultRow& row : ResultRows())
            QVERIFY2(help.contains(QLatin1String(row.Key) + u'='), row.Key);
        for (const TAlertRow& alert : AlertRows()) {
            QVERIFY2(help.contains(QLatin1String(alert.Code)), alert.Code);
            if (alert.Limit > 0)
                QVERIFY2(help.contains(FromAnsi(GramsText(alert.Limit, fs)) + QStringLiteral(" g/l")),
                         alert.Code);
        }
        QStringList risks;
        for (const TRiskGoal& goal : RiskGoals()) {
            risks << QLatin1String(goal.Name);
            QVERIFY2(help.contains(FromAnsi(GramsText(goal.Goal, fs))), goal.Name);
        }
        QVERIFY(help.contains(QStringLiteral("[--risque %1]").arg(risks.join(u'|'))));
        QVERIFY(help.contains(FromAnsi(MeasuredRangeText())));
        QVERIFY(help.contains(QStringLiteral("0,%1 g/l").arg(kCholesterolPerMillimole)));
        QVERIFY(help.contains(QStringLiteral("0,%1 g/l").arg(kTriglyceridesPerMillimole)));
    }

    // The fields of a sheet go by one set of names: the batch's columns,
    // the options of a single sheet ("--" and the column's name), and the
    // options the batch refuses as single-sheet ones.
    void theColumnsAndTheOptionsHaveTheSameNames()
    {
        const char* names[] = {"ct",     "hdl",       "tg",   "apob",   "nom",
                               "prenom", "naissance", "sexe", "examen", "risque"};
        const char* texts[] = {"2,15",   "0,45",       "1,25",    "0,95",       "Durand",
                               "Claire", "12/09/1974", "Féminin", "15/12/2025", "eleve"};
        TCsvRecord header, record;
        QList<QByteArray> arguments;
        for (int i = 0; i < 10; ++i) {
            header.Fields.push_back(names[i]);
            record.Fields.push_back(texts[i]);
            arguments << QByteArray("--") + names[i] << QByteArray(texts[i]);
            try {
                ParseSheetBatchArguments({"--lot", "lot.csv", QByteArray("--") + names[i], texts[i]});
                QFAIL(names[i]);
            } catch (const EConvertError& e) {
                QCOMPARE(FromAnsi(e.Message()), QStringLiteral("l'option --%1 ne s'emploie pas avec --lot.")
                                                    .arg(QLatin1String(names[i])));
            }
        }
        TBatchColumns columns;
        QCOMPARE(columns.Read(header, QStringLiteral("lot.csv")), QString());
        TSheetFields fromColumns;
        QCOMPARE(columns.Fields(record, fromColumns), QString());
        const TSheetRequest fromOptions = ParseSheetArguments(arguments, DefaultFormatSettings());
        const TSheetFieldText* given[] = {&fromColumns.CT,        &fromColumns.HDL,  &fromColumns.TG,
                                          &fromColumns.APOB,      &fromColumns.Nom,  &fromColumns.Prenom,
                                          &fromColumns.Naissance, &fromColumns.Sexe, &fromColumns.Examen,
                                          &fromColumns.Risque};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(given[i]->Text, Utf8(texts[i]));
        const std::string fromOption[] = {
            fromOptions.Texts.CT,           fromOptions.Texts.HDL,        fromOptions.Texts.TG,
            fromOptions.Texts.APOB,         fromOptions.Identity.Surname, fromOptions.Identity.FirstName,
            fromOptions.Identity.BirthDate, fromOptions.Identity.Sex,     fromOptions.Identity.ExamDate};
        const char* shown[] = {"2,15",   "0,45",       "1,25",    "0,95",      "DURAND",
                               "Claire", "12/09/1974", "Féminin", "15/12/2025"};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(QString::fromStdString(fromOption[i]), Utf8(shown[i]));  // the identity is UTF-8
        QVERIFY(columns.HasRisk());
        QCOMPARE(fromOptions.Identity.Risk, std::optional<TRisk>(TRisk::High));
    }

    void fieldTextsLandOnTheirRows()
    {
        TResultSheet sheet;
        PatientIdentity id{"S", "F", "B", "E", "X", {}};
        LipidFieldTexts texts{"ct", "hdl", "tg", "apob", "vldl", "ldl", "plan"};
        sheet.SetFieldTexts(id, texts);
        // Each value label lies on the row of its caption.
        const std::pair<const char*, const char*> rows[] = {{"S", "Nom"},
                                                            {"F", "Prénom"},
                                                            {"B", "Date de naissance"},
                                                            {"E", "Date de l' examen"},
                                                            {"X", "Sexe"},
                                                            {"ct", "Cholestérol total"},
                                                            {"hdl", "Cholestérol HDL"},
                                                            {"tg", "Triglycérides"},
                                                            {"apob", "Apolipoprotéines B"},
                                                            {"vldl", "Cholestérol VLDL"},
                                                            {"ldl", "Cholestérol LDL Friedewald"},
                                                            {"plan", "Cholestérol LDL Planella"}};
        for (const auto& [value, caption] : rows) {
            int valueTop = -1, captionTop = -2;
            for (TPRControl* c : sheet.PRLayoutPanel1->Controls()) {
                auto* label = dynamic_cast<TPRLabel*>(c);
                if (!label)
                    continue;
                if (label->Caption() == value)
                    valueTop = label->Top();
                if (label->Caption() == cp1252::FromUtf8(caption) && label->Alignment() == taLeftJustify)
                    captionTop = label->Top();
            }
            QVERIFY2(valueTop == captionTop, caption);
        }
    }

    // One template for many sheets (a batch): after a name that took two
    // lines, a short one prints as on a new template.
    void aShortNameAfterALongOneIsAsOnANewTemplate()
    {
        TResultSheet sheet;
        LipidFieldTexts texts{"2,15", "0,45", "1,25", "0,95", "0,25", "1,45", "1,23"};
        sheet.SetFieldTexts({"WOLFESCHLEGELSTEINHAUSENBERGERDORFF", "F", "B", "E", "X", {}}, texts);
        QCOMPARE(sheet.Label("PRLabel9").Caption() + sheet.Label("PRLabel95").Caption(),
                 std::string("WOLFESCHLEGELSTEINHAUSENBERGERDORFF"));
        QVERIFY(sheet.Label("PRLabel9").FontSize() < 16);
        sheet.SetFieldTexts({"DUPONT", "F", "B", "E", "X", {}}, texts);
        const TResultSheet fresh;
        for (const char* name : {"PRLabel9", "PRLabel11"}) {
            const TPRLabel& used = sheet.Label(name);
            const TPRLabel& made = fresh.Label(name);
            QCOMPARE(used.FontSize(), made.FontSize());
            QCOMPARE(QRect(used.Left(), used.Top(), used.Width(), used.Height()),
                     QRect(made.Left(), made.Top(), made.Width(), made.Height()));
        }
        QCOMPARE(sheet.Label("PRLabel9").Caption(), std::string("DUPONT"));
        QCOMPARE(sheet.Label("PRLabel95").Caption(), std::string());
    }

    void anItemErrorNamesTheFile()
    {
        QTemporaryDir dir;
        TResultSheet sheet;
        // More character spacing than the canvas takes: printing fails.
        sheet.Label("PRLabel3").SetCharSpace(1000);
        // The accent in the name checks that the path survives the trip through the Windows-1252
        // error message.
        const std::string path = QFile::encodeName(dir.filePath(Utf8("fiche é.pdf"))).toStdString();
        QString message;
        try {
            sheet.Write(path);
        } catch (const EFileError& e) {
            // If Write throws nothing, the message stays empty and the next check fails.
            message = QString::fromStdString(cp1252::ToUtf8(e.Message()));
        }
        // Only the beginning is fixed, up to the separator; the reason after it comes from the
        // failing item and may change.
        QVERIFY2(message.startsWith(Utf8("Impossible d'enregistrer le fichier ") +
                                    QString::fromStdString(path) + QStringLiteral(" : ")),
                 qPrintable(message));
        // Hidden files are listed too, so that neither half a PDF nor a temporary file passes
        // unnoticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The next write, with the fault mended, gives the whole sheet.
        sheet.Label("PRLabel3").SetCharSpace(0);
        // The same sheet object is written again, so a failed write must leave it ready for
        // another.
        sheet.Write(path);
        QVERIFY(QFile::exists(QString::fromStdString(path)));
    }

    void chartPictureIsDrawnOnWhite()
    {
        ResultChart chart1;
        LipidFieldTexts texts = StartFieldTexts(DefaultFormatSettings());
        LipidPanel panel;
        Calculate(texts, panel, chart1, DefaultFormatSettings());
        // Loud colours that differ from one another, so a colour carried over to the sheet's chart
        // cannot pass for the white and black expected below.
        chart1.Look.BackColor = RGB(10, 20, 30);
        chart1.Look.TitleColor = RGB(200, 0, 0);
        chart1.Look.TitleBackColor = RGB(0, 0, 200);
        chart1.Look.CategoryLabelColor = RGB(0, 200, 0);

        ResultChart chart2;
        // A leftover bar. Five points afterwards, starting with CT, show that the old content was
        // replaced and not added to.
        chart2.Bars().Add(9, "old", clDarkRed);
        QImage copy;
        const TJPEGImage jpeg = MakeSheetChartPicture(chart1, chart2, copy, DefaultFormatSettings());
        QCOMPARE(chart2.Title, chart1.Title);
        QCOMPARE(chart2.Bars().Points.size(), std::size_t{5});
        QCOMPARE(chart2.Bars().Points[0].Label, std::string("CT"));
        QCOMPARE(chart2.Look.BackColor, clWhite);
        QCOMPARE(chart2.Look.TitleBackColor, clWhite);
        QCOMPARE(chart2.Look.TitleColor, clBlack);
        QCOMPARE(chart2.Look.CategoryLabelColor, clBlack);
        QCOMPARE(chart1.Look.BackColor, RGB(10, 20, 30));  // the result chart is left alone

        QCOMPARE(copy.size(), QSize(457, 337));
        // The two opposite corners, with 456 and 336 as the last column and row, show that the
        // white reaches the edges. Colours are checked on the copy, since JPEG compression may
        // alter them.
        QCOMPARE(QColor(copy.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(QColor(copy.pixel(456, 336)), QColor(Qt::white));
        QCOMPARE(jpeg.Width(), 457);
        QCOMPARE(jpeg.Height(), 337);
        QCOMPARE(jpeg.CompressionQuality(), 80);

        // Red, green and blue keep their places in the 24-bit bitmap.
        QImage dot(2, 1, QImage::Format_ARGB32);
        // qRgb keeps red in the high byte and RGB in the low one, so a missed exchange would turn
        // (10, 20, 30) into (30, 20, 10).
        dot.setPixel(0, 0, qRgb(10, 20, 30));
        // Fully transparent black must become white, as if painted on paper; dropping the alpha
        // would leave it black.
        dot.setPixel(1, 0, qRgba(0, 0, 0, 0));
        const TBitmap bitmap = ToBitmap24(dot);
        QCOMPARE(bitmap.PixelFormat(), pf24bit);
        QCOMPARE(bitmap.Pixel(0, 0), RGB(10, 20, 30));
        QCOMPARE(bitmap.Pixel(1, 0), clWhite);
        // The chart's own opaque pixels come out as the painted road gives them.
        QImage opaque(3, 2, QImage::Format_RGB32);
        // The same opaque picture goes in once without and once with an alpha channel. Both ways
        // through ToBitmap24 must agree.
        opaque.fill(qRgb(200, 100, 50));
        opaque.setPixel(1, 1, qRgb(1, 2, 3));
        const TBitmap straight = ToBitmap24(opaque);
        const TBitmap painted = ToBitmap24(opaque.convertToFormat(QImage::Format_ARGB32));
        // Nine bytes are three pixels of three bytes; any padding at the end of the row is left
        // out, as its content means nothing.
        for (int y = 0; y < 2; ++y)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(straight.ScanLine(y)), 9),
                     QByteArray(reinterpret_cast<const char*>(painted.ScanLine(y)), 9));
        QCOMPARE(straight.Pixel(1, 1), RGB(1, 2, 3));
    }

    void sexAsLaboratoriesWriteIt()
    {
        // Case is ignored, and so are the accents of "Féminin", but the text must match as a
        // whole. Blanks and line breaks are not trimmed, and anything not recognised gives an
        // empty caption rather than a guess.
        const std::pair<const char*, const char*> cases[] = {
            {"M", "Masculin"},
            {"m", "Masculin"},
            {"H", "Masculin"},
            {"h", "Masculin"},
            {"Masculin", "Masculin"},
            {"MASCULIN", "Masculin"},
            {"Homme", "Masculin"},
            {"hOMME", "Masculin"},
            {"F", "Féminin"},
            {"f", "Féminin"},
            {"Féminin", "Féminin"},
            {"féminin", "Féminin"},
            {"FÉMININ", "Féminin"},
            {"Feminin", "Féminin"},
            {"FEMININ", "Féminin"},
            {"Fèminin", "Féminin"},
            {"Femme", "Féminin"},
            {"FEMME", "Féminin"},
            // "E" and a combining acute accent, as some systems send it.
            {"Fe\u0301minin", "Féminin"},
            {"", ""},
            {"X", ""},
            {"Mâle", ""},
            {"Masc", ""},
            {" F", ""},
            {"F\n", ""},
            {"Hommes", ""},
            {"MF", ""},
        };
        for (const auto& [given, expected] : cases)
            QCOMPARE(SexCaption(Utf8(given)), Utf8(expected));
    }

    // A null inWindow means that the window proposes the same name as the command line, which is
    // why those rows use QString() and not "".
    void proposedFileNames_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("expected");
        // In the window's dialog, where it differs: the blank between the
        // names always there, as the fields give the names.
        QTest::addColumn<QString>("inWindow");
        QTest::newRow("example") << "ABC"
                                 << "Def"
                                 << "ABC Def_15 12 2025.pdf" << QString();
        // Without names only the date is left. The window still puts its separating blank in
        // front.
        QTest::newRow("empty") << ""
                               << ""
                               << "_15 12 2025.pdf"
                               << " _15 12 2025.pdf";
        QTest::newRow("surname only") << "DUPONT"
                                      << ""
                                      << "DUPONT_15 12 2025.pdf"
                                      << "DUPONT _15 12 2025.pdf";
        QTest::newRow("first name only") << ""
                                         << "Marie"
                                         << "Marie_15 12 2025.pdf"
                                         << " Marie_15 12 2025.pdf";
        QTest::newRow("blanks around") << " DUPONT"
                                       << "Marie "
                                       << "DUPONT Marie_15 12 2025.pdf"
                                       << " DUPONT Marie _15 12 2025.pdf";
        QTest::newRow("accents") << Utf8("LEFÈVRE") << Utf8("Anaïs") << Utf8("LEFÈVRE Anaïs_15 12 2025.pdf")
                                 << QString();
        // Slashes and backslashes become dashes, so the names cannot point to another folder; the
        // dots stay.
        QTest::newRow("folders") << "../x/y"
                                 << "a\\b"
                                 << "..-x-y a-b_15 12 2025.pdf" << QString();
        // Each refused character gives one dash, without merging: the five characters of the first
        // name, four of them refused, become "--d--".
        QTest::newRow("refused characters") << "A:B*C?"
                                            << "\"<d>|"
                                            << "A-B-C- --d--_15 12 2025.pdf" << QString();
        QTest::newRow("control characters")
            << "A\tB\nC" << Utf8("D\x7f") << "A-B-C D-_15 12 2025.pdf" << QString();
        // Over 255 bytes the names are cut at a character boundary; the date
        // and ".pdf" (15 bytes) stay.
        QTest::newRow("long, one byte a letter")
            << QString(300, u'A') << "Def" << QString(240, u'A') + "_15 12 2025.pdf" << QString();
        // 255 - 15 leaves 240 bytes for the names. "A" and 119 letters of two bytes make 239; one
        // more would make 241.
        QTest::newRow("long, two bytes a letter")
            << u'A' + QString(200, u'É') << "" << u'A' + QString(119, u'É') + "_15 12 2025.pdf" << QString();
        // Letter and accent take 1 + 2 = 3 bytes, so exactly 80 pairs fit and none is parted from
        // its accent.
        QTest::newRow("long, letters with a combining accent")
            << QString("E\u0301").repeated(100) << "" << QString("E\u0301").repeated(80) + "_15 12 2025.pdf"
            << QString();
        // 2 + 59 x 4 = 238 bytes; a sixtieth would need 242. These characters are surrogate pairs
        // in a QString, and a cut between the halves would spoil the last one.
        QTest::newRow("long, four bytes a character")
            << Utf8("AB") + Utf8("😀").repeated(100) << "x"
            << Utf8("AB") + Utf8("😀").repeated(59) + "_15 12 2025.pdf" << QString();
        // The cut falls in the first name here: "ABC " takes 4 bytes and 118 letters of two bytes
        // fill the remaining 236.
        QTest::newRow("long first name")
            << "ABC" << QString(300, u'é') << "ABC " + QString(118, u'é') + "_15 12 2025.pdf" << QString();
    }

    void proposedFileNames()
    {
        QFETCH(QString, surname);
        QFETCH(QString, firstName);
        QFETCH(QString, expected);
        QFETCH(QString, inWindow);
        const TDateTime day = EncodeDateTime({2025, 12, 15, 10, 30, 0, 0});
        QCOMPARE(ProposedFileName(surname, firstName, day, DefaultFormatSettings()), expected);
        // nbAlways is the window's variant, where the blank between the names stays even if one of
        // them is empty.
        QCOMPARE(ProposedFileName(surname, firstName, day, DefaultFormatSettings(), 1, nbAlways),
                 inWindow.isNull() ? expected : inWindow);
        // Checks the table itself: an expected name over 255 bytes would be a mistake in the row.
        // The limit is in bytes of the encoded name, not in characters.
        QVERIFY(QFile::encodeName(expected).size() <= 255);
        // The name is written with blanks in the date, yet the shared settings must still have
        // their slash afterwards.
        QCOMPARE(DefaultFormatSettings().DateSeparator, '/');

        // Whatever separator the settings use, the name has blanks.
        FormatSettings dots;
        dots.DateSeparator = '.';
        QCOMPARE(ProposedFileName(surname, firstName, day, dots), expected);
        QCOMPARE(dots.DateSeparator, '.');
    }

    void valueTextsOfTheCommandLine()
    {
        // A point becomes a comma and nothing else changes: "2" gains no decimals and "002,5"
        // keeps its zeros.
        const std::pair<const char*, const char*> accepted[] = {
            {"2,15", "2,15"}, {"2.15", "2,15"}, {"0,09", "0,09"},  {"9.99", "9,99"},
            {"2", "2"},       {"0.5", "0,5"},   {"002,5", "002,5"}};
        for (const auto& [given, shown] : accepted)
            QCOMPARE(CheckedValueText(QStringLiteral("--ct"), QLatin1String(given)), QLatin1String(shown));
        // The bounds are 0,09 and 9,99, so "0,08" and "10" are just outside. "9,991" has a third
        // decimal, and blanks, signs, exponents and a second comma are refused instead of being
        // tidied up.
        for (const char* refused :
             {"0,089", "0,08", "10", "9,991", "1000", "", " 2", "2,1,5", "1e0", "+2", "2 "}) {
            // The flag lets the check after the catch name the text that was wrongly accepted.
            bool thrown = false;
            try {
                CheckedValueText(QStringLiteral("--ct"), QLatin1String(refused));
            } catch (const EConvertError&) {
                thrown = true;
            }
            QVERIFY2(thrown, refused);
        }
    }

    void surnameCapitalsAsTheField()
    {
        // Letter by letter, every character in its place: a letter with no
        // single capital (ß) stays, the dash and the apostrophe too.
        const std::pair<const char*, const char*> cases[] = {
            {"lefèvre", "LEFÈVRE"}, {"straße", "STRAßE"},       {"dupont-éloïse", "DUPONT-ÉLOÏSE"},
            {"Łukasz", "ŁUKASZ"},   {"o'brien-ñ", "O'BRIEN-Ñ"},
        };
        // A real field, so that the function is held to what the window does while someone types.
        TFlatEdit field(nullptr);
        field.SetCharCase(TFlatEdit::ecUpperCase);
        for (const auto& [typed, shown] : cases) {
            QCOMPARE(UpperCaseLetters(Utf8(typed)), Utf8(shown));
            field.clear();
            // Sent as key presses, one character at a time, to go the way of real typing. The key
            // code can be 0 because the text of the event is what gets inserted.
            for (const QChar c : Utf8(typed)) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&field, &press);
            }
            QCOMPARE(field.text(), Utf8(shown));
        }
    }
};

// The test of the input field needs a full QApplication with widgets, unlike a plain console test.
VALORIX_APP_TEST_MAIN(SheetPartsTest)
#include "SheetPartsTest.moc"
