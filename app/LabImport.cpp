#include "app/LabImport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "app/SaveDialogColumns.h"
#include "app/lab/LabFile.h"
#include "app/lab/LabFormats.h"
#include "app/sheet/AnsiText.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/MaskDateEdit.h"

namespace {

// The field of a measured value: "Edit" and its key.
QString FieldName(const TAnalyteFacts& facts)
{
    return QStringLiteral("Edit") + QLatin1String(facts.Key);
}

template <class Part>
Part* FieldOf(const QWidget& form, const QString& name)
{
    return form.findChild<Part*>(name);
}
template <class Part>
Part* FieldOf(const QWidget& form, const char* name)
{
    return FieldOf<Part>(form, QLatin1String(name));
}

QString TextOf(QWidget* field)
{
    if (auto* spin = qobject_cast<TFloatSpinEdit*>(field))
        return spin->Text();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    return {};
}

// The local file a drag carries, if it carries exactly one.
QString DraggedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
        return {};
    return data->urls()[0].toLocalFile();
}

int ChooseInList(QWidget* owner, const QStringList& captions)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Choisir un bilan"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("Ce fichier contient plusieurs bilans ; lequel ouvrir ?"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ListBilans"));
    list->addItems(captions);
    list->setCurrentRow(0);
    list->setMinimumWidth(420);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ouvrir"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

}  // namespace

TLabImport::TLabImport(QWidget& form, std::function<void()> calculate, Services& services,
                       const FormatSettings& fs)
    : QObject(&form), form_(form), calculate_(std::move(calculate)), services_(services), fs_(fs)
{
    setObjectName(QStringLiteral("LabImport"));
    ChoosePanel = [this](const QStringList& captions) { return ChooseInList(&form_, captions); };
    // Under the derived fields, above the credit line.
    notice_ = new QLabel(&form);
    notice_->setObjectName(QStringLiteral("LabelLabFile"));
    notice_->setGeometry(26, 449, 300, 16);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    notice_->setFont(font);
    notice_->setStyleSheet(QStringLiteral("color: #ffffe8;"));
    notice_->hide();

    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &form);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, &TLabImport::OpenDialog);
    // A file dropped on any part of the window, fields included: the
    // fields would otherwise take its name as text.
    form.setAcceptDrops(true);
    QCoreApplication::instance()->installEventFilter(this);

    for (const char* name : {"EditNOM", "EditEXAMEN"})
        connect(FieldOf<QLineEdit>(form, name), &QLineEdit::textChanged, this, &TLabImport::FieldsChanged);
    for (const TAnalyteFacts& facts : kAnalytes)
        connect(FieldOf<TFloatSpinEdit>(form, FieldName(facts))->Editor(), &QLineEdit::textChanged, this,
                &TLabImport::FieldsChanged);
}

QStringList TLabImport::NotFromFile() const
{
    QStringList captions;
    for (const TKept& k : kept_)
        captions << k.Caption;
    return captions;
}

QString TLabImport::Notice() const
{
    return notice_->isVisible() ? notice_->text() : QString();
}

void TLabImport::Refresh()
{
    if (kept_.isEmpty()) {
        notice_->hide();
        return;
    }
    notice_->setText(QStringLiteral("Pas dans le fichier, valeur gardée : %1")
                         .arg(NotFromFile().join(QStringLiteral(", "))));
    notice_->show();
}

void TLabImport::OpenDialog()
{
    // As the export's dialog: nothing kept for the next run (the folders of
    // the patients' files), sizes and dates the French way.
    KeepNoDialogSettings();
    QFileDialog dialog(&form_, QStringLiteral("Ouvrir un fichier de laboratoire"));
    ShowFileColumnsInFrench(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Résultats de laboratoire (%1)").arg(LabOpenPatterns().join(u' ')),
                           QStringLiteral("Tous les fichiers (*)")});
    if (!services_.RunSaveDialog || !services_.RunSaveDialog(dialog) || dialog.selectedFiles().isEmpty())
        return;
    Open(dialog.selectedFiles().value(0));
}

void TLabImport::Open(const QString& path)
{
    TLabFile file;
    try {
        file = ReadLabFile(path);
    } catch (const ELabFileError& e) {
        // The error box shows a sentence: its first letter in capitals.
        QString message = e.Text();
        if (!message.isEmpty())
            message[0] = message[0].toUpper();
        throw ETextRefused(message);
    }
    int chosen = 0;
    if (file.Panels.size() > 1) {
        QStringList captions;
        for (const TLabPanel& p : file.Panels)
            captions << p.Caption();
        chosen = ChoosePanel ? ChoosePanel(captions) : -1;
        if (chosen < 0 || chosen >= file.Panels.size())
            return;
    }
    // A date of the file that is no day refuses the panel: no other date
    // takes its place.
    const TLabPanel& panel = file.Panels[chosen];
    for (const auto& [what, refusal] : {std::pair{"Date de prélèvement", &panel.CollectionDateRefusal},
                                        std::pair{"Date de naissance", &panel.BirthDateRefusal}})
        if (!refusal->isEmpty())
            throw ETextRefused(QStringLiteral("%1 du fichier : %2 ; la fiche demande une date complète.")
                                   .arg(QString::fromUtf8(what), *refusal));
    Show(panel);
}

void TLabImport::Show(const TLabPanel& panel)
{
    applying_ = true;
    const auto done = qScopeGuard([this] { applying_ = false; });
    kept_.clear();
    auto* surname = FieldOf<QLineEdit>(form_, "EditNOM");
    surname_ = panel.Family.toUpper();
    surname->setText(surname_);
    FieldOf<QLineEdit>(form_, "EditPRENOM")->setText(panel.Given);
    // The identity is the file's, also where it says nothing: a birth date
    // or sex left from the patient before would be taken for this one's.
    FieldOf<QLineEdit>(form_, "EditNAISSANCE")->setText(panel.BirthDate);
    auto* sex = FieldOf<TDropDownList>(form_, "EditSEXE");
    sex->SetItemIndex(sex->findText(panel.Sex));
    auto* exam = FieldOf<QLineEdit>(form_, "EditEXAMEN");
    if (!panel.CollectionDate.isEmpty())
        exam->setText(panel.CollectionDate);
    else
        kept_.append({exam, QStringLiteral("Date de l'examen"), exam->text()});
    const QChar separator = QChar::fromLatin1(fs_.DecimalSeparator);
    for (const TAnalyteFacts& facts : kAnalytes) {
        auto* field = FieldOf<TFloatSpinEdit>(form_, FieldName(facts));
        const TLabValue& value = panel.Value(facts.Analyte);
        if (value.Present)
            field->SetText(HundredthsText(value.Hundredths, separator));
        else
            kept_.append({field,
                          QString::fromUtf8(facts.Caption) +
                              (value.Absence == TLabAbsence::NotInFile
                                   ? QString()
                                   : QStringLiteral(" (%1)").arg(LabAbsenceText(value.Absence))),
                          field->Text()});
    }
    Refresh();
    calculate_();
    // The calculation may write the kept texts anew: they count as the file
    // left them from here on.
    for (TKept& k : kept_)
        k.Text = TextOf(k.Field);
}

bool TLabImport::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &form_)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DraggedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop)
            Open(path);
        return true;
    }
    return false;
}

void TLabImport::FieldsChanged()
{
    if (applying_ || kept_.isEmpty())
        return;
    // Another surname is another patient, whose fields the file never gave;
    // a kept field whose text changed is no longer one the file left.
    const auto* surname = FieldOf<QLineEdit>(form_, "EditNOM");
    if (surname->text() != surname_)
        kept_.clear();
    kept_.removeIf([](const TKept& k) { return TextOf(k.Field) != k.Text; });
    Refresh();
}

void OpenStartFile(QWidget& form, const QStringList& arguments)
{
    // After the program's name; "--" ends the options and is no file.
    QStringList files = arguments.mid(1);
    if (!files.isEmpty() && files[0] == QLatin1String("--"))
        files.removeFirst();
    auto* import = form.findChild<TLabImport*>(QStringLiteral("LabImport"));
    if (files.isEmpty() || !import)
        return;
    const QString path = files[0];
    QTimer::singleShot(0, import, [import, path] { import->Open(path); });
}
