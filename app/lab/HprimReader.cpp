#include "app/lab/HprimReader.h"

#include "app/lab/LabText.h"

namespace {

// Field n of a record, counting the record type as field 1.
QByteArray Field(const QList<QByteArray>& parts, int n)
{
    return n - 1 < parts.size() ? parts[n - 1] : QByteArray();
}

// The records with their continuations (A records) joined first: the cut
// may fall inside a field. One record ahead is read, no more.
class TJoinedRecords {
public:
    TJoinedRecords(const QByteArray& text, char field) : records_(text), field_(field)
    {
        more_ = records_.Next(next_);
    }
    bool Next(TLabRecord& record)
    {
        if (!more_)
            return false;
        record = std::move(next_);
        while ((more_ = records_.Next(next_)) && next_.Bytes.size() >= 2 && next_.Bytes[0] == 'A' &&
               next_.Bytes[1] == field_)
            record.Bytes += QByteArrayView(next_.Bytes).sliced(2);
        return true;
    }

private:
    TLabRecords records_;
    char field_;
    TLabRecord next_;
    bool more_ = false;
};

}  // namespace

bool LooksLikeHprim(const QByteArray& text)
{
    return text.size() > 5 && text[0] == 'H' && !QChar::fromLatin1(text[1]).isLetterOrNumber() &&
           !QChar::fromLatin1(text[1]).isSpace();
}

TLabFile ReadHprim(const QByteArray& text, bool utf8Mark)
{
    if (!LooksLikeHprim(text))
        RefuseLabFile(QStringLiteral("ligne 1 : ce fichier HPRIM ne commence pas par son en-tête H."));
    TLabDelimiters d;
    d.Field = text[1];
    TJoinedRecords records(text, d.Field);
    TLabRecord header;
    records.Next(header);
    const QByteArray& h = header.Bytes;
    const QByteArray encoding = h.mid(2).split(d.Field).value(0);
    if (encoding.size() < 3)
        RefuseLabFile(QStringLiteral("ligne 1 : les délimiteurs de l'en-tête H sont incomplets."));
    // HPRIM gives the component separator first and the repetition second,
    // the other way round from HL7.
    d.Component = encoding[0];
    d.Repetition = encoding[1];
    d.Escape = encoding[2];
    d.SubComponent = encoding.size() > 3 ? encoding[3] : '&';
    CheckDelimiters(d, QStringLiteral("ligne 1"));
    // ISO-8859-1 when the header says so (read through Windows-1252, its
    // superset for printable text); otherwise as the bytes show, so that
    // UTF-8 declared over bytes that are not is read as they are written.
    const QByteArray upper = h.toUpper();
    const TLabCharset guessed = GuessedCharset(text, utf8Mark);
    const bool utf8 = upper.contains("UTF-8") || upper.contains("UTF8");
    const TLabCharset charset = !utf8 && upper.contains("8859") ? TLabCharset::Windows1252 : guessed;

    TLabCollector collector;
    TLabSubject subject;
    QString requestDate;
    for (TLabRecord record = header; !record.Bytes.isEmpty(); record = {}, records.Next(record)) {
        const QList<QByteArray> parts = record.Bytes.split(d.Field);
        const QByteArray type = parts[0].trimmed();
        const auto item = [&](int n, int comp, int rep = 0) {
            return Component(Field(parts, n), rep, comp, d, charset).trimmed();
        };
        if (type == "P") {
            subject = {};
            subject.Key = item(3, 0);
            subject.Family = item(6, 0);
            subject.Given = item(6, 1);
            subject.BirthDate = LabDate(item(8, 0));
            subject.Sex = LabSex(item(9, 0));
            KeyUnnamedSubject(subject, QStringLiteral("ligne %1").arg(record.Line));
            requestDate.clear();
        } else if (type == "OBR") {
            requestDate = item(8, 0);
        } else if (type == "OBX") {
            TLabEntry entry;
            entry.Where = QStringLiteral("ligne %1").arg(record.Line);
            entry.Status = item(12, 0);
            if (IsLoincSystem(item(4, 2)))
                entry.Loinc = item(4, 0);
            entry.Labels = {item(4, 1), item(4, 0)};
            const QByteArray value = Field(parts, 6);
            entry.ValueParts = FieldParts(value, d);
            entry.Value = entry.ValueParts > 1 ? DecodeLabText(value, charset) : item(6, 0);
            // The flag "<" or ">": below or above the instrument's scale.
            if (const QString flag = item(9, 0); flag == u'<' || flag == u'>')
                entry.Comparator = flag;
            entry.Units = {item(7, 0)};
            TLabSubject s = subject;
            s.CollectionDate = LabDate(requestDate.isEmpty() ? item(15, 0) : requestDate);
            collector.Add(s, entry);
        }
    }
    TLabFile file = collector.Finish();
    if (utf8 && guessed == TLabCharset::Windows1252)
        file.Warnings << QStringLiteral(
            "ligne 1 : l'en-tête déclare UTF-8, mais le fichier n'est pas écrit en UTF-8 : il est lu en "
            "Windows-1252 (ISO-8859-1).");
    return file;
}
