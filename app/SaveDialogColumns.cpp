#include "app/SaveDialogColumns.h"

#include <algorithm>

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSettings>
#include <QStyle>
#include <QTreeView>

namespace {

// The columns of Qt's file list.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

const QLocale& French()
{
    static const QLocale french(QLocale::French, QLocale::France);
    return french;
}

// What the list names a folder and a PDF file; Qt's own names follow the
// machine's locale (and Qt has no French one for a folder).
QString FolderType()
{
    return QStringLiteral("Dossier");
}
QString PdfType()
{
    return QStringLiteral("Document PDF");
}

// Qt formats the size and the date with the machine's locale and names the
// types in it; the dialog shows them in French, as its headers and the rest
// of the program do.
class TFrenchFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < kSizeColumn || index.column() > kDateColumn)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            return files->isDir(source) ? QString() : French().formattedDataSize(files->size(source));
        case kTypeColumn:
            if (files->isDir(source))
                return FolderType();
            if (files->fileInfo(source).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
                return PdfType();
            return QIdentityProxyModel::data(index, role);
        default:
            return French().toString(files->lastModified(source), QLocale::ShortFormat);
        }
    }
};

}  // namespace

void ShowFileColumnsInFrench(QFileDialog& dialog)
{
    dialog.setProxyModel(new TFrenchFileColumns(&dialog));
}

int SizeFileColumns(QTreeView& list)
{
    QHeaderView* header = list.header();
    const QFontMetrics fm(list.font());
    // As the list's style draws an item: a margin on each side of the text.
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1) + 8;
    const auto widest = [&fm](const QStringList& texts) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, fm.horizontalAdvance(text));
        return width;
    };
    const int longest[] = {
        widest({French().formattedDataSize(1023 * 1024 + 1013),
                French().formattedDataSize(1000 * 1024 * 1024 - 1), French().formattedDataSize(1023)}),
        // The list shows only folders and PDF files.
        widest({FolderType(), PdfType()}),
        widest({French().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), QLocale::ShortFormat)}),
    };
    int total = 0;
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        int width = header->sectionSizeHint(column);
        if (column <= kDateColumn)
            width = std::max(width, longest[column - 1] + margins);
        header->resizeSection(column, width);
        total += width;
    }
    return total;
}

void KeepNoDialogSettings()
{
    // "/dev/null" is no folder: nothing can be read or made under it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}
