#include "app/lab/HprimMedecinReader.h"

#include <array>

#include <QDate>
#include <QList>
#include <QString>

#include "app/lab/LabText.h"

namespace {

constexpr int kHeaderLines = 12;

const QByteArray kLab = "****LAB****";
const QByteArray kEnd = "****FIN****";
const QByteArray kEndOfFile = "****FINFICHIER****";

// The physical lines, blank ones kept (the header counts them): ended by LF
// with or without CR, or by CR alone in a file that has no LF.
QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split(text.contains('\n') ? '\n' : '\r');
    for (QByteArray& line : lines)
        while (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

QDate DateOf(const QByteArray& line)
{
    return QDate::fromString(QString::fromLatin1(line.trimmed()), QStringLiteral("dd/MM/yyyy"));
}

bool IsMarker(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.startsWith("****") || t.startsWith("RES|");
}

// Whether the 12 lines from `at` are a header: a birth date or nothing on
// its 7th line, the file's date on its 10th, and no line of the structured
// part among them.
bool IsHeaderAt(const QList<QByteArray>& lines, qsizetype at)
{
    if (at + kHeaderLines > lines.size())
        return false;
    for (qsizetype i = at; i < at + kHeaderLines; ++i)
        if (IsMarker(lines[i]))
            return false;
    const QByteArray birth = lines[at + 6].trimmed();
    return (birth.isEmpty() || DateOf(birth).isValid()) && DateOf(lines[at + 9]).isValid();
}

// A label or code that ends with "(B)", before a closing " :".
bool IsSecondUnit(QString text)
{
    while (text.endsWith(u':') || text.endsWith(u' '))
        text.chop(1);
    return text.endsWith(QLatin1String("(B)"), Qt::CaseInsensitive);
}

// A result as a RES line gives it; `SecondUnit` when its label or code
// ends with "(B)": the same result written again in another unit.
struct TResLine {
    TLabEntry Entry;
    bool SecondUnit = false;
};

}  // namespace

bool LooksLikeHprimMedecin(const QByteArray& text)
{
    const QList<QByteArray> lines = Lines(text);
    if (IsHeaderAt(lines, 0))
        return true;
    for (const QByteArray& line : lines) {
        const QByteArray t = line.trimmed();
        if (t == kLab || t == kEndOfFile)
            return true;
    }
    return false;
}

TLabFile ReadHprimMedecin(const QByteArray& text, bool utf8)
{
    // ISO-8859-1 or Windows-1252 as the notes have it, UTF-8 as the bytes
    // show (LabText.h).
    const TLabCharset charset = GuessedCharset(text, utf8);
    const auto decode = [charset](const QByteArray& bytes) { return DecodeLabText(bytes, charset); };
    const QList<QByteArray> lines = Lines(text);
    if (!IsHeaderAt(lines, 0))
        RefuseLabFile(QStringLiteral(
            "ligne 1 : ce fichier HPRIM Médecin ne commence pas par son en-tête de 12 lignes (la date de "
            "naissance en ligne 7, la date du fichier en ligne 10, au format JJ/MM/AAAA)."));

    TLabCollector collector;
    TLabSubject subject;
    QList<TResLine> report;
    bool structured = false;
    // A result given twice, in the laboratory's unit and again in a second
    // one (a "(B)" line), is one result: the second is used only when the
    // report has no other line for that value, so that a conversion 0,01
    // away is never taken for a second value.
    const auto finishReport = [&] {
        std::array<bool, kAnalyteCount> plain{};
        for (const TResLine& r : report)
            if (const std::optional<TAnalyte> a = LabAnalyteOf(r.Entry); a && !r.SecondUnit)
                plain[static_cast<int>(*a)] = true;
        for (const TResLine& r : report) {
            const std::optional<TAnalyte> a = LabAnalyteOf(r.Entry);
            if (!r.SecondUnit || !a || !plain[static_cast<int>(*a)])
                collector.Add(subject, r.Entry);
        }
        report.clear();
    };
    const auto startReport = [&](qsizetype at) {
        const auto line = [&](int n) { return decode(lines[at + n - 1]).trimmed(); };
        subject = {};
        subject.Key = line(1);
        // The laboratory's code for the patient, the sender's code and name
        // as its authority.
        if (!subject.Key.isEmpty())
            subject.Identifiers = {LabIdentifier(subject.Key, QString(), line(11))};
        subject.Family = line(2);
        subject.Given = line(3);
        subject.BirthDate = LabDate(line(7));
        subject.CollectionDate = LabDate(line(10));
    };

    startReport(0);
    bool inLab = false;
    for (qsizetype i = kHeaderLines; i < lines.size(); ++i) {
        const QByteArray t = lines[i].trimmed();
        if (t == kEndOfFile)
            break;
        if (t == kLab) {
            inLab = structured = true;
        } else if (t == kEnd) {
            inLab = false;
            // The next report begins right after, with its own header.
            if (IsHeaderAt(lines, i + 1)) {
                finishReport();
                startReport(i + 1);
                i += kHeaderLines;
            }
        } else if (inLab && t.startsWith("RES|")) {
            const QList<QByteArray> fields = lines[i].split('|');
            const auto field = [&](int n) {
                return n - 1 < fields.size() ? decode(fields[n - 1]).trimmed() : QString();
            };
            TResLine r;
            r.Entry.Where = QStringLiteral("ligne %1").arg(i + 1);
            r.Entry.Labels = {field(2), field(3)};
            r.Entry.Value = field(5);
            r.Entry.Units = {field(6)};
            // Only the second unit's value, when the first is not given.
            if (r.Entry.Value.isEmpty() && !field(11).isEmpty()) {
                r.Entry.Value = field(11);
                r.Entry.Units = {field(12)};
            }
            r.Entry.Status = field(10);
            r.SecondUnit = IsSecondUnit(field(2)) || IsSecondUnit(field(3));
            report.append(r);
        }
    }
    if (!structured)
        RefuseLabFile(QStringLiteral(
            "ce fichier HPRIM Médecin ne contient que le compte rendu en texte, sans partie structurée "
            "(****LAB****) : ses résultats ne peuvent pas être lus ; saisissez les valeurs."));
    finishReport();
    return collector.Finish();
}
