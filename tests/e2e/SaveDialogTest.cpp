// The save dialog of "Exporter" under an English locale: its list shows
// sizes and dates the French way and every text in full, it opens again
// where the user left it with the columns as the user set them, and it
// leaves nothing on disk for a later run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include "app/SheetExport.h"
#include "platform/FormatSettings.h"

namespace {

// Every cell of the list's columns after the name, as the view shows it.
struct Cell {
    QString Text;
    bool Whole = false;  // the text fits between the item's margins
};

QList<Cell> ShownCells(QTreeView& list)
{
    QList<Cell> cells;
    const QModelIndex root = list.rootIndex();
    const QFontMetrics fm(list.font());
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (int row = 0; row < list.model()->rowCount(root); ++row)
        for (int column = 1; column <= 3; ++column) {
            const QModelIndex index = list.model()->index(row, column, root);
            const QString text = index.data().toString();
            cells.append({text, list.visualRect(index).width() >= fm.horizontalAdvance(text) + 2 * margin});
        }
    return cells;
}

}  // namespace

class SaveDialogTest : public QObject {
    Q_OBJECT

private:
    QWidget owner;
    Services services;
    // What the "user" does in the open dialog; the dialog is then cancelled.
    std::function<void(QFileDialog&)> user;

    void Export(TSheetExport& command)
    {
        command.Image12Click({owner, ResultChart(), PatientIdentity(), LipidFieldTexts(),
                              QStringLiteral("DUPONT"), QStringLiteral("Marie"), Date()});
    }

private slots:
    void initTestCase()
    {
        services.RunSaveDialog = [this](QFileDialog& dialog) {
            QTimer::singleShot(0, &dialog, [this, &dialog] {
                if (user)
                    user(dialog);
                dialog.reject();
            });
            return dialog.exec() == QDialog::Accepted;
        };
        owner.move(60, 40);
        owner.resize(600, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
    }

    void listShowsFrenchTextsInFull()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dossier")));
        QFile pdf(folder.filePath(QStringLiteral("fiche.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        QVERIFY(pdf.write(QByteArray(38921, 'x')) == 38921);
        QVERIFY(
            pdf.setFileTime(QDateTime(QDate(2026, 12, 21), QTime(4, 8)), QFileDevice::FileModificationTime));
        pdf.close();

        TSheetExport command(owner, services, DefaultFormatSettings());
        QList<Cell> cells;
        user = [&](QFileDialog& dialog) {
            dialog.setDirectory(folder.path());
            auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(list);
            // The folder's entries arrive from a thread.
            QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
            cells = ShownCells(*list);
        };
        Export(command);
        QStringList texts;
        for (const Cell& cell : cells) {
            texts << cell.Text;
            QVERIFY2(cell.Whole, qPrintable(cell.Text));
        }
        // Folders first; a folder has no size. Then size, type and date.
        QCOMPARE(texts.size(), 6);
        QCOMPARE(texts[0], QString());
        QCOMPARE(texts[1], QStringLiteral("Dossier"));
        QCOMPARE(texts[4], QStringLiteral("Document PDF"));
        QCOMPARE(texts[3], QStringLiteral("38,01 Kio"));
        QCOMPARE(texts[5], QStringLiteral("21/12/2026 04:08"));
    }

    void placeAndColumnsAreKeptForTheRun()
    {
        TSheetExport command(owner, services, DefaultFormatSettings());
        QPoint opened;
        int typeWidth = 0;
        user = [&](QFileDialog& dialog) {
            opened = dialog.pos();
            auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(list);
            typeWidth = list->header()->sectionSize(2);
            // The user moves the dialog and widens the type column.
            dialog.move(owner.pos() + QPoint(300, 20));
            list->header()->resizeSection(2, typeWidth + 40);
        };
        Export(command);
        QCOMPARE(opened, owner.pos() + QPoint(104, 130));

        owner.move(90, 70);
        int widthSeen = 0;
        user = [&](QFileDialog& dialog) {
            opened = dialog.pos();
            widthSeen = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))->header()->sectionSize(2);
        };
        Export(command);
        QCOMPARE(opened, owner.pos() + QPoint(300, 20));
        QCOMPARE(widthSeen, typeWidth + 40);
    }

    void nothingIsLeftForTheNextRun()
    {
        {
            TSheetExport command(owner, services, DefaultFormatSettings());
            user = nullptr;
            Export(command);
        }
        // Qt's dialog would keep its history and columns in QtProject.conf.
        QCOMPARE(
            QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
    }
};

int main(int argc, char** argv)
{
    // An English machine, and a home of its own whose configuration folder
    // must stay empty.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    QDir(home.path()).mkdir(QStringLiteral(".config"));
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    SaveDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SaveDialogTest.moc"
