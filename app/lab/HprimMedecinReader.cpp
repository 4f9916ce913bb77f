#include "app/lab/HprimMedecinReader.h"

#include <array>
#include <optional>

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include "app/lab/LabText.h"

namespace {

constexpr int kHeaderLines = 12;

const QByteArray kLab = "****LAB****";
const QByteArray kEnd = "****FIN****";
const QByteArray kEndOfFile = "****FINFICHIER****";

// The physical lines one after the other, blank ones kept (the header
// counts them): ended by LF with or without CR, or by CR alone in a file
// that has no LF. A line is a view into the text, so that memory follows
// what the reader keeps, not the number of lines; a copy of the cursor reads
// ahead without moving it.
class TLines {
public:
    explicit TLines(const QByteArray& text) : text_(&text), separator_(text.contains('\n') ? '\n' : '\r') {}
    // The next line, without its end; false after the last.
    bool Next(QByteArrayView& line)
    {
        if (at_ > text_->size())
            return false;
        qsizetype end = text_->indexOf(separator_, at_);
        if (end < 0)
            end = text_->size();
        qsizetype stop = end;
        while (stop > at_ && text_->at(stop - 1) == '\r')
            --stop;
        line = QByteArrayView(text_->constData() + at_, stop - at_);
        at_ = end + 1;
        ++number_;
        return true;
    }
    // The number of the line Next gave last (1 for the first).
    int Number() const { return number_; }

private:
    const QByteArray* text_;  // not owned
    char separator_;
    qsizetype at_ = 0;
    int number_ = 0;
};

QDate DateOf(QByteArrayView line)
{
    return QDate::fromString(QString::fromLatin1(line.trimmed()), QStringLiteral("dd/MM/yyyy"));
}

bool IsMarker(QByteArrayView line)
{
    const QByteArrayView t = line.trimmed();
    return t.startsWith("****") || t.startsWith("RES|");
}

// The 12 lines a header is made of, read from `lines`; empty when fewer
// are left, or when they are no header: a birth date or nothing on the 7th,
// the file's date on the 10th, and no line of the structured part among
// them.
std::optional<std::array<QByteArrayView, kHeaderLines>> HeaderAt(TLines& lines)
{
    std::array<QByteArrayView, kHeaderLines> header;
    for (QByteArrayView& line : header)
        if (!lines.Next(line) || IsMarker(line))
            return std::nullopt;
    const QByteArrayView birth = header[6].trimmed();
    if ((birth.isEmpty() || DateOf(birth).isValid()) && DateOf(header[9]).isValid())
        return header;
    return std::nullopt;
}

// Whether a header begins where `lines` stands, without moving it.
bool IsHeaderAt(TLines lines)
{
    return HeaderAt(lines).has_value();
}

// Moves `lines` to the header: where it stands, its first line possibly
// blank (a patient without a code), or after the blank lines some files
// begin with. False when neither is a header.
bool FindHeader(TLines& lines)
{
    if (IsHeaderAt(lines))
        return true;
    for (TLines probe = lines;;) {
        const TLines before = probe;
        QByteArrayView line;
        if (!probe.Next(line))
            return false;
        if (!line.trimmed().isEmpty()) {
            lines = before;
            return IsHeaderAt(lines);
        }
    }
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
    TLines lines(text);
    if (FindHeader(lines))
        return true;
    QByteArrayView line;
    while (lines.Next(line)) {
        const QByteArrayView t = line.trimmed();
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
    const auto decode = [charset](QByteArrayView bytes) { return DecodeLabText(bytes, charset); };
    TLines lines(text);
    if (!FindHeader(lines))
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
    // Reads the header where `lines` stands (IsHeaderAt said there is one).
    const auto startReport = [&] {
        const auto header = HeaderAt(lines);
        const auto line = [&](int n) { return decode((*header)[n - 1]).trimmed(); };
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
        KeyUnnamedSubject(subject, QStringLiteral("ligne %1").arg(lines.Number() - kHeaderLines + 1));
    };

    startReport();
    bool inLab = false;
    QByteArrayView physical;
    while (lines.Next(physical)) {
        const QByteArrayView t = physical.trimmed();
        if (t == kEndOfFile)
            break;
        if (t == kLab) {
            inLab = structured = true;
        } else if (t == kEnd) {
            inLab = false;
            // The next report begins right after, with its own header.
            if (IsHeaderAt(lines)) {
                finishReport();
                startReport();
            }
        } else if (inLab && t.startsWith("RES|")) {
            const QList<QByteArray> fields = physical.toByteArray().split('|');
            const auto field = [&](int n) {
                return n - 1 < fields.size() ? decode(fields[n - 1]).trimmed() : QString();
            };
            TResLine r;
            r.Entry.Where = QStringLiteral("ligne %1").arg(lines.Number());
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
