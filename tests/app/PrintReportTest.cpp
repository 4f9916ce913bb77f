// The printed report: the page's layout read back from the PDF that goes to
// the printer (texts and places against the layout in pixels at 96 per
// inch), the strip picture, the chart copy, and the "Imprimer" command with
// its answers, its missing printer and its refusals.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "MainWindowParts.h"
#include "WindowTest.h"
#include "app/Impression.h"
#include "app/Principal.h"
#include "app/PrintSpooler.h"
#include "app/Program.h"
#include "app/sheet/AnsiText.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FlatEdit.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/Image.h"
#include "app/widgets/MaskDateEdit.h"
#include "assessment/LipidPanel.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Layout pixels (96 per inch, from the band's corner at the 10 mm margins)
// to PDF points from the paper's corner.
constexpr double kMarginPt = 10 / 25.4 * 72;
// Both margins are 10 mm, so one conversion serves x and y: 96 pixels and 72 points to the inch
// give 0.75 point per pixel. Pt(119) is 28.35 + 89.25 = 117.60 points.
double Pt(double pixels)
{
    return kMarginPt + pixels * 0.75;
}
// One point is 1.33 layout pixels. The rows of values are 24 pixels (18 points) apart, so this
// slack cannot mix the words of two neighbouring rows.
constexpr double kTolerancePt = 1.0;
// A blank of Arial (Liberation Sans) bold at 12 points.
constexpr double kBoldBlankPt = 569.0 / 2048 * 12;

struct Word {
    QString Text;
    QRectF Box;  // points, y downwards from the paper's top
};

// A tool that cannot start, fails or takes more than 30 seconds gives a warning and not an
// exception. What it wrote to its standard output is returned all the same, so a missing tool
// shows up as empty text in the caller's checks.
QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext's -bbox mode writes one XHTML element per word with its box in points from the top
// left corner, and "-" sends it to the standard output. The words keep the order in which the tool
// lists them, and Joined relies on that order.
std::vector<Word> PdfWords(const QString& pdf)
{
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    const QString xhtml =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (auto it = word.globalMatch(xhtml); it.hasNext();) {
        const auto m = it.next();
        // The tool escapes the text for XHTML. "&amp;" has to be turned back last: done first, an
        // escaped "&amp;lt;" would become "&lt;" and then wrongly "<".
        QString text = m.captured(5);
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        words.push_back(
            {text, QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The words of one line of the page whose top is at `top` pixels.
std::vector<Word> Line(const std::vector<Word>& words, double top)
{
    std::vector<Word> line;
    // The top of the word's box is compared, not its baseline, so a change of font size or
    // typeface can move a word out of its line even if the layout has not moved.
    for (const Word& w : words)
        if (qAbs(w.Box.top() - Pt(top)) <= kTolerancePt)
            line.push_back(w);
    return line;
}

// The words of a line that lie within [left, right] pixels.
std::vector<Word> Within(const std::vector<Word>& words, double top, double left, double right)
{
    std::vector<Word> found;
    // A word must fit whole between the two limits. One that sticks out by more than the tolerance
    // is left out, so a text too wide for its field fails the comparison instead of passing in
    // part.
    for (const Word& w : Line(words, top))
        if (w.Box.left() >= Pt(left) - kTolerancePt && w.Box.right() <= Pt(right) + kTolerancePt)
            found.push_back(w);
    return found;
}

// No words give an empty string, which compares equal to QString(); the tests use this to check
// that a place on the page is blank.
QString Joined(const std::vector<Word>& words)
{
    QStringList texts;
    for (const Word& w : words)
        texts << w.Text;
    return texts.join(u' ');
}

// Takes the jobs instead of a printer's queue and keeps their PDF files.
class TRecordingSpooler : public TPrintSpooler {
public:
    struct Job {
        QString Printer, File, Name;
        int Copies = 0;
    };

    // The name handed out as the default printer. An empty name stands for a machine without one.
    QString Printer = QStringLiteral("Bureau");
    std::optional<QString> Refusal;         // thrown by Submit
    std::function<void()> WhileSubmitting;  // runs inside Submit
    std::vector<Job> Jobs;

    bool Answers = true;  // the print service takes connections
    QString DefaultPrinter() const override { return Printer; }
    bool ServiceAnswers() const override { return Answers; }
    void Submit(const QString& printer, const QString& pdfFile, const QString& jobName, int copies) override
    {
        // The hook runs before the refusal and before the job is recorded, so a test can act while
        // the outer print is still inside Submit.
        if (WhileSubmitting)
            WhileSubmitting();
        // Exception carries its text in code page 1252, hence the conversion from the UTF-8 of the
        // test; the readers convert it back with cp1252::ToUtf8.
        if (Refusal)
            throw Exception(cp1252::FromUtf8(Refusal->toStdString()));
        // The page is copied so that a test can still read it after Submit has returned, whatever
        // becomes of the caller's file. Names follow the number of recorded jobs: job1.pdf, then
        // job2.pdf. A refused job takes no number.
        const QString kept = folder_.filePath(QStringLiteral("job%1.pdf").arg(Jobs.size() + 1));
        QVERIFY(QFile::copy(pdfFile, kept));
        Jobs.push_back({printer, kept, jobName, copies});
    }

private:
    // The kept files go when the recorder does, so their paths must be read before cleanup or
    // before the report gets another spooler.
    QTemporaryDir folder_;
};

// Each channel may differ by the tolerance on its own. The slack is for smoothed edges and picture
// compression; callers widen it where a thin line or a border mixes with its surroundings.
bool NearColor(QRgb pixel, const QColor& expected, int tolerance = 24)
{
    return qAbs(qRed(pixel) - expected.red()) <= tolerance &&
           qAbs(qGreen(pixel) - expected.green()) <= tolerance &&
           qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

}  // namespace

class PrintReportTest : public TWindowTest {
    Q_OBJECT

private:
    TQuickReportImage* report = nullptr;
    TRecordingSpooler* spooler = nullptr;  // owned by the report

    void BeforeShow() override
    {
        report = &program->QuickReportImage();
        auto recorder = std::make_unique<TRecordingSpooler>();
        spooler = recorder.get();
        report->SetSpooler(std::move(recorder));
    }

    // The print command asks its question during the click, so services->Answer has to be set
    // beforehand. When the call returns, the print is over and its jobs or errors can be checked
    // at once.
    void ClickPrint()
    {
        QTest::mouseClick(Image11(form), Qt::LeftButton, {}, Image11(form)->rect().center());
    }

    // The page printed straight into a PDF file.
    std::vector<Word> PrintToPdf(const QString& file)
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(file);
        // This path passes by the question and the spooler, and does not carry over what is on the
        // sheet. A test that wants its own values on the page calls SetFieldTexts first. The file
        // is read while the QPrinter still exists, so PrintTo must have ended its painting.
        report->PrintTo(pdf);
        return PdfWords(file);
    }

private slots:
    void cleanup()
    {
        report = nullptr;
        spooler = nullptr;
        TWindowTest::cleanup();
    }

    void thePrintingModuleWaitsForTheFirstPrint()
    {
        // Checked first, before any test here reaches the real printer side:
        // the program's start must not load libcups and what it brings.
        Start();
        // Linux lists here each file mapped into the process, loaded libraries included. Qt Test
        // runs the slots in the order of their declaration, and this test depends on staying ahead
        // of those that load the module.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(!mapped.contains("libvalorix-print"));
        QVERIFY(!mapped.contains("libcups"));
        // The first question to the printer side loads the module from the
        // build folder, and the answer comes from CUPS (whatever this
        // machine's default printer is).
        TPrintSpooler real;
        try {
            // The name itself is ignored, as an empty answer is valid on a machine without a
            // default printer. An exception is what fails the test.
            real.DefaultPrinter();
        } catch (const Exception& e) {
            QFAIL(cp1252::ToUtf8(e.Message()).c_str());
        }
        // The first reading left the position at the end. After going back to the start, the
        // kernel gives the list as it is now, with the module in it.
        QVERIFY(maps.seek(0));
        QVERIFY(maps.readAll().contains("libvalorix-print"));
    }

    void theBuildFolderIsSearchedOnlyByAProgramInsideIt_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("buildRoot");
        QTest::addColumn<bool>("inBuild");
        QTest::newRow("in the build") << "/src/build/app"
                                      << "/src/build" << true;
        QTest::newRow("the build folder itself") << "/src/build"
                                                 << "/src/build" << true;
        QTest::newRow("installed") << "/usr/bin"
                                   << "/src/build" << false;
        // A bare comparison of the beginnings would take "/src/build2/app" for a folder inside
        // "/src/build"; this row requires the match to end at a folder boundary.
        QTest::newRow("a folder whose name only starts alike") << "/src/build2/app"
                                                               << "/src/build" << false;
        QTest::newRow("no build folder any more") << "/src/build/app"
                                                  << "" << false;
    }

    void theBuildFolderIsSearchedOnlyByAProgramInsideIt()
    {
        QFETCH(QString, program);
        QFETCH(QString, buildRoot);
        QFETCH(bool, inBuild);
        const QStringList paths = PrintModulePaths(program, buildRoot);
        // A program inside the build folder gets a second place to search; one outside it, or
        // without a build folder, gets the installed place alone.
        QCOMPARE(paths.size(), inBuild ? 2 : 1);
        // First always the folder the install rules use, next to the program.
        QVERIFY2(paths[0].endsWith(QStringLiteral("/valorix/modules/libvalorix-print.so")),
                 qPrintable(paths[0]));
        // The installed path starts from the parent of the program's folder: "/usr/bin" gives
        // "/usr", so the module is looked for below "/usr".
        QVERIFY2(paths[0].startsWith(QDir::cleanPath(program + QStringLiteral("/.."))), qPrintable(paths[0]));
    }

    void aMissingPrintingModuleIsShown_data()
    {
        QTest::addColumn<QString>("module");   // "" for no file at all
        QTest::addColumn<QString>("message");  // how it starts; %1 stands for the module's path
        QTest::newRow("no module") << QString()
                                   << Utf8(
                                          "L'impression est impossible : le module d'impression « "
                                          "libvalorix-print.so » est introuvable. Réinstallez Valorix.");
        QTest::newRow("not a library")
            << Utf8("not an ELF file")
            << Utf8(
                   "L'impression est impossible : le module d'impression « %1 » ne "
                   "peut pas être chargé (");
    }

    void aMissingPrintingModuleIsShown()
    {
        QFETCH(QString, module);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("libvalorix-print.so"));
        if (!module.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(module.toUtf8());
        }
        Start();
        report->SetSpooler(std::make_unique<TPrintSpooler>(QStringList{path}));
        services->Answer = mrYes;
        ClickPrint();
        QCOMPARE(services->Errors.size(), std::size_t{1});
        QVERIFY2(services->Errors[0].second.startsWith(QString(message).replace(QStringLiteral("%1"), path)),
                 qPrintable(services->Errors[0].second));
        QVERIFY(services->Errors[0].second.endsWith(Utf8(" Réinstallez Valorix.")));
        QVERIFY(!report->Printing());
    }

    void printedPageFollowsTheLayout()
    {
        Start();
        EditNOM(form)->setText(Utf8("MARTIN"));
        EditPRENOM(form)->setText(Utf8("Élise"));
        EditSEXE(form)->SetItemIndex(-1);  // no sex chosen
        services->Answer = mrYes;
        ClickPrint();
        QCOMPARE(services->Questions,
                 QStringList{Utf8("Imprimer le contenu de la fiche en cours ?         ")});
        QVERIFY(services->Errors.empty());
        QCOMPARE(spooler->Jobs.size(), std::size_t{1});
        const TRecordingSpooler::Job& job = spooler->Jobs[0];
        QCOMPARE(job.Printer, Utf8("Bureau"));
        QCOMPARE(job.Name, Utf8(" Aperçu avant impression"));
        QCOMPARE(job.Copies, 1);
        // The line under the fields says where the page went.
        QCOMPARE(StatusLine1(form)->Confirmation(), Utf8("Fiche envoyée à l'imprimante Bureau"));

        const QString info = Run(QStringLiteral("pdfinfo"), {job.File});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842"))),
                 qPrintable(info));

        const std::vector<Word> words = PdfWords(job.File);
        // Text, the line's top, and where it sits: from `left` (left-aligned),
        // up to `right` (right-aligned) or centred between both.
        struct Expected {
            const char* text;
            double top, left, right;
            enum { Left, Right, Centre } anchor;
        };
        const Expected table[] = {
            {"Evaluer le LDL cholestérol", 40, 176, 689, Expected::Centre},
            {"Nom", 119, 184, 385, Expected::Left},
            {"MARTIN", 119, 448, 681, Expected::Right},
            {"Élise", 143, 448, 681, Expected::Right},
            {"Date de naissance", 167, 184, 385, Expected::Left},
            {"12/09/1974", 167, 480, 681, Expected::Right},
            {"Date de l' examen", 191, 184, 385, Expected::Left},
            {"Sexe", 215, 184, 385, Expected::Left},
            {"Cholestérol total", 591, 184, 385, Expected::Left},
            {"2,15", 591, 586, 651, Expected::Right},
            {"g/l", 591, 656, 681, Expected::Right},
            {"0,45", 615, 586, 651, Expected::Right},
            {"1,25", 639, 586, 651, Expected::Right},
            {"Apolipoprotéines B", 663, 184, 385, Expected::Left},
            {"0,95", 663, 586, 651, Expected::Right},
            {"0,25", 687, 586, 651, Expected::Right},
            {"Cholestérol LDL Friedewald", 711, 184, 393, Expected::Left},
            {"1,45", 711, 586, 651, Expected::Right},
            {"Cholestérol LDL Planella", 735, 184, 385, Expected::Left},
            {"1,23", 735, 586, 651, Expected::Right},
            {"g/l", 735, 656, 681, Expected::Right},
            {"Remarques", 783, 176, 689, Expected::Centre},
            {"Version 3.0 - Tous droits réservés", 1020, 176, 689, Expected::Centre},
        };
        for (const Expected& e : table) {
            const std::vector<Word> found = Within(words, e.top, e.left, e.right);
            const QString where = QStringLiteral("%1 at top %2").arg(Utf8(e.text)).arg(e.top);
            QVERIFY2(!found.empty(), qPrintable(where));
            QCOMPARE(Joined(found), Utf8(e.text));
            const double x0 = found.front().Box.left(), x1 = found.back().Box.right();
            const double at = e.anchor == Expected::Left    ? x0 - Pt(e.left)
                              : e.anchor == Expected::Right ? x1 - Pt(e.right)
                                                            : (x0 + x1) / 2 - Pt((e.left + e.right) / 2);
            QVERIFY2(qAbs(at) <= kTolerancePt,
                     qPrintable(QStringLiteral("%1: off by %2 pt").arg(where).arg(at)));
        }
        // The empty sex prints nothing after its caption.
        QCOMPARE(Joined(Within(words, 215, 385, 689)), QString());

        // The chart's copy carries the screen's title, inside the chart item.
        QCOMPARE(report->QRChart1->Chart().Title, form->Chart().Title);
        bool titleInChart = false;
        for (const Word& w : words)
            titleInChart |= w.Text == Utf8("lipidique") && w.Box.left() > Pt(208) &&
                            w.Box.right() < Pt(665) && w.Box.top() > Pt(240) && w.Box.bottom() < Pt(577);
        QVERIFY(titleInChart);
    }

    void thePrintedPageShowsTheNamesAsTheSheetDoes_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("firstName");
        // Each row has letters that code page 1252 lacks, such as Ł, Ș or ễ, so a name squeezed
        // through that code page on its way to the page would be caught.
        QTest::newRow("Polish") << Utf8("Łukasz") << Utf8("Wałęsa");
        QTest::newRow("Romanian") << Utf8("Ștefan") << Utf8("Țurcanu");
        QTest::newRow("Vietnamese") << Utf8("Nguyễn") << Utf8("Thị");
        QTest::newRow("Greek") << Utf8("Ωμέγα") << Utf8("Ζωή");
        QTest::newRow("Cyrillic") << Utf8("Жанна") << Utf8("Ёлкина");
    }

    void thePrintedPageShowsTheNamesAsTheSheetDoes()
    {
        QFETCH(QString, surname);
        QFETCH(QString, firstName);
        Start();
        EditNOM(form)->setText(surname);
        EditPRENOM(form)->setText(firstName);
        report->SetFieldTexts(form->Identity(), form->FieldTexts());
        QTemporaryDir folder;
        const std::vector<Word> words = PrintToPdf(folder.filePath(QStringLiteral("page.pdf")));
        // The surname is expected in capitals, "Łukasz" as "ŁUKASZ", and the first name as it was
        // typed.
        QCOMPARE(Joined(Within(words, 119, 385, 689)), surname.toUpper());
        QCOMPARE(Joined(Within(words, 143, 385, 689)), firstName);
    }

    // A name too long for its column shrinks, then takes two lines, and
    // stays whole, legible and within its row.
    void longNamesPrintWholeWithinTheirRow_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("blanks and hyphens") << Utf8("de la Fontaine-Saint-Étienne") << Utf8("Gérard");
        QTest::newRow("a hyphen") << Utf8("de la Rochefoucauld-Liancourt") << Utf8("Anne");
        QTest::newRow("one word") << Utf8("Wolfeschlegelsteinhausenbergerdorff") << Utf8("Hubert");
        QTest::newRow("a long first name") << Utf8("Roy") << Utf8("Marie-Christine-Bernadette-Geneviève");
        QTest::newRow("sixty letters") << QString(60, u'W') << Utf8("Lou");
    }

    void longNamesPrintWholeWithinTheirRow()
    {
        QFETCH(QString, surname);
        QFETCH(QString, firstName);
        Start();
        EditNOM(form)->setText(surname);
        EditPRENOM(form)->setText(firstName);
        services->Answer = mrYes;
        ClickPrint();
        QCOMPARE(spooler->Jobs.size(), std::size_t{1});
        const std::vector<Word> words = PdfWords(spooler->Jobs[0].File);
        const auto row = [&words](double top, double bottom) {
            std::vector<Word> found;
            for (const Word& w : words)
                if (w.Box.center().y() > Pt(top) && w.Box.center().y() < Pt(bottom) && w.Box.left() > Pt(385))
                    found.push_back(w);
            return found;
        };
        const std::pair<QString, double> names[] = {{surname.toUpper(), 119}, {firstName, 143}};
        for (const auto& [name, top] : names) {
            const std::vector<Word> shown = row(top - 6, top + 24);
            QString whole = Joined(shown);
            whole.remove(u' ');
            QCOMPARE(whole, QString(name).remove(u' '));
            for (const Word& w : shown) {
                QVERIFY2(w.Box.left() >= Pt(448) - kTolerancePt && w.Box.right() <= Pt(681) + kTolerancePt,
                         qPrintable(w.Text));
                QVERIFY2(w.Box.top() >= Pt(top - 3) && w.Box.bottom() <= Pt(top + 24), qPrintable(w.Text));
                QVERIFY2(w.Box.height() >= 6, qPrintable(w.Text));  // 6 points at the least
            }
        }
        // The captions stay as they were, whole and apart from the names.
        QCOMPARE(Joined(Within(words, 119, 184, 385)), Utf8("Nom"));
        QCOMPARE(Joined(Within(words, 143, 184, 385)), Utf8("Prénom"));
    }

    void incompleteBirthDatePrintsItsBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<double>("gapBlanks");    // blanks between the two words
        QTest::addColumn<double>("trailBlanks");  // blanks after the last word
        // The two missing digits of the month leave two blanks between the slashes. In the next
        // row the four missing digits of the year come after the last slash.
        QTest::newRow("month missing")
            << Utf8("12/  /1974") << QStringList{Utf8("12/"), Utf8("/1974")} << 2.0 << 0.0;
        QTest::newRow("year missing") << Utf8("12/09/") << QStringList{Utf8("12/09/")} << 0.0 << 4.0;
    }

    void incompleteBirthDatePrintsItsBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, words);
        QFETCH(double, gapBlanks);
        QFETCH(double, trailBlanks);
        Start();
        EditNAISSANCE(form)->setText(typed);
        QVERIFY(!form->Identity().BirthDate.empty());
        report->SetFieldTexts(form->Identity(), form->FieldTexts());
        // As the screen shows it, underscores as blanks.
        QCOMPARE(report->QRLabel4->Caption(), EditNAISSANCE(form)->displayText().replace(u'_', u' '));
        // Ten characters, as in a full dd/mm/yyyy date: the missing digits keep their places.
        QCOMPARE(report->QRLabel4->Caption().size(), 10);

        QTemporaryDir folder;
        const std::vector<Word> row =
            Within(PrintToPdf(folder.filePath(QStringLiteral("page.pdf"))), 167, 385, 689);
        QCOMPARE(Joined(row), words.join(u' '));
        // The label is right-aligned at 681, so blanks at its end push the visible text to the
        // left. Four blanks of 3.33 points make 13.3 points. The comparison above has already made
        // sure that the row has a word.
        QVERIFY(qAbs(Pt(681) - row.back().Box.right() - trailBlanks * kBoldBlankPt) <= kTolerancePt);
        // With the month missing, two blanks must part the words: about 6.7 points between "12/"
        // and "/1974".
        if (row.size() == 2)
            QVERIFY(qAbs(row[1].Box.left() - row[0].Box.right() - gapBlanks * kBoldBlankPt) <= kTolerancePt);
    }

    void stripPictureIsCentredInItsFrameAtItsOwnSize()
    {
        Start();
        const TJPEGImage& strip = report->QRImage1->Picture();
        QCOMPARE(strip.Width(), 140);
        QCOMPARE(strip.Height(), 1044);
        QCOMPARE(report->QRImage1->PictureBounds(), QRectF(1, 17.5, 140, 1044));

        // At 96 dots per inch a layout pixel is a page pixel; the band starts
        // at the 10 mm margins (37.8 pixels). A4 is 793.7 x 1122.5 pixels,
        // which Qt rounds to whole pixels either way (1123 rows with Qt 6.4,
        // 1122 with Qt 6.8): that row lies below everything printed, and
        // nothing printed moves with it.
        const QImage page = report->RenderPage(96);
        QVERIFY2(qAbs(page.width() - 210 / 25.4 * 96) < 1 && qAbs(page.height() - 297 / 25.4 * 96) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        auto at = [&](double x, double y) { return page.pixel(qRound(37.8 + x), qRound(37.8 + y)); };
        QVERIFY(NearColor(at(71, 8), Qt::white));              // the frame above the picture
        QVERIFY(NearColor(at(51, 117), QColor(255, 128, 0)));  // the orange middle of the strip
        QVERIFY(NearColor(at(3, 300), Qt::white, 40));         // its white edge
        QVERIFY(NearColor(at(300, 800), QColor(190, 85, 0)));  // "Remarques" on a darker orange
        QVERIFY(NearColor(at(300, 900), Qt::white));           // the empty space below it
        QVERIFY(NearColor(at(400, 33), Qt::black, 60));        // the rule under the top

        // In the PDF the picture keeps its pixels: 140 x 1044 at 96 per inch.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("page.pdf"));
        PrintToPdf(file);
        const QString images = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
        QVERIFY2(images.contains(
                     QRegularExpression(QStringLiteral("image\\s+140\\s+1044\\s+rgb.*\\s96\\s+96\\s"))),
                 qPrintable(images));
    }

    void alertsArePrintedUnderRemarques()
    {
        Start();
        const FormatSettings fs;
        // Chosen to cross both limits: the third value, triglycerides of 4,10, is above 3,40 and
        // above 4,00. Non-HDL is the first value less the second, 2,45 - 0,38 = 2,07.
        const LipidFieldTexts high{"2,45", "0,38", "4,10", "1,20", "0,82", "1,25", "1,11"};
        report->SetFieldTexts(StartIdentity("21/12/2026"), high);
        QTemporaryDir folder;
        const std::vector<Word> words = PrintToPdf(folder.filePath(QStringLiteral("page.pdf")));
        // Everything printed between the band (bottom at 817) and the credit (998).
        QStringList below;
        for (const Word& w : words)
            if (w.Box.top() > Pt(817) && w.Box.bottom() < Pt(998))
                below << w.Text;
        // Joining with blanks undoes the line breaks of the page, so a sentence that was wrapped
        // is still found whole.
        const QString remarks = below.join(u' ');
        for (const char* line :
             {"Cholestérol non-HDL : 2,07 g/l", "Cholestérol LDL Martin/Hopkins : non calculable",
              "Cholestérol LDL Sampson : 1,33 g/l",
              "Triglycérides au-dessus de 3,40 g/l : le LDL de Friedewald n'est pas fiable.",
              "Triglycérides de 4,00 g/l ou plus : le LDL de Martin/Hopkins n'est pas calculable."})
            QVERIFY2(remarks.contains(Utf8(line)), qPrintable(remarks));
        // Triglycerides of 4,10 rule out Martin/Hopkins but not Sampson, whose value is among the
        // lines checked above.
        QVERIFY(!remarks.contains(Utf8("Sampson n'est pas calculable")));

        // Without an alert the space stays empty, as it always was.
        report->SetFieldTexts(StartIdentity("21/12/2026"), StartFieldTexts(fs));
        QCOMPARE(report->QRLabel36->Caption(), QString());
        const std::vector<Word> plain = PrintToPdf(folder.filePath(QStringLiteral("plain.pdf")));
        for (const Word& w : plain)
            QVERIFY2(!(w.Box.top() > Pt(817) && w.Box.bottom() < Pt(998)), qPrintable(w.Text));
        // Blank derived fields (after "Nouveau") give no remarks either.
        report->SetFieldTexts(StartIdentity("21/12/2026"), LipidFieldTexts{"", "", "", "", "", "", ""});
        QCOMPARE(report->QRLabel36->Caption(), QString());
    }

    // An ApoB not measured: its row and Planella's say why, whole and
    // right-aligned where the values end, without a unit.
    void anEmptyValuePrintsWhyWithoutAUnit()
    {
        Start();
        const LipidFieldTexts texts{"2,15", "0,45", "1,25", "", "0,25", "1,45", ""};
        report->SetFieldTexts(StartIdentity("21/12/2026"), texts);
        QTemporaryDir folder;
        const std::vector<Word> words = PrintToPdf(folder.filePath(QStringLiteral("page.pdf")));
        for (const auto& [top, text] : {std::pair{663, "non dosée"}, std::pair{735, "non calculable"}}) {
            const std::vector<Word> found = Within(words, top, 393, 651);
            QCOMPARE(Joined(found), Utf8(text));
            QVERIFY(qAbs(found.back().Box.right() - Pt(651)) <= kTolerancePt);
            QCOMPARE(Joined(Within(words, top, 652, 689)), QString());
        }
        QCOMPARE(Joined(Within(words, 711, 652, 689)), QStringLiteral("g/l"));
        QVERIFY(report->QRLabel36->Caption().contains(
            Utf8("Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable.")));
        // The next page with an ApoB has its unit back.
        report->SetFieldTexts(StartIdentity("21/12/2026"), StartFieldTexts(FormatSettings{}));
        QCOMPARE(Joined(Within(PrintToPdf(folder.filePath(QStringLiteral("again.pdf"))), 663, 652, 689)),
                 QStringLiteral("g/l"));
    }

    // The most remarks a panel raises print whole between the band and the
    // credit lines, smaller when there are many, never cut off.
    void theMostRemarksPrintWhole()
    {
        Start();
        const FormatSettings fs;
        // TG above 8,00 g/l, HDL above CT, no ApoB: every alert that can
        // hold at once, and a very high risk's goal.
        const LipidFieldTexts worst{"1,00", "2,50", "8,10", "", "", "", ""};
        PatientIdentity id = StartIdentity("21/12/2026");
        id.Risk = TRisk::VeryHigh;
        report->SetFieldTexts(id, worst);
        QVERIFY(report->QRLabel36->FontSize() < 10);
        QTemporaryDir folder;
        QStringList below;
        for (const Word& w : PrintToPdf(folder.filePath(QStringLiteral("page.pdf"))))
            if (w.Box.top() > Pt(817) && w.Box.bottom() < Pt(998))
                below << w.Text;
        QStringList expected;
        for (const std::string& line : RemarkLines(EvaluatePanel(*LipidValuesOf(worst, fs), id.Risk), fs))
            expected << FromAnsi(line).split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(below, expected);
        // Every combination of alerts and goals fits at some size.
        for (const char* ct : {"1,00", "2,30", "2,50"})
            for (const char* hdl : {"0,40", "2,50"})
                for (const char* tg : {"1,00", "1,51", "3,45", "3,55", "4,00", "8,10"})
                    for (const char* apob : {"1,00", ""})
                        for (const std::optional<TRisk> risk :
                             {std::optional<TRisk>(), std::optional(TRisk::VeryHigh)}) {
                            id.Risk = risk;
                            report->SetFieldTexts(id, LipidFieldTexts{ct, hdl, tg, apob, "", "", ""});
                        }
        id.Risk.reset();
        // A panel of few remarks keeps the page's own size.
        report->SetFieldTexts(StartIdentity("21/12/2026"),
                              LipidFieldTexts{"2,45", "0,38", "4,10", "1,20", "", "", ""});
        QCOMPARE(report->QRLabel36->FontSize(), 10.0);
    }

    void twoPrintsGiveTheSamePage()
    {
        Start();
        services->Answer = mrYes;
        ClickPrint();
        ClickPrint();
        QCOMPARE(spooler->Jobs.size(), std::size_t{2});
        const std::vector<Word> first = PdfWords(spooler->Jobs[0].File);
        const std::vector<Word> second = PdfWords(spooler->Jobs[1].File);
        // Without this check, two pages that could not be read would both be empty and pass as the
        // same.
        QVERIFY(first.size() > 40);
        QCOMPARE(second.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            QCOMPARE(second[i].Text, first[i].Text);
            QCOMPARE(second[i].Box, first[i].Box);
        }
        // The report chart is replaced by each copy, never added to.
        QCOMPARE(report->QRChart1->Chart().Series.size(), std::size_t{1});
        QCOMPARE(report->QRChart1->Chart().Bars().Points.size(), std::size_t{5});
        QCOMPARE(report->RenderPage(60), report->RenderPage(60));
    }

    // A birth date that cannot be right is named first, "&Non" the default;
    // then the print question comes as always.
    void anImpossibleBirthDateIsAskedAboutBeforePrinting()
    {
        Start();
        EditNAISSANCE(form)->setText(QStringLiteral("01/01/1800"));
        services->Answer = mrNo;
        ClickPrint();
        QCOMPARE(services->Questions,
                 QStringList{
                     Utf8("La date de naissance 01/01/1800 est antérieure à 1900.\nImprimer la fiche quand "
                          "même ?")});
        QCOMPARE(services->Preferred, QList<TModalResult>{mrNo});
        QVERIFY(spooler->Jobs.empty());
        services->Answer = mrYes;
        ClickPrint();
        QCOMPARE(services->Questions.size(), 3);
        QCOMPARE(services->Questions.back(), PrintQuestion());
        QCOMPARE(services->Preferred.back(), mrYes);
        QCOMPARE(spooler->Jobs.size(), std::size_t{1});
    }

    void answeringNonPrintsNothing()
    {
        Start();
        // This click empties the derived fields, which the next line confirms on VLDL. A value
        // seen there at the end must then come from a recalculation during the print command.
        QTest::mouseClick(Image33(form), Qt::LeftButton, {}, Image33(form)->rect().center());
        QCOMPARE(EditVLDL(form)->text(), QString());
        services->Answer = mrNo;
        ClickPrint();
        QCOMPARE(services->Questions.size(), 1);
        QVERIFY(spooler->Jobs.empty());
        QCOMPARE(report->QRLabel2->Caption(), Utf8("Nom"));  // the template's placeholder, untouched
        // The re-activation recalculated all the same.
        QCOMPARE(EditVLDL(form)->text(), Utf8("0,20"));
    }

    void afterNouveauThePageHasTheRecomputedValues()
    {
        Start();
        QTest::mouseClick(Image33(form), Qt::LeftButton, {}, Image33(form)->rect().center());
        services->Answer = mrYes;
        ClickPrint();
        QCOMPARE(spooler->Jobs.size(), std::size_t{1});
        const std::vector<Word> words = PdfWords(spooler->Jobs[0].File);
        // The derived fields were blank before the click, so these values show that the
        // recalculation comes before the report takes over the fields.
        QCOMPARE(Joined(Within(words, 687, 586, 651)), Utf8("0,20"));  // VLDL
        QCOMPARE(Joined(Within(words, 711, 586, 651)), Utf8("1,30"));  // LDL Friedewald
        QCOMPARE(Joined(Within(words, 735, 586, 651)), Utf8("1,23"));  // LDL Planella
        QCOMPARE(Joined(Within(words, 591, 586, 651)), Utf8("2,00"));  // CT as its field shows it
        // The emptied identity prints empty values, the blank birth date as blanks.
        QCOMPARE(Joined(Within(words, 119, 385, 689)), QString());
        // pdftotext gives no words for blanks, so just the two slashes are left; the caption below
        // shows the ten places in full.
        QCOMPARE(Joined(Within(words, 167, 385, 689)), Utf8("/ /"));
        QCOMPARE(report->QRLabel4->Caption(), Utf8("  /  /    "));
    }

    void printingThatCannotHappenIsShown_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("message");
        QTest::newRow("no default printer")
            << QString() << true << QString() << Utf8("Aucune imprimante n'est disponible.");
        // The default printer is missing here too. What sets this row apart is that the service
        // does not answer, and this must lead to its own message.
        QTest::newRow("no print service") << QString() << false << QString()
                                          << Utf8(
                                                 "L'impression est impossible : le service d'impression ne "
                                                 "répond pas. Vérifiez que le service CUPS est démarré.");
        // The same sentence is thrown by the spooler and expected on the screen, so the text must
        // pass through the print command unchanged.
        const QString refused = PrintRefusalMessage(TPrintRefusal::NotAccepting, Utf8("Bureau"), QString());
        QTest::newRow("queue refuses") << Utf8("Bureau") << true << refused << refused;
        const QString stopped =
            PrintRefusalMessage(TPrintRefusal::Stopped, Utf8("Bureau"), Utf8("Toner vide"));
        QTest::newRow("queue stopped") << Utf8("Bureau") << true << stopped << stopped;
    }

    void aRefusalWithoutASentenceOfItsOwnKeepsTheSpoolersText()
    {
        // The sentences of the refusals are checked through a real CUPS
        // server (cups-print.sh); the spooler's own words come only last.
        QCOMPARE(PrintRefusalMessage(TPrintRefusal::Other, Utf8("Bureau"), Utf8("Quota limit reached.")),
                 Utf8("L'impression a échoué : l'imprimante « Bureau » a refusé le travail. "
                      "Réponse du service d'impression : Quota limit reached."));
        // Where the kind of refusal has a sentence of its own, the service's raw words are left
        // out.
        QVERIFY(!PrintRefusalMessage(TPrintRefusal::NotAuthorised, Utf8("Bureau"), Utf8("Forbidden"))
                     .contains(Utf8("Forbidden")));
        // A stopped queue says why when it was stopped for a reason; a
        // reason that looks like a placeholder stays as it is.
        QCOMPARE(PrintRefusalMessage(TPrintRefusal::Stopped, Utf8("Bureau"), Utf8("Bac %1 vide")),
                 Utf8("L'impression a échoué : l'imprimante « Bureau » est arrêtée (motif indiqué : « Bac %1 "
                      "vide »). Relancez-la, puis imprimez à nouveau."));
        // Without a reason the whole bracket goes, rather than showing empty quotation marks.
        QCOMPARE(
            PrintRefusalMessage(TPrintRefusal::Stopped, Utf8("Bureau"), QString()),
            Utf8("L'impression a échoué : l'imprimante « Bureau » est arrêtée. Relancez-la, puis imprimez "
                 "à nouveau."));
    }

    void printingThatCannotHappenIsShown()
    {
        QFETCH(QString, printer);
        QFETCH(bool, answers);
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        Start();
        spooler->Printer = printer;
        spooler->Answers = answers;
        if (!refusal.isEmpty())
            spooler->Refusal = refusal;
        services->Answer = mrYes;
        ClickPrint();
        QVERIFY(spooler->Jobs.empty());
        QCOMPARE(services->Errors.size(), std::size_t{1});
        QCOMPARE(services->Errors[0].first, Utf8("VALORIX 3.0"));
        QCOMPARE(services->Errors[0].second, message);
        QVERIFY(!report->Printing());
        // The next print goes through once the printer is back.
        spooler->Printer = Utf8("Bureau");
        spooler->Refusal.reset();
        // Answers stays false in the row without a print service, and this print must still pass:
        // with a default printer known, that flag must not stop it.
        ClickPrint();
        QCOMPARE(spooler->Jobs.size(), std::size_t{1});
        // The list still holds the error of the first attempt; the count shows that the second one
        // added none.
        QCOMPARE(services->Errors.size(), std::size_t{1});
    }

    void aPrintWhileOneIsRunningIsRefused()
    {
        Start();
        QString nested;
        spooler->WhileSubmitting = [&] {
            spooler->WhileSubmitting = nullptr;
            try {
                // Called directly, without a click, so the refusal arrives here as an exception
                // and is caught before it can disturb the outer print.
                report->Print();
            } catch (const Exception& e) {
                nested = QString::fromStdString(cp1252::ToUtf8(e.Message()));
            }
        };
        services->Answer = mrYes;
        ClickPrint();
        QCOMPARE(nested, Utf8("Une impression est déjà en cours."));
        // The one job is that of the outer print, which must go on to its end in spite of the
        // refused call.
        QCOMPARE(spooler->Jobs.size(), std::size_t{1});
        QVERIFY(services->Errors.empty());
        QVERIFY(!report->Printing());
    }
};

// Supplies the program's main for this class. As the class is declared in a .cpp file, its moc
// code has to be included after it, or the signals and slots table would be missing at link time.
VALORIX_APP_TEST_MAIN(PrintReportTest)
#include "PrintReportTest.moc"
