// Laboratory files opened in the main window: by Ctrl+O, by a drop, from
// the program's arguments; what fills, what stays and says so, and what a
// refused file leaves alone.
#include <memory>

#include <QFileDialog>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>

#include "MainWindowParts.h"
#include "WindowTest.h"
#include "app/LabImport.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "app/sheet/AnsiText.h"

namespace {

// The expected texts are UTF-8 literals with accents; read as Latin-1, each "É" would become two
// wrong characters.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The path starts at the source directory compiled into the test, so the working directory does
// not matter. The name is read as Latin-1: plain ASCII names only.
QString Fixture(const char* name)
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/../lab/data/") + QLatin1String(name);
}

// The identity, date and the seven value fields, as one line.
QString Fields(const QWidget* form)
{
    // One string lets a single comparison cover the whole form, and a before/after pair show that
    // nothing moved. The last three fields are derived from the measured ones, so a match also
    // proves that the calculation ran after the import.
    return QStringList{EditNOM(form)->text(),    EditPRENOM(form)->text(), EditNAISSANCE(form)->text(),
                       EditEXAMEN(form)->text(), EditSEXE(form)->Text(),   EditCT(form)->Text(),
                       EditHDL(form)->Text(),    EditTG(form)->Text(),     EditAPOB(form)->Text(),
                       EditVLDL(form)->text(),   EditLDL(form)->text(),    EditPLAN(form)->text()}
        .join(u'|');
}

// A file of `dir` holding `bytes`, as a laboratory wrote it.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", name);
    return path;
}

// Drops the files on `target` as a file manager would.
void Drop(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

}  // namespace

class LabImportTest : public TWindowTest {
    Q_OBJECT

private:
    // Not owned: Start() finds it among the form's children, so it is valid only until the program
    // is reset.
    TLabImport* import = nullptr;

    void BeforeShow() override
    {
        import = form->findChild<TLabImport*>(QStringLiteral("LabImport"));
        QVERIFY(import);
    }

private slots:

    void opensEachFormatAndCalculates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("notice");
        // No ApoB in the file: none of the sample examination's (0,95)
        // stays, and Planella is left empty.
        QTest::newRow("HPRIM")
            << Fixture("lefevre.hpr")
            << Utf8("LEFÈVRE|Anaïs|03/05/1961|15/03/2024|Féminin|2,31|0,48|1,62|1,08|0,32|1,51|1,33")
            << QString();
        QTest::newRow("HL7 v2") << Fixture("mueller.hl7")
                                << Utf8(
                                       "MÜLLER-D&JOËL|Hélène|14/02/1958|07/11/2023|Féminin|2,15|0,45|1,25||0,"
                                       "25|1,45|")
                                << Utf8("Pas dans le fichier : Apolipoprotéines B (non dosée)");
        QTest::newRow("FHIR")
            << Fixture("dupont-bundle.json")
            << Utf8(
                   "DUPONT|Jeanne Élise|07/04/1963|04/03/2011|Féminin|2,44|0,50|1,15|1,31|0,23|1,"
                   "71|1,60")
            << QString();
    }

    void opensEachFormatAndCalculates()
    {
        QFETCH(QString, file);
        QFETCH(QString, fields);
        QFETCH(QString, notice);
        Start();
        import->Open(file);
        QCOMPARE(Fields(form), fields);
        // An empty notice means that the file supplied everything; otherwise the text has to match
        // in full, label and list.
        QCOMPARE(import->Notice(), notice);
        QVERIFY(services->Errors.empty());
    }

    void theNoticeLastsUntilTheKeptFieldsChange()
    {
        Start();
        // A file of an earlier day leaves its date...
        import->Open(Fixture("lefevre.hpr"));
        TLabPanel panel;
        panel.Family = QStringLiteral("Roux");
        for (const int i : {0, 1, 2})
            panel.Values[i].Present = true;
        panel.Values[0].Hundredths = 210;
        panel.Values[1].Hundredths = 50;
        panel.Values[2].Hundredths = 130;
        import->Show(panel);
        // ... but the next patient's examination without a date is today's.
        QCOMPARE(EditEXAMEN(form)->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(import->Notice(),
                 Utf8("Pas dans le fichier : Date de l'examen (date du jour), Sexe (non renseigné), "
                      "Apolipoprotéines B (non dosée)"));
        // The empty birth date and sex are the file's: nothing of the
        // patient before stays.
        QCOMPARE(EditNAISSANCE(form)->MaskText(), QStringLiteral("  /  /    "));
        QCOMPARE(EditSEXE(form)->Text(), QString());
        QCOMPARE(EditAPOB(form)->Text(), QString());
        QCOMPARE(EditAPOB(form)->Editor()->placeholderText(), Utf8("non dosée"));
        QCOMPARE(EditPLAN(form)->placeholderText(), Utf8("non calculable"));
        // A step gives the ApoB a value again, and Planella with it.
        EditAPOB(form)->Step(+1);
        QCOMPARE(EditAPOB(form)->Text(), Utf8("0,1"));
        QCOMPARE(EditPLAN(form)->text(), Utf8("0,64"));
        QCOMPARE(EditPLAN(form)->placeholderText(), QString());
        QCOMPARE(import->NotFromFile(), (QStringList{Utf8("Date de l'examen"), Utf8("Sexe")}));
        // The sex chosen by hand is no longer one the file left.
        EditSEXE(form)->SetItemIndex(EditSEXE(form)->findText(Utf8("Masculin")));
        QCOMPARE(import->NotFromFile(), (QStringList{Utf8("Date de l'examen")}));
        // "Nouveau" begins another patient: the notice goes.
        form->Image33Click();
        QCOMPARE(import->Notice(), QString());
    }

    // The examination date is the file's, and says so; "Nouveau" puts
    // today's back for the next patient, typed by hand.
    void nouveauPutsTodaysExamDateBack()
    {
        Start();
        QTemporaryDir dir;
        const QString path =
            WriteFile(dir, "fontaine.hl7",
                      "MSH|^~\\&|L|X|D|Y|2025||ORU^R01|1|P|2.3\rPID|1||11||FONTAINE^Gerard||19500101|M\r"
                      "OBR|1|||L|||20251105\rOBX|1|NM|2093-3^CT^LN||2.40|g/L|||||F\r"
                      "OBX|2|NM|2085-9^HDL^LN||0.50|g/L|||||F\rOBX|3|NM|2571-8^TG^LN||1.10|g/L|||||F\r");
        import->Open(path);
        QCOMPARE(EditEXAMEN(form)->text(), QStringLiteral("05/11/2025"));
        QCOMPARE(EditEXAMEN(form)->toolTip(), Utf8("Date du prélèvement, lue dans le fichier fontaine.hl7"));
        QCOMPARE(EditEXAMEN(form)->accessibleDescription(), EditEXAMEN(form)->toolTip());
        QTest::mouseClick(Image33(form), Qt::LeftButton, {}, Image33(form)->rect().center());
        QCOMPARE(EditEXAMEN(form)->text(),
                 QString::fromStdString(DateToStr(Date(), DefaultFormatSettings())));
        QCOMPARE(EditEXAMEN(form)->toolTip(), Utf8("Date du jour"));
        QCOMPARE(form->Identity().ExamDate, DateToStr(Date(), DefaultFormatSettings()));
    }

    // Refused before anything changes, with a sentence that says why: an
    // empty file, and two files dropped at once.
    void anEmptyFileAndTwoFilesAtOnceAreRefused()
    {
        Start();
        QTemporaryDir dir;
        const QString empty = WriteFile(dir, "vide.hpr", QByteArray());
        const QString before = Fields(form);
        Drop(form, {empty});
        QCOMPARE(services->Errors.size(), std::size_t{1});
        QVERIFY2(services->Errors[0].second.contains(QStringLiteral("fichier vide")),
                 qPrintable(services->Errors[0].second));

        Drop(form, {Fixture("lefevre.hpr"), empty});
        QCOMPARE(services->Errors.size(), std::size_t{2});
        QCOMPARE(
            services->Errors[1].second,
            Utf8("Un seul fichier de laboratoire peut être ouvert à la fois : 2 fichiers ont été déposés, "
                 "aucun n'a été ouvert."));
        QCOMPARE(Fields(form), before);
    }

    // A file read on a guess (UTF-8 declared over Latin-1 bytes) opens, and
    // the window says what to check, as valorix-sheet does.
    void aGuessedCharacterSetIsSaid()
    {
        Start();
        QTemporaryDir dir;
        const QString path = WriteFile(
            dir, "levy.hl7",
            "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5||||||UNICODE UTF-8\rPID|1||9||L\xC9VY^Ren\xE9\r"
            "OBX|1|NM|2093-3^C^LN||2.2|g/L|||||F\rOBX|2|NM|2085-9^H^LN||0.5|g/L|||||F\r"
            "OBX|3|NM|2571-8^T^LN||1.1|g/L|||||F\r");
        import->Open(path);
        QCOMPARE(EditNOM(form)->text(), Utf8("LÉVY"));
        QCOMPARE(services->Messages.size(), std::size_t{1});
        QCOMPARE(
            services->Messages[0].second,
            Utf8("Fichier levy.hl7 :\nligne 1 : MSH-18 déclare « UNICODE UTF-8 », mais le message n'est pas "
                 "écrit en UTF-8 : il est lu en Windows-1252 (ISO-8859-1).\nVérifiez les noms et les valeurs "
                 "affichés."));
        QVERIFY(services->Errors.empty());
    }

    // Without CT, HDL or TG there is nothing to calculate: the panel is
    // refused, and the patient before stays whole.
    void aPanelWithoutHdlIsRefused()
    {
        Start();
        const QString before = Fields(form);
        TLabPanel panel;
        panel.Family = QStringLiteral("Roux");
        panel.Values[0] = {true, 210, {}, {}};
        panel.Values[2] = {true, 130, {}, {}};
        try {
            import->Show(panel);
            QFAIL("shown");
        } catch (const ETextRefused& e) {
            QCOMPARE(e.Text(), Utf8("Ce bilan ne peut pas être calculé : le fichier ne donne pas de valeur "
                                    "pour : cholestérol HDL."));
        }
        QCOMPARE(Fields(form), before);
        QCOMPARE(import->Notice(), QString());
    }

    void aRefusedFileChangesNothing()
    {
        Start();
        QTemporaryDir dir;
        const QString path =
            WriteFile(dir, "censure.hpr",
                      "H|~^\\&|F||L|ORU\r\nP|1|||||BLANC~Lucie\r\nOBR|1|||B|||20240101\r\n"
                      "OBX|1|NM|CT~Cholest\xE9rol "
                      "total~L||2,30|g/l|||||F\r\nOBX|2|NM|TG~Triglyc\xE9rides~L||<0,20|g/l|||||F\r\n");
        const QString before = Fields(form);
        // Dropped on a field, which would otherwise take the file's name.
        Drop(EditPRENOM(form), {path});
        QCOMPARE(Fields(form), before);
        QCOMPARE(services->Errors.size(), std::size_t{1});
        QCOMPARE(services->Errors[0].first, Utf8("VALORIX 3.0"));
        QCOMPARE(
            services->Errors[0].second,
            Utf8("Fichier de laboratoire « censure.hpr » : ligne 5 : triglycérides : « <0,20 g/l » est une "
                 "valeur censurée (au-delà d'un seuil de mesure), pas une valeur mesurée."));
    }

    void severalPanelsAreListedToChooseOne()
    {
        Start();
        QTemporaryDir dir;
        const QString path = WriteFile(
            dir, "lot.hl7",
            "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.3\rPID|1||11||BLANC^Lucie||19800202|F\rOBR|1|||L|||"
            "20240105\r"
            "OBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\rPID|2||12||NOIR^Marc||19750303|M\rOBR|1|||L|||20240106\r"
            "OBX|1|NM|2093-3^CT^LN||2.50|g/L|||||F\rOBX|2|NM|2085-9^HDL^LN||0.60|g/L|||||F\r"
            "OBX|3|NM|2571-8^TG^LN||1.10|g/L|||||F\r");
        QStringList listed;
        import->ChoosePanel = [&](const QStringList& captions) { listed = captions;
        return -1;
    };
    const QString before = Fields(form);
    import->Open(path);
    QCOMPARE(listed, (QStringList{Utf8("BLANC Lucie (né(e) le 02/02/1980), prélèvement du 05/01/2024"),
                                  Utf8("NOIR Marc (né(e) le 03/03/1975), prélèvement du 06/01/2024")}));
    QCOMPARE(Fields(form), before);  // none chosen
    import->ChoosePanel = [](const QStringList&) { return 1;
};
import->Open(path);
// The choice counts from zero, so 1 picks the second caption, and name, date and value must all
// come from that patient.
QCOMPARE(EditNOM(form)->text(), QStringLiteral("NOIR"));
QCOMPARE(EditEXAMEN(form)->text(), QStringLiteral("06/01/2024"));
QCOMPARE(EditCT(form)->Text(), QStringLiteral("2,50"));
}

void ctrlOAndTheProgramsArgumentOpenAFile()
{
    Start();
    QString title;
    // The services' dialog hook serves opening too. The replacement notes the title, selects the
    // file and returns true as if the user had accepted.
    App().Services().RunSaveDialog = [&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        dialog.selectFile(Fixture("lefevre.hpr"));
        return true;
    };
    QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(title, Utf8("Ouvrir un fichier de laboratoire"));
    QCOMPARE(EditNOM(form)->text(), Utf8("LEFÈVRE"));

    OpenStartFile(*form, {QStringLiteral("valorix"), Fixture("dupont-bundle.json")});
    // The start file may be opened later from the event loop, so the check retries instead of
    // comparing at once.
    QTRY_COMPARE(EditNOM(form)->text(), QStringLiteral("DUPONT"));
    QVERIFY(services->Errors.empty());
}

// The program keeps nothing from one run to the next: Qt's dialog would
// keep the folders of the patients' files (its history, the last folder)
// in the user's QtProject.conf and show them at the next run. Its list
// shows sizes and dates the French way, like the export's.
void theOpenDialogKeepsNothingForTheNextRun()
{
    QTemporaryDir config;
    // Both formats are redirected before Start(), because QSettings applies a new path only to
    // objects created afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    Start();
    QString date;
    App().Services().RunSaveDialog = [&](QFileDialog& dialog) {
        dialog.setDirectory(QFileInfo(Fixture("lefevre.hpr")).path());
        const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        // The dialog's file model fills in the background; this waits at most 200 x 10 ms, about
        // two seconds, for a first row. Without a tree view the loop ends at once, the date stays
        // empty and the pattern check fails.
        for (int i = 0; i < 200 && list && list->model()->rowCount(list->rootIndex()) == 0; ++i)
            QTest::qWait(10);
        // Column 3 of Qt's file model is the modification date.
        if (list)
            date = list->model()->index(0, 3, list->rootIndex()).data().toString();
        dialog.selectFile(Fixture("lefevre.hpr"));
        return true;
    };
    QTest::keyClick(form, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(EditNOM(form)->text(), Utf8("LEFÈVRE"));
    // Day, month, four-digit year and time, such as "15/03/2024 09:05".
    QVERIFY2(
        QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(date).hasMatch(),
        qPrintable(date));
    // The dialog has run and closed by now, so any settings it had saved would be listed here.
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}
}
;

VALORIX_APP_TEST_MAIN(LabImportTest)
#include "LabImportTest.moc"
