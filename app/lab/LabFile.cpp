#include "app/lab/LabFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "app/lab/LabFormats.h"

TLabFile ReadLabBytes(const QByteArray& bytes)
{
    if (bytes.size() > kMaxLabFileBytes)
        RefuseLabFile(
            QStringLiteral("le fichier dépasse 16 Mo ; un fichier de résultats de laboratoire est bien "
                           "plus petit."));
    if (bytes.trimmed().isEmpty())
        RefuseLabFile(QStringLiteral("le fichier est vide."));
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
    // Opened once, and the reason of a failure taken from the system: a
    // loop of symbolic links is no missing file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            refuse(QStringLiteral("il n'existe pas."));
        if (error == ELOOP)
            refuse(QStringLiteral("ses liens symboliques renvoient l'un à l'autre sans fin."));
        if (error == EACCES || error == EPERM)
            refuse(QStringLiteral("il ne peut pas être lu (droits d'accès ?)."));
        refuse(QStringLiteral("il ne peut pas être ouvert (%1).")
                   .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(QStringLiteral("il ne peut pas être lu."));
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        refuse(QStringLiteral("c'est un dossier."));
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
