#include "app/cli/SheetLabRows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/lab/LabFile.h"
#include "app/lab/LabFormats.h"

namespace {

// A CSV cell: quoted when it holds the separator, a quote or a line end.
QByteArray Cell(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

}  // namespace

QByteArray LabPanelRows(const TLabFile& file)
{
    QByteArray rows = "nom;prenom;naissance;sexe;examen;ct;hdl;tg;apob\n";
    for (const TLabPanel& p : file.Panels) {
        QByteArrayList cells{Cell(p.Family), Cell(p.Given), Cell(p.BirthDate), Cell(p.Sex),
                             Cell(p.CollectionDate)};
        // A value the file lacks is refused for its row, the message
        // quoting this text; an ApoB it lacks is an empty cell, one not
        // measured.
        for (const TLabValue& v : p.Values)
            cells << (v.Present                        ? HundredthsText(v.Hundredths).toUtf8()
                      : &v == &p.Value(TAnalyte::ApoB) ? QByteArray()
                                                       : QByteArray("(absent du fichier)"));
        rows += cells.join(';') + '\n';
    }
    return rows;
}

std::optional<TLabFile> LabInputFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // A CSV file of panels begins with its header's names, never as a
    // laboratory file does.
    QByteArray head(kLabStartBytes, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, head.data(), static_cast<std::size_t>(head.size()), 0);
    head.truncate(n > 0 ? n : 0);
    if (!LabFormatOf(head))
        return std::nullopt;
    QByteArray bytes;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            RefuseLabFile(QStringLiteral("le fichier ne peut pas être lu."));
        if (got == 0 || bytes.size() > kMaxLabFileBytes)
            break;
        bytes.append(buffer, got);
        at += got;
    }
    return ReadLabBytes(bytes);
}

QByteArray FhirPathBeside(const QByteArray& pdf)
{
    const QByteArray stem = pdf.endsWith(".pdf") || pdf.endsWith(".PDF") ? pdf.chopped(4) : pdf;
    return stem + ".json";
}
