#include "app/lab/LabFile.h"

#include <QFile>
#include <QFileInfo>

#include "app/lab/LabFormats.h"

TLabFile ReadLabBytes(const QByteArray& bytes)
{
    if (bytes.size() > kMaxLabFileBytes)
        RefuseLabFile(
            QStringLiteral("le fichier dépasse 16 Mo ; un fichier de résultats de laboratoire est bien "
                           "plus petit."));
    const TLabFormat* format = LabFormatOf(bytes);
    if (!format)
        RefuseLabFile(NoLabFormatText());
    return ReadLabAs(*format, bytes);
}

TLabFile ReadLabFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const auto refuse = [&](const QString& why) {
        RefuseLabFile(QStringLiteral("fichier de laboratoire « %1 » : %2").arg(name, why));
    };
    QFile file(path);
    if (!QFileInfo::exists(path))
        refuse(QStringLiteral("il n'existe pas."));
    if (QFileInfo(path).isDir())
        refuse(QStringLiteral("c'est un dossier."));
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("il ne peut pas être lu (droits d'accès ?)."));
    // Only a little more than the limit is read, whatever the file's size:
    // a device or a growing file says nothing true about its size.
    const QByteArray bytes = file.read(kMaxLabFileBytes + 1);
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        refuse(QStringLiteral("il ne peut pas être lu."));
    try {
        return ReadLabBytes(bytes);
    } catch (const ELabFileError& e) {
        refuse(e.Text());
    }
    return {};
}
