#include "app/SheetExport.h"

#include <functional>

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

#include "app/AnsiText.h"
#include "app/ChartPicture.h"
#include "app/Principal.h"
#include "app/widgets/FlatEdit.h"
#include "platform/Bitmap.h"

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

QString SafeFileName(QString name)
{
    for (QChar& c : name) {
        const bool refused = c.category() == QChar::Other_Control ||
                             QStringLiteral("\\/:*?\"<>|").contains(c);
        if (refused)
            c = u'-';
    }
    return name;
}

QString ProposedFileName(const QString& surname, const QString& firstName, TDateTime today,
                         const FormatSettings& fs)
{
    FormatSettings blanks = fs;
    blanks.DateSeparator = ' ';
    return SafeFileName(surname + u' ' + firstName + u'_' + FromAnsi(DateToStr(today, blanks)) +
                        QStringLiteral(".pdf"));
}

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

TJPEGImage MakeSheetChartPicture(const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
                                 const FormatSettings& fs)
{
    CopyToWorkingChart(chart1, chart2);
    imageCopy = RenderChartImage(chart2, kSheetChartSize, fs);
    const TBitmap bitmap = ToBitmap24(imageCopy);
    return CompressChartPicture(bitmap);
}

void FillSheet(TResultSheet& sheet, const ResultChart& chart1, ResultChart& chart2, QImage& imageCopy,
               const PatientIdentity& identity, const LipidFieldTexts& texts, const FormatSettings& fs)
{
    // The picture goes into the sheet's own holder; the JPEG made here is a
    // temporary, freed on leaving also on failure.
    const TJPEGImage picture = MakeSheetChartPicture(chart1, chart2, imageCopy, fs);
    sheet.SetFieldTexts(identity, texts);
    sheet.SetChartPicture(picture);
}

TSheetExport::TSheetExport(TForm1& form, Services& services)
    : SaveDialogPDF(CreateSaveDialogPDF(&form)), form_(form), services_(services)
{
    QFileDialog* dialog = SaveDialogPDF.get();
    new TShowHook(dialog, [this, dialog] { SaveDialogPDFShow(*dialog); });
}

TSheetExport::~TSheetExport() = default;

void TSheetExport::SaveDialogPDFShow(QFileDialog& dialog)
{
    dialog.move(form_.pos() + QPoint(104, 130));
}

void TSheetExport::Image12Click()
{
    form_.show();
    form_.raise();
    FillSheet(Sheet, form_.Chart(), Chart2, ImageCopy, form_.Identity(), form_.FieldTexts(), form_.Settings());

    QFileDialog& dialog = *SaveDialogPDF;
    dialog.setDirectory(SheetInitialFolder());
    dialog.selectFile(ProposedFileName(form_.EditNOM->text(), form_.EditPRENOM->text(), Date(),
                                       form_.Settings()));
    const bool chosen = services_.RunSaveDialog ? services_.RunSaveDialog(dialog) : false;
    if (!chosen)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return;
    Sheet.Write(QFile::encodeName(files.front()).toStdString());
}

TSheetExport& TForm1::SheetExport()
{
    if (!sheetExport_)
        sheetExport_ = std::make_unique<TSheetExport>(*this, services_);
    return *sheetExport_;
}
