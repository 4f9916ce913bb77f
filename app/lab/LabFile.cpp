#include "app/lab/LabFile.h"

#include <QFile>
#include <QFileInfo>

#include "app/lab/FhirReader.h"
#include "app/lab/Hl7Reader.h"
#include "app/lab/HprimReader.h"
#include "platform/Cp1252.h"

TLabFile ReadLabBytes(const QByteArray& bytes)
{
    if (bytes.size() > kMaxLabFileBytes)
        RefuseLabFile(
            QStringLiteral("le fichier dépasse 16 Mo ; un fichier de résultats de laboratoire est bien "
                           "plus petit."));
    QByteArray text = bytes;
    const bool mark = text.startsWith("\xEF\xBB\xBF");
    if (mark)
        text.remove(0, 3);
    qsizetype start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' || text[start] == '\n'))
        ++start;
    text.remove(0, start);
    if (LooksLikeFhir(text))
        return ReadFhir(text);
    if (LooksLikeHl7(text))
        return ReadHl7(text);
    if (LooksLikeHprim(text))
        return ReadHprim(text, mark);
    RefuseLabFile(
        QStringLiteral("ce fichier n'est ni une ressource FHIR R4 (JSON), ni un message HL7 v2, ni un "
                       "fichier HPRIM Santé."));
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
