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

// Reads `fd` from `at` (pread, a file) or where it stands (read, a pipe)
// until `bytes` holds `limit` or the input ends; a signal ends it early.
void ReadUpTo(int fd, bool file, QByteArray& bytes, qsizetype limit)
{
    char buffer[65536];
    while (bytes.size() < limit) {
        const auto want = static_cast<std::size_t>(std::min<qsizetype>(sizeof buffer, limit - bytes.size()));
        const ssize_t got = file ? ::pread(fd, buffer, want, bytes.size()) : ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR && file)
            continue;
        if (got < 0 && !(errno == EINTR))
            RefuseLabFile(QStringLiteral("le fichier ne peut pas être lu."));
        if (got <= 0)
            return;
        bytes.append(buffer, got);
    }
}

}  // namespace

QString MissingValueText(TAnalyte analyte, const TLabValue& value)
{
    const QString named = QString::fromUtf8(AnalyteFacts(analyte).Named);
    return value.Absence == TLabAbsence::NotInFile
               ? named
               : QStringLiteral("%1 (%2)").arg(named, LabAbsenceText(value.Absence));
}

TLabRows LabPanelRows(const TLabFile& file)
{
    TLabRows rows;
    rows.Csv = "nom;prenom;naissance;sexe;examen";
    for (const TAnalyteFacts& facts : kAnalytes)
        rows.Csv += ';' + QByteArray(facts.Column);
    rows.Csv += '\n';
    for (const TLabPanel& p : file.Panels) {
        QByteArrayList cells{Cell(p.Family), Cell(p.Given), Cell(p.BirthDate), Cell(p.Sex),
                             Cell(p.CollectionDate)};
        QStringList missing, refusals;
        for (const TAnalyteFacts& facts : kAnalytes) {
            const TLabValue& v = p.Value(facts.Analyte);
            cells << (v.Present ? HundredthsText(v.Hundredths).toUtf8() : QByteArray());
            if (!v.Present)
                missing << MissingValueText(facts.Analyte, v);
        }
        rows.Csv += cells.join(';') + '\n';
        if (!missing.isEmpty())
            refusals << QStringLiteral("le fichier ne donne pas %1 pour ce bilan")
                            .arg(missing.join(QStringLiteral(", ")));
        if (!p.CollectionDateRefusal.isEmpty())
            refusals << QStringLiteral("date de prélèvement : %1").arg(p.CollectionDateRefusal);
        if (!p.BirthDateRefusal.isEmpty())
            refusals << QStringLiteral("date de naissance : %1").arg(p.BirthDateRefusal);
        rows.Refusals << (refusals.isEmpty() ? QString() : refusals.join(QStringLiteral(" ; ")) + u'.');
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
    const TLabFile lab = ReadLabBytes(head);
    input.Lab = LabPanelRows(lab);
    input.Warnings = lab.Warnings;
    return input;
}

QByteArray FhirPathBeside(const QByteArray& pdf)
{
    const QByteArray stem = pdf.endsWith(".pdf") || pdf.endsWith(".PDF") ? pdf.chopped(4) : pdf;
    return stem + ".json";
}
