#include "app/SheetExport.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include "app/SaveDialogColumns.h"
#include "app/sheet/SheetName.h"
#include "app/sheet/SheetText.h"
#include "platform/DateTime.h"

namespace {

// Runs a handler when the watched widget is about to show: after Qt has
// placed a dialog over its parent, before its window appears.
class TShowHook : public QObject {
public:
    TShowHook(QWidget* watched, std::function<void()> onShow) : QObject(watched), onShow_(std::move(onShow))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && onShow_)
            onShow_();
        return false;
    }

private:
    std::function<void()> onShow_;
};

// The name column's share of the dialog's width.
constexpr int kNameWidth = 230;

}  // namespace

QString SheetInitialFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        const QDir folder(documents);
        if (folder.exists(QStringLiteral("Valorix")) &&
            QFileInfo(folder.filePath(QStringLiteral("Valorix"))).isDir())
            return folder.filePath(QStringLiteral("Valorix"));
        if (folder.exists())
            return documents;
    }
    return QDir::homePath();
}

QString SheetFileType()
{
    return QStringLiteral(" Fichiers Acrobat Format (*.PDF)");
}

QString AccessibleSheetFileType()
{
    return QStringLiteral(" PDF/A accessible (*.PDF)");
}

std::unique_ptr<QFileDialog> CreateSaveDialogPDF(QWidget* owner)
{
    KeepNoDialogSettings();
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setObjectName(QStringLiteral("SaveDialogPDF"));
    // Qt's own dialog on every desktop, so that it can be placed and answered.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral(" Créer un document PDF"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt matches name filters without regard to case: both list *.pdf.
    // It also trims the filters' texts; the list shows them as stored.
    const QStringList filters = {SheetFileType(), AccessibleSheetFileType()};
    dialog->setNameFilters(filters);
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types && types->count() == filters.size()) {
        for (int i = 0; i < filters.size(); ++i)
            types->setItemText(i, filters[i]);
        // Choosing a type makes Qt give the typed name the type's extension
        // as written, ".PDF"; the name keeps the ".pdf" the dialog proposes.
        QObject::connect(types, &QComboBox::activated, dialog.get(),
                         [edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))] {
                             if (edit && edit->text().endsWith(QLatin1String(".PDF")))
                                 edit->setText(edit->text().chopped(4) + QStringLiteral(".pdf"));
                         });
    }
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    ShowFileColumnsInFrench(*dialog);
    // No places bar, and a size of its own that the user does not change.
    if (auto* sidebar = dialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        sidebar->hide();
    dialog->setSizeGripEnabled(false);
    QSize size = dialog->sizeHint().expandedTo(QSize(560, 380));
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // The list's frame, its scroll bar and the dialog's margins around it.
        const int around =
            2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 40;
        size.setWidth(std::max(size.width(), SizeFileColumns(*list) + kNameWidth + around));
    }
    dialog->setFixedSize(size);
    return dialog;
}

TSheetExport::TSheetExport(QWidget& owner, Services& services, const FormatSettings& fs)
    : SaveDialogPDF(CreateSaveDialogPDF(&owner)), owner_(owner), services_(services), fs_(fs)
{
    QFileDialog* dialog = SaveDialogPDF.get();
    new TShowHook(dialog, [this, dialog] { SaveDialogPDFShow(*dialog); });
}

TSheetExport::~TSheetExport() = default;

void TSheetExport::SaveDialogPDFShow(QFileDialog& dialog)
{
    // A window's position is that of its frame. But from the moment the
    // dialog's window exists until the window manager has framed it once,
    // Qt does not know the frame, and a move then places the inner window.
    // The command therefore places the dialog also before it opens, while
    // a move still names the frame's place; this handler then finds it
    // there the first time, and moves the frame the later times.
    const QPoint at = owner_.pos() + offset_;
    if (dialog.pos() != at)
        dialog.move(at);
}

QString TSheetExport::DialogFolder() const
{
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir())
        return lastFolder_;
    return SheetInitialFolder();
}

QString TSheetExport::Image12Click(const TSheetExportInput& input)
{
    input.Owner.show();
    input.Owner.raise();
    // A name the sheet cannot print is refused before anything is asked.
    CheckSheetText(QStringLiteral("Nom"), input.Surname);
    CheckSheetText(QStringLiteral("Prénom"), input.FirstName);
    FillSheet(Sheet, input.Chart1, Chart2, ImageCopy, input.Identity, input.Texts, fs_);

    QFileDialog& dialog = *SaveDialogPDF;
    dialog.setDirectory(DialogFolder());
    dialog.selectFile(ProposedFileName(input.Surname, input.FirstName, input.ExamDate, fs_, 1, nbAlways));
    if (!dialog.isVisible())
        SaveDialogPDFShow(dialog);
    const bool chosen = services_.RunSaveDialog ? services_.RunSaveDialog(dialog) : false;
    // Where the user left it opens it next time; its column widths stay as
    // they are, the dialog being the same one for the whole run.
    offset_ = dialog.pos() - owner_.pos();
    if (!chosen)
        return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return {};
    // The archival type writes the tagged PDF/A sheet; the chosen type
    // stays chosen for the next export of the run, as the folder does.
    Sheet.SetArchival(dialog.selectedNameFilter().trimmed() == AccessibleSheetFileType().trimmed());
    Sheet.Write(QFile::encodeName(files.front()).toStdString());
    lastFolder_ = QFileInfo(files.front()).absolutePath();
    return files.front();
}
