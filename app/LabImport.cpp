#include "app/LabImport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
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
#include "app/widgets/Accessible.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/MaskDateEdit.h"
#include "app/widgets/StatusLine.h"
#include "platform/DateTime.h"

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
    if (auto* list = qobject_cast<QComboBox*>(field))
        return list->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    return {};
}

// The local files a drag carries.
QStringList DraggedFiles(const QMimeData* data)
{
    QStringList files;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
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
    // A row is current from the start, so Ok without a click gives 0 and not the -1 that means no
    // choice.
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
    notice_ = FieldOf<TStatusLine>(form, "StatusLine1");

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
    connect(FieldOf<TDropDownList>(form, "EditSEXE"), &QComboBox::currentIndexChanged, this,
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
    return notice_->Lasting();
}

void TLabImport::Refresh()
{
    if (kept_.isEmpty()) {
        notice_->SetLasting(QString());
        return;
    }
    QStringList shown;
    for (const TKept& k : kept_)
        shown << QStringLiteral("%1 (%2)").arg(k.Caption, k.Why);
    notice_->SetLasting(QStringLiteral("Pas dans le fichier : %1").arg(shown.join(QStringLiteral(", "))));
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
    const QFileInfo info(path);
    if (info.isFile() && info.size() == 0)
        throw ETextRefused(
            QStringLiteral("Le fichier %1 est un fichier vide : il ne contient aucun résultat.")
                .arg(QDir::toNativeSeparators(path)));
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
    Show(panel, info.fileName());
    // What was read on a guess (a character set the file misstates): the
    // names and values shown are to be checked.
    if (!file.Warnings.isEmpty() && services_.ShowMessage)
        services_.ShowMessage(&form_, QStringLiteral("VALORIX 3.0"),
                              QStringLiteral("Fichier %1 :\n%2\nVérifiez les noms et les valeurs affichés.")
                                  .arg(info.fileName(), file.Warnings.join(u'\n')));
}

void TLabImport::Show(const TLabPanel& panel, const QString& fileName)
{
    // Without CT, HDL or TG there is nothing to calculate, and a value left
    // from the patient before must never stand for this one's: the panel is
    // refused before anything changes.
    QStringList missing;
    for (const TAnalyteFacts& facts : kAnalytes)
        if (facts.Analyte != TAnalyte::ApoB && !panel.Value(facts.Analyte).Present)
            missing << QString::fromUtf8(facts.Noun) +
                           (panel.Value(facts.Analyte).Absence == TLabAbsence::NotInFile
                                ? QString()
                                : QStringLiteral(" (%1)").arg(
                                      LabAbsenceText(panel.Value(facts.Analyte).Absence)));
    if (!missing.isEmpty())
        throw ETextRefused(
            QStringLiteral("Ce bilan ne peut pas être calculé : le fichier ne donne pas de valeur pour : %1.")
                .arg(missing.join(QStringLiteral(", "))));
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
    // The risk category chosen for the patient before is not this one's.
    if (auto* risk = FieldOf<TDropDownList>(form_, "EditRISQUE"))
        risk->SetItemIndex(0);
    // Without a collection date the examination is today's, as for a panel
    // typed in; an ApoB the file lacks is one not measured.
    auto* exam = FieldOf<QLineEdit>(form_, "EditEXAMEN");
    if (!panel.CollectionDate.isEmpty()) {
        exam->setText(panel.CollectionDate);
        SetToolTipAndDescription(
            *exam, fileName.isEmpty()
                       ? QStringLiteral("Date du prélèvement, lue dans le fichier de laboratoire")
                       : QStringLiteral("Date du prélèvement, lue dans le fichier %1").arg(fileName));
    } else {
        exam->setText(FromAnsi(DateToStr(Date(), fs_)));
        kept_.append({exam, QStringLiteral("Date de l'examen"), QStringLiteral("date du jour"), {}});
    }
    // Some formats never give it (HPRIM Médecin): the line says it is to
    // be chosen.
    if (panel.Sex.isEmpty())
        kept_.append({sex, QStringLiteral("Sexe"), QStringLiteral("non renseigné"), {}});
    const QChar separator = QChar::fromLatin1(fs_.DecimalSeparator);
    for (const TAnalyteFacts& facts : kAnalytes) {
        auto* field = FieldOf<TFloatSpinEdit>(form_, FieldName(facts));
        const TLabValue& value = panel.Value(facts.Analyte);
        field->SetText(value.Present ? HundredthsText(value.Hundredths, separator) : QString());
        // An ApoB the file lacks is not measured; one to come or cancelled
        // says so.
        if (!value.Present)
            kept_.append({field,
                          QString::fromUtf8(facts.Caption),
                          value.Absence == TLabAbsence::NotInFile ? QStringLiteral("non dosée")
                                                                  : LabAbsenceText(value.Absence),
                          {}});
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
        const QStringList paths = DraggedFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type != QEvent::Drop)
            return true;
        if (paths.size() > 1)
            throw ETextRefused(QStringLiteral("Un seul fichier de laboratoire peut être ouvert à la fois : "
                                              "%1 fichiers ont été déposés, aucun n'a été ouvert.")
                                   .arg(paths.size()));
        Open(paths.front());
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
    // Entries only leave here: once a kept HDL is changed from 0,50 to 0,60, typing 0,50 again
    // does not bring its caption back.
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
    // Arguments of program, "--", "a.hl7", "b.hl7" give a.hl7; names after the first are ignored.
    const QString path = files[0];
    // With import as the context, the call is dropped if that object is gone by then.
    QTimer::singleShot(0, import, [import, path] { import->Open(path); });
}
