#include "app/SheetExport.h"

#include <functional>
#include <utility>

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

#include "app/sheet/SheetName.h"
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

}  // namespace

QString SheetInitialFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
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

std::unique_ptr<QFileDialog> CreateSaveDialogPDF(QWidget* owner)
{
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setObjectName(QStringLiteral("SaveDialogPDF"));
    // Qt's own dialog on every desktop, so that it can be placed and answered.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral(" Créer un document PDF"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt matches name filters without regard to case: this one lists *.pdf.
    // It also trims the filter's text; the list shows it as stored.
    const QString filter = QStringLiteral(" Fichiers Acrobat Format (*.PDF)");
    dialog->setNameFilter(filter);
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && types->count() == 1)
        types->setItemText(0, filter);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // No places bar, and a size of its own that the user does not change.
    if (auto* sidebar = dialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        sidebar->hide();
    dialog->setSizeGripEnabled(false);
    const QSize size = dialog->sizeHint().expandedTo(QSize(560, 380));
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
    dialog.move(owner_.pos() + QPoint(104, 130));
}

void TSheetExport::Image12Click(const TSheetExportInput& input)
{
    input.Owner.show();
    input.Owner.raise();
    FillSheet(Sheet, input.Chart1, Chart2, ImageCopy, input.Identity, input.Texts, fs_);

    QFileDialog& dialog = *SaveDialogPDF;
    dialog.setDirectory(SheetInitialFolder());
    dialog.selectFile(ProposedFileName(input.Surname, input.FirstName, Date(), fs_));
    const bool chosen = services_.RunSaveDialog ? services_.RunSaveDialog(dialog) : false;
    if (!chosen)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return;
    Sheet.Write(QFile::encodeName(files.front()).toStdString());
}
