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

// Reads `fd` from `bytes.size()` (pread, a file) or where it stands (read,
// a pipe) until `bytes` holds `limit` or the input ends; a signal ends a
// pipe's early.
void ReadUpTo(int fd, bool file, QByteArray& bytes, qsizetype limit)
{
    char buffer[65536];
    while (bytes.size() < limit) {
        const auto want = static_cast<std::size_t>(std::min<qsizetype>(sizeof buffer, limit - bytes.size()));
        const ssize_t got = file ? ::pread(fd, buffer, want, bytes.size()) : ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR && file)
            continue;
        if (got < 0 && errno != EINTR)
            RefuseLabFile(QStringLiteral("le fichier ne peut pas être lu."));
        if (got <= 0)
            return;
        bytes.append(buffer, got);
    }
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

TBatchInput ReadBatchInput(int fd)
{
    TBatchInput input;
    struct stat st {};
    const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A CSV file of panels begins with its header's names, never as a
    // laboratory file does. A pipe's start is kept for the CSV reader.
    QByteArray head;
    ReadUpTo(fd, file, head, kLabStartBytes);
    if (!LabFormatOf(head)) {
        if (!file)
            input.Head = head;
        return input;
    }
    // Only a little more than the limit is read: ReadLabBytes refuses it.
    ReadUpTo(fd, file, head, kMaxLabFileBytes + 1);
    input.Lab = ReadLabBytes(head);
    return input;
}

QByteArray FhirPathBeside(const QByteArray& pdf)
{
    const QByteArray stem = pdf.endsWith(".pdf") || pdf.endsWith(".PDF") ? pdf.chopped(4) : pdf;
    return stem + ".json";
}
