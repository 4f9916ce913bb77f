// The "Exporter" command end to end: through the real main window and its
// save dialog (answered through the services), down to the written file as
// real PDF readers see it.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include "../app/MainWindowParts.h"
#include "../app/WindowTest.h"
#include "SheetCheck.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "app/SheetExport.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FlatEdit.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/Image.h"
#include "app/widgets/MaskDateEdit.h"

using namespace sheettest;

namespace {

// A file name cannot hold "/", so the proposed name carries the date with blanks: "12/09/1974"
// would read "12 09 1974".
QString TodayWithBlanks()
{
    return QString::fromStdString(DateToStr(Date(), DefaultFormatSettings())).replace(u'/', u' ');
}

// Types any text, accented letters included, as key presses with text.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The key code is 0 because letters such as "è" or "Ё" have no key of their own to name;
        // the widget takes the letter from the event's text. sendEvent delivers at once, so the
        // events may live on the stack.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QString Today()
{
    return QString::fromStdString(DateToStr(Date(), DefaultFormatSettings()));
}

// What the dialog looked like when it showed.
struct DialogSeen {
    bool Shown = false;
    QString Title;
    QStringList Filters;
    QString ShownFilter;
    QString Folder;
    QString ProposedName;
    QPoint Position;
    QString DefaultSuffix;
    bool ConfirmsOverwrite = false;
    bool PlacesHidden = false;
    bool FixedSize = false;
    QStringList Headers;
    bool HeadersShow = false;  // every column header in full, all within the list
};

// A box without that button gives null. QVERIFY then records the failure and leaves only this
// function, so the calling code still runs on.
void ClickButton(QMessageBox* box, QMessageBox::StandardButton which)
{
    QAbstractButton* button = box->button(which);
    QVERIFY(button);
    button->click();
}

}  // namespace

class ExportCommandTest : public TWindowTest {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> work;
    DialogSeen seen;
    // What the "user" does in the shown dialog; it must end it.
    std::function<void(QFileDialog&)> user;

    QString Documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    // Types a name into the dialog and presses Enter (Save).
    static void Save(QFileDialog& dialog, const QString& name)
    {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        // Set rather than typed: a typed path opens the completer, which
        // would take the Enter key.
        edit->setText(name);
        // If the name belongs to an existing file, this call does not return until the question
        // about replacing it is answered, as the box runs its own event loop inside the key press.
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Answers the question box that the next step shows.
    static void AnswerNextQuestion(QMessageBox::StandardButton answer, bool* asked)
    {
        QTimer::singleShot(0, [answer, asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            *asked = true;
            ClickButton(box, answer);
        });
    }

    void BeforeShow() override { form->move(60, 40); }

    void Export()
    {
        // Cleared first so that seen.Shown stays false when the export is refused before a dialog
        // opens.
        seen = DialogSeen{};
        // The click returns after the dialog has closed and the file was written or refused, so
        // callers can check the results on the next line.
        QTest::mouseClick(Image12(form), Qt::LeftButton, {}, Image12(form)->rect().center());
    }

    // Only builds the path; nothing is created. The folder is new for each test, so its entries
    // are exactly what the test and its exports wrote.
    QString Typed(const QString& name) const { return work->filePath(name); }

private slots:
    void init()
    {
        TWindowTest::init();
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        App().Services().RunSaveDialog = [this](QFileDialog& dialog) {
            QTimer::singleShot(0, &dialog, [this, &dialog] {
                seen.Shown = dialog.isVisible();
                seen.Title = dialog.windowTitle();
                seen.Filters = dialog.nameFilters();
                seen.ShownFilter = dialog.selectedNameFilter();
                seen.Folder = dialog.directory().absolutePath();
                auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                seen.ProposedName = edit ? edit->text() : QString();
                seen.Position = dialog.pos();
                seen.DefaultSuffix = dialog.defaultSuffix();
                seen.ConfirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
                const QWidget* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
                seen.PlacesHidden = places && !places->isVisible();
                seen.FixedSize = dialog.minimumSize() == dialog.maximumSize();
                if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    const QHeaderView* header = list->header();
                    seen.HeadersShow = header->count() == 4;
                    for (int i = 0; i < header->count(); ++i) {
                        seen.Headers << header->model()->headerData(i, Qt::Horizontal).toString();
                        seen.HeadersShow = seen.HeadersShow && !header->isSectionHidden(i) &&
                                           header->sectionSize(i) >= header->sectionSizeHint(i) &&
                                           header->sectionViewportPosition(i) + header->sectionSize(i) <=
                                               list->viewport()->width();
                    }
                }
                if (user)
                    user(dialog);
                if (dialog.isVisible())  // a test that forgot to end it
                    dialog.reject();
            });
            return dialog.exec() == QDialog::Accepted;
        };
        QDir(Documents()).removeRecursively();
        QVERIFY(QDir().mkpath(Documents() + QStringLiteral("/Valorix")));
    }

    void cleanup()
    {
        TWindowTest::cleanup();
        user = nullptr;
        work.reset();
    }

    void theAccessibleTypeWritesTheTaggedArchivalSheet()
    {
        Start();
        // The type chosen stays chosen for the next export of the run.
        const QStringList names = {QStringLiteral("accessible"), QStringLiteral("encore"),
                                   QStringLiteral("ordinaire")};
        for (const QString& name : names) {
            user = [this, name](QFileDialog& d) {
                if (name == QLatin1String("accessible")) {
                    // As the user picks it: the proposed name keeps its ".pdf".
                    auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                    QVERIFY(types);
                    types->setCurrentIndex(1);
                    emit types->activated(1);
                    const QString proposed = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                    QVERIFY2(proposed.endsWith(QLatin1String(".pdf")), qPrintable(proposed));
                } else if (name == QLatin1String("ordinaire"))
                    d.selectNameFilter(SheetFileType());
                Save(d, Typed(name));
            };
            Export();
            QVERIFY(services->Errors.empty());
        }
        // Qt keeps the filters trimmed; the list shows them as written.
        QCOMPARE(seen.Filters,
                 (QStringList{Utf8("Fichiers Acrobat Format (*.PDF)"), Utf8("PDF/A accessible (*.PDF)")}));
        for (const QString& name : names) {
            const QString pdf = Typed(name + QStringLiteral(".pdf"));
            const QString info = Run(QStringLiteral("pdfinfo"), {pdf}).Out;
            const bool accessible = name != QLatin1String("ordinaire");
            QVERIFY2(info.contains(QRegularExpression(accessible ? QStringLiteral("\nTagged: +yes\n")
                                                                 : QStringLiteral("\nTagged: +no\n"))),
                     qPrintable(name + info));
            QCOMPARE(ReadAll(pdf).startsWith("%PDF-1.7\n"), accessible);
        }
    }

    void exportWritesTheSheetAndLeavesTheClipboard()
    {
        Start();
        QGuiApplication::clipboard()->setText(Utf8("copié par l'utilisateur"));
        EditNOM(form)->clear();
        EditPRENOM(form)->clear();
        TypeText(EditNOM(form), Utf8("Lefèvre"));
        TypeText(EditPRENOM(form), Utf8("Hélène"));
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("resultat"))); };
        Export();

        QVERIFY(services->Errors.empty());
        QVERIFY(seen.Shown);
        QCOMPARE(seen.Title, Utf8(" Créer un document PDF"));
        QCOMPARE(seen.Filters.size(), 2);
        QCOMPARE(seen.ShownFilter, Utf8(" Fichiers Acrobat Format (*.PDF)"));
        QCOMPARE(seen.DefaultSuffix, QStringLiteral("pdf"));
        QVERIFY(seen.ConfirmsOverwrite);
        QVERIFY(seen.PlacesHidden);
        QVERIFY(seen.FixedSize);
        QCOMPARE(seen.Folder, QDir(Documents() + QStringLiteral("/Valorix")).absolutePath());
        QCOMPARE(seen.ProposedName, Utf8("LEFÈVRE Hélène_") + TodayWithBlanks() + QStringLiteral(".pdf"));
        QCOMPARE(seen.Position, form->pos() + QPoint(104, 130));
        QCOMPARE(seen.Headers,
                 (QStringList{Utf8("Nom"), Utf8("Taille"), Utf8("Type"), Utf8("Dernière modification")}));
        QVERIFY(seen.HeadersShow);

        // ".pdf" was added to the typed name; nothing else is in the folder.
        const QString pdf = Typed(QStringLiteral("resultat.pdf"));
        QCOMPARE(Entries(work->path()), QStringList{QStringLiteral("resultat.pdf")});
        CheckSheet(
            pdf,
            {Utf8("LEFÈVRE"), Utf8("Hélène"), Utf8("12/09/1974"), Today(), Utf8("Féminin"), Utf8("2,15"),
             Utf8("0,45"), Utf8("1,25"), Utf8("0,95"), Utf8("0,25"), Utf8("1,45"), Utf8("1,23")},
            Utf8("2,15"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form->SheetExport().Sheet.PReport1->FileName(), QFile::encodeName(pdf).toStdString());

        // The clipboard is the user's; the date fields keep their "/".
        QCOMPARE(QGuiApplication::clipboard()->text(), Utf8("copié par l'utilisateur"));
        QCOMPARE(EditNAISSANCE(form)->text(), Utf8("12/09/1974"));
        QCOMPARE(EditEXAMEN(form)->text(), Today());
        QCOMPARE(DefaultFormatSettings().DateSeparator, '/');
    }

    void cancellingWritesNothing()
    {
        Start();
        QFile::remove(Documents() + QStringLiteral("/Valorix"));
        // init() made this folder; without it the dialog must fall back on its parent.
        QDir(Documents() + QStringLiteral("/Valorix")).removeRecursively();
        user = [](QFileDialog& d) { d.reject(); };
        Export();
        QVERIFY(seen.Shown);
        // Without a "Valorix" folder the dialog starts in the documents.
        QCOMPARE(seen.Folder, QDir(Documents()).absolutePath());
        // A cancelled export must not create the missing "Valorix" folder either.
        QCOMPARE(Entries(Documents()), QStringList());
        QCOMPARE(Entries(work->path()), QStringList());
        QVERIFY(services->Errors.empty());
        // The report must not be left open, as the next export uses the same one.
        QVERIFY(!form->SheetExport().Sheet.PReport1->DocumentOpen());
    }

    // A laboratory file's older examination names the file; the line under
    // the fields then says where the sheet went, for assistive technology too.
    void anOlderExaminationNamesTheFileAndTheExportIsConfirmed()
    {
        Start();
        EditNOM(form)->setText(QStringLiteral("FONTAINE"));
        EditPRENOM(form)->setText(Utf8("Gérard"));
        EditEXAMEN(form)->setText(QStringLiteral("28/12/2026"));
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("fontaine.pdf"))); };
        Export();
        QCOMPARE(seen.ProposedName, Utf8("FONTAINE Gérard_28 12 2026.pdf"));
        QVERIFY(QFileInfo::exists(Typed(QStringLiteral("fontaine.pdf"))));
        TStatusLine* line = StatusLine1(form);
        QVERIFY(line->isVisible());
        QCOMPARE(line->Confirmation(), Utf8("Fiche enregistrée : fontaine.pdf"));
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(line);
        QCOMPARE(status->role(), QAccessible::StatusBar);
        QCOMPARE(status->text(QAccessible::Name), line->Confirmation());
        QCOMPARE(status->text(QAccessible::Description),
                 QDir::toNativeSeparators(Typed(QStringLiteral("fontaine.pdf"))));
        // "Nouveau" begins another patient, whose sheet is not written yet;
        // a cancelled export confirms nothing.
        QTest::mouseClick(Image33(form), Qt::LeftButton, {}, Image33(form)->rect().center());
        QVERIFY(line->Confirmation().isEmpty());
        user = [](QFileDialog& d) { d.reject(); };
        Export();
        QVERIFY(line->Confirmation().isEmpty());
    }

    // A birth date that cannot be right is named before the dialog opens;
    // "&Non", the default, writes nothing.
    void anImpossibleBirthDateIsAskedAboutFirst()
    {
        Start();
        EditNAISSANCE(form)->setText(QStringLiteral("31/02/1980"));
        user = [](QFileDialog& d) { d.reject(); };
        services->Answer = mrNo;
        Export();
        QCOMPARE(services->Questions,
                 QStringList{
                     Utf8("La date de naissance 31/02/1980 n'existe pas.\nExporter la fiche quand même ?")});
        QCOMPARE(services->Preferred, QList<TModalResult>{mrNo});
        QVERIFY(!seen.Shown);
        services->Answer = mrYes;
        Export();
        QVERIFY(seen.Shown);
        // A date that can be right asks nothing.
        services->Questions.clear();
        EditNAISSANCE(form)->setText(QStringLiteral("28/02/1980"));
        Export();
        QVERIFY(services->Questions.isEmpty());
        QVERIFY(seen.Shown);
    }

    void emptyNamesAndFolderCharactersInTheProposal()
    {
        Start();
        user = [](QFileDialog& d) { d.reject(); };
        EditNOM(form)->clear();
        EditPRENOM(form)->clear();
        Export();
        // With both names empty, only the blank between them and the "_" remain before the date.
        QCOMPARE(seen.ProposedName, QStringLiteral(" _") + TodayWithBlanks() + QStringLiteral(".pdf"));

        // A surname cannot point the file at another folder.
        EditNOM(form)->setText(QStringLiteral("../../etc/A"));
        EditPRENOM(form)->setText(QStringLiteral("b\\c"));
        Export();
        // Both "/" and "\" become "-", and the surname is put in capitals: "../../etc/A" gives
        // "..-..-ETC-A". The dots may stay, since without a separator they name no folder.
        QCOMPARE(seen.ProposedName,
                 QStringLiteral("..-..-ETC-A b-c_") + TodayWithBlanks() + QStringLiteral(".pdf"));
        QVERIFY(services->Errors.empty());

        // A surname too long for a file name gives way to the date.
        EditNOM(form)->setText(QString(300, u'É'));
        EditPRENOM(form)->setText(QStringLiteral("b"));
        Export();
        // The limit is in bytes, not letters: "É" takes two in UTF-8, so 120 of them make 240, and
        // "_", ten for the date and four for ".pdf" bring it to 255, the longest name common Linux
        // file systems accept. One more "É" would make 257. The first name is dropped entirely.
        QCOMPARE(seen.ProposedName, QString(120, u'É') + u'_' + TodayWithBlanks() + QStringLiteral(".pdf"));
        QCOMPARE(QFile::encodeName(seen.ProposedName).size(), 255);
        QVERIFY(services->Errors.empty());
    }

    void namesOutsideWindows1252ExportAsTypedOrAreRefusedByName()
    {
        Start();
        EditNOM(form)->clear();
        EditPRENOM(form)->clear();
        TypeText(EditNOM(form), Utf8("Wałęsa"));
        TypeText(EditPRENOM(form), Utf8("Ёлкина"));
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("fiche"))); };
        Export();
        QVERIFY(services->Errors.empty());
        QCOMPARE(seen.ProposedName, Utf8("WAŁĘSA Ёлкина_") + TodayWithBlanks() + QStringLiteral(".pdf"));
        const QString text =
            Run(QStringLiteral("pdftotext"), {Typed(QStringLiteral("fiche.pdf")), QStringLiteral("-")}).Out;
        QVERIFY2(text.contains(Utf8("\nWAŁĘSA\n")) && text.contains(Utf8("\nЁлкина\n")), qPrintable(text));

        // A letter no font of the sheet holds: the error box names it, and
        // no dialog opens.
        EditPRENOM(form)->setText(Utf8("李"));
        Export();
        QVERIFY(!seen.Shown);
        QCOMPARE(services->Errors.size(), std::size_t{1});
        QCOMPARE(services->Errors[0].second, Utf8("Prénom : le caractère « 李 » (U+674E) n'est pas dans la "
                                                  "police de la fiche (Liberation Sans) : la fiche ne peut "
                                                  "pas l'imprimer."));
    }

    void replacingAFileIsAskedFirst()
    {
        Start();
        const QString pdf = Typed(QStringLiteral("ancien.pdf"));
        QVERIFY(WriteAll(pdf, "earlier file"));
        bool declined = false, confirmed = false;
        // Save() is called twice within one dialog: the first refusal must not close it. If it
        // did, the check on isVisible() would end the function before the second answer is queued.
        user = [&](QFileDialog& d) {
            // First "Non": back in the dialog with the file untouched; then "Oui".
            AnswerNextQuestion(QMessageBox::No, &declined);
            Save(d, pdf);
            QVERIFY(d.isVisible());
            QCOMPARE(ReadAll(pdf), QByteArray("earlier file"));
            AnswerNextQuestion(QMessageBox::Yes, &confirmed);
            Save(d, pdf);
        };
        Export();
        QVERIFY(declined && confirmed);
        QVERIFY(services->Errors.empty());
        QVERIFY(ReadAll(pdf).startsWith("%PDF-1.2 "));
        // qpdf exits with 0 only when it finds neither errors nor warnings in the file's
        // structure.
        QCOMPARE(Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).Status, 0);
    }

    // Both rows run the same test body; kind selects how the folder is made to refuse the new
    // sheet.
    void failedWritesKeepTheEarlierFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unwritable folder") << "readonly";
        QTest::newRow("full disk") << "full";
    }

    void failedWritesKeepTheEarlierFile()
    {
        QFETCH(QString, kind);
        Start();
        const QString folder = work->filePath(QStringLiteral("mnt"));
        TTinyFileSystem fs(folder, 64);
        // Mounting needs root. Without it the read-only case falls back on an ordinary folder and
        // its permissions, while a full disk cannot be imitated and is skipped.
        if (!fs.Mounted()) {
            if (kind == QLatin1String("full"))
                QSKIP("a full disk needs a tmpfs of its own (root only)");
            QVERIFY(QDir().mkpath(folder));
        }
        const QString pdf = folder + QStringLiteral("/fiche.pdf");
        // The earlier sheet has to be written before the folder is filled or locked, or this step
        // itself would fail.
        QVERIFY(WriteAll(pdf, "earlier sheet"));
        if (kind == QLatin1String("full")) {
            // Leave a few kilobytes, far less than a sheet needs.
            QByteArray filler(60 * 1024 - 4096, 'x');
            QVERIFY(WriteAll(folder + QStringLiteral("/filler"), filler));
        } else if (fs.Mounted()) {
            QVERIFY(fs.MakeReadOnly());
        } else {
            // Read and enter but not write: no file can be created or renamed in the folder. Root
            // ignores these permissions, which is why a mounted folder is made read-only as a
            // whole instead.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        // Taken after the filler is written, so the comparison at the end finds only what the
        // failed export left behind.
        const QStringList before = Entries(folder);

        bool asked = false;
        user = [&](QFileDialog& d) {
            AnswerNextQuestion(QMessageBox::Yes, &asked);
            Save(d, pdf);
        };
        Export();

        QVERIFY(asked);  // replacing the earlier file was confirmed
        QCOMPARE(services->Errors.size(), std::size_t{1});
        QCOMPARE(services->Errors[0].first, QStringLiteral("VALORIX 3.0"));
        const QString message = services->Errors[0].second;
        // The message must name the file the user chose, not a temporary one.
        QVERIFY2(message.contains(pdf), qPrintable(message));
        QVERIFY2(message.startsWith(Utf8("Impossible")), qPrintable(message));
        if (kind == QLatin1String("full"))
            QVERIFY2(message.contains(Utf8("le disque est plein")), qPrintable(message));
        QCOMPARE(ReadAll(pdf), QByteArray("earlier sheet"));
        QCOMPARE(Entries(folder), before);  // no temporary file left
        // The write permission comes back so that the temporary directory can delete its contents
        // in cleanup().
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The program carries on: the next export into a good folder works.
        services->Errors.clear();
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("ensuite.pdf"))); };
        Export();
        QVERIFY(services->Errors.empty());
        QCOMPARE(
            Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), Typed(QStringLiteral("ensuite.pdf"))})
                .Status,
            0);
    }

    void twoExportsGiveTwoCompleteFiles()
    {
        Start();
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("premier.pdf"))); };
        Export();
        QVERIFY(services->Errors.empty());

        // A birth date typed between the exports keeps its "/".
        EditNAISSANCE(form)->clear();
        EditNAISSANCE(form)->setFocus();
        EditNAISSANCE(form)->setCursorPosition(0);
        // Only the eight digits are typed; the field supplies both "/" itself.
        QTest::keyClicks(EditNAISSANCE(form), QStringLiteral("03052001"));
        QCOMPARE(EditNAISSANCE(form)->text(), QStringLiteral("03/05/2001"));
        // The second sheet below shows that index 0 is "Masculin".
        EditSEXE(form)->SetItemIndex(0);
        // The dialog opens where the first sheet went, in the same place.
        form->move(90, 20);
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("second.pdf"))); };
        Export();
        QVERIFY(services->Errors.empty());
        // The folder of the last saved sheet now takes precedence over "Valorix" in the documents.
        QCOMPARE(seen.Folder, QDir(work->path()).absolutePath());
        // The offset is applied to the window's new place: at 90, 20 the dialog opens at 194, 150.
        QCOMPARE(seen.Position, form->pos() + QPoint(104, 130));

        // The first file is checked only after the second export, so that any damage done to it by
        // the second would show.
        CheckSheet(Typed(QStringLiteral("premier.pdf")),
                   {Utf8("12/09/1974"), Today(), Utf8("Féminin"), Utf8("2,15")}, Utf8("2,15"));
        CheckSheet(Typed(QStringLiteral("second.pdf")),
                   {Utf8("03/05/2001"), Today(), Utf8("Masculin"), Utf8("2,15")}, Utf8("2,15"));
        const ToolResult first =
            Run(QStringLiteral("pdftotext"), {Typed(QStringLiteral("premier.pdf")), QStringLiteral("-")});
        QVERIFY(!first.Out.contains(QStringLiteral("03/05/2001")));
    }

    // The warning sign and the estimates stay in the window: the sheet of a
    // panel with alerts is, apart from the moment of writing, the one that
    // valorix-sheet writes for the same examination.
    void alertsStayOutOfTheSheet()
    {
        Start();
        EditCT(form)->SetText(QStringLiteral("2,60"));
        EditHDL(form)->SetText(QStringLiteral("0,40"));
        EditTG(form)->SetText(QStringLiteral("3,80"));
        EditAPOB(form)->SetText(QStringLiteral("1,10"));
        QTest::mouseClick(Image1(form), Qt::LeftButton, {}, Image1(form)->rect().center());
        QVERIFY(form->findChild<QWidget*>(QStringLiteral("ImageAlerte"))->isVisible());
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("fenetre.pdf"))); };
        Export();
        QVERIFY(services->Errors.empty());

        const ToolResult tool = Run(
            QStringLiteral(VALORIX_SHEET),
            {"--ct", "2,60", "--hdl", "0,40", "--tg", "3,80", "--apob", "1,10", "--nom", "DURAND", "--prenom",
             "Claire", "--naissance", "12/09/1974", "--sexe", Utf8("Féminin"), "-o", Typed("outil.pdf")});
        QCOMPARE(tool.Status, 0);
        QVERIFY(ReadAll(Typed(QStringLiteral("fenetre.pdf"))).startsWith("%PDF-1.2 "));
        QCOMPARE(ReadAll(Typed(QStringLiteral("fenetre.pdf"))), ReadAll(Typed(QStringLiteral("outil.pdf"))));
    }

    // An ApoB not measured and a risk category chosen: the window's sheet
    // is valorix-sheet's without --apob and with --risque, byte for byte.
    void withoutApoBAndWithARiskTheSheetIsTheTools()
    {
        Start();
        EditAPOB(form)->SetText(QString());
        EditRISQUE(form)->SetItemIndex(4);
        QCOMPARE(EditPLAN(form)->text(), QString());
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("fenetre.pdf"))); };
        Export();
        QVERIFY(services->Errors.empty());
        const ToolResult tool = Run(QStringLiteral(VALORIX_SHEET),
                                    {"--ct", "2,15", "--hdl", "0,45", "--tg", "1,25", "--risque",
                                     "tres-eleve", "--nom", "DURAND", "--prenom", "Claire", "--naissance",
                                     "12/09/1974", "--sexe", Utf8("Féminin"), "-o", Typed("outil.pdf")});
        QCOMPARE(tool.Status, 0);
        QCOMPARE(ReadAll(Typed(QStringLiteral("fenetre.pdf"))), ReadAll(Typed(QStringLiteral("outil.pdf"))));
        const ToolResult text =
            Run(QStringLiteral("pdftotext"), {Typed(QStringLiteral("fenetre.pdf")), QStringLiteral("-")});
        for (const char* words :
             {"non dosée", "non calculable", "Risque très élevé : objectif LDL au-dessous de 0,55 g/l",
              "Objectif non atteint : une baisse d'au moins 63 % du LDL est nécessaire"})
            QVERIFY2(text.Out.contains(Utf8(words)), qPrintable(text.Out));
    }

    // A value stepped after "Calculer", then "Exporter" at once: the sheet's
    // values, bars and title are those of the fields, as valorix-sheet
    // writes them for the same values. Right after "Nouveau" the export
    // calculates the values shown instead of writing blank results.
    void theSheetTakesTheValuesOnScreen()
    {
        Start();
        EditCT(form)->SetText(QStringLiteral("2,45"));
        EditHDL(form)->SetText(QStringLiteral("0,38"));
        EditTG(form)->SetText(QStringLiteral("4,10"));
        EditAPOB(form)->SetText(QStringLiteral("1,20"));
        QTest::mouseClick(Image1(form), Qt::LeftButton, {}, Image1(form)->rect().center());
        QLineEdit* tg = EditTG(form)->Editor();
        QTest::mouseClick(tg, Qt::LeftButton, {}, tg->rect().center());
        for (int i = 0; i < 31; ++i)
            QTest::keyClick(tg, Qt::Key_PageDown);
        QCOMPARE(EditTG(form)->Text(), QStringLiteral("1"));
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("pas.pdf"))); };
        Export();
        QVERIFY(services->Errors.empty());
        CheckSheet(
            Typed(QStringLiteral("pas.pdf")),
            {Utf8("2,45"), Utf8("0,38"), Utf8("1"), Utf8("1,20"), Utf8("0,20"), Utf8("1,87"), Utf8("1,55")},
            Utf8("2,45"));
        const ToolResult text =
            Run(QStringLiteral("pdftotext"), {Typed(QStringLiteral("pas.pdf")), QStringLiteral("-")});
        QVERIFY2(!text.Out.contains(QStringLiteral("0,82")) && !text.Out.contains(QStringLiteral("1,25")),
                 qPrintable(text.Out));

        const ToolResult stepped = Run(
            QStringLiteral(VALORIX_SHEET),
            {"--ct", "2,45", "--hdl", "0,38", "--tg", "1", "--apob", "1,20", "--nom", "DURAND", "--prenom",
             "Claire", "--naissance", "12/09/1974", "--sexe", Utf8("Féminin"), "-o", Typed("pas-outil.pdf")});
        QCOMPARE(stepped.Status, 0);
        QCOMPARE(ReadAll(Typed(QStringLiteral("pas.pdf"))), ReadAll(Typed(QStringLiteral("pas-outil.pdf"))));

        QTest::mouseClick(Image33(form), Qt::LeftButton, {}, Image33(form)->rect().center());
        QCOMPARE(EditVLDL(form)->text(), QString());
        user = [this](QFileDialog& d) { Save(d, Typed(QStringLiteral("nouveau.pdf"))); };
        Export();
        QVERIFY(services->Errors.empty());
        // The window shows what the sheet says.
        QCOMPARE(EditVLDL(form)->text(), QStringLiteral("0,20"));
        QCOMPARE(EditLDL(form)->text(), QStringLiteral("1,30"));
        QCOMPARE(EditPLAN(form)->text(), QStringLiteral("1,23"));
        const ToolResult reset =
            Run(QStringLiteral(VALORIX_SHEET), {"--ct", "2,00", "--hdl", "0,50", "--tg", "1,00", "--apob",
                                                "1,00", "-o", Typed("nouveau-outil.pdf")});
        QCOMPARE(reset.Status, 0);
        QCOMPARE(ReadAll(Typed(QStringLiteral("nouveau.pdf"))),
                 ReadAll(Typed(QStringLiteral("nouveau-outil.pdf"))));
    }
};

int main(int argc, char** argv)
{
    // A home of its own, so that the documents folder is the test's.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    // One moment of writing for the window's sheets and valorix-sheet's,
    // which are then compared byte for byte.
    qputenv("SOURCE_DATE_EPOCH", kSourceDateEpoch);
    TApplication app(argc, argv);
    ExportCommandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExportCommandTest.moc"
