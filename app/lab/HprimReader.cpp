#include "app/lab/HprimReader.h"

#include "app/lab/LabText.h"

namespace {

// Field n of a record, counting the record type as field 1.
QByteArray Field(const QList<QByteArray>& parts, int n)
{
    return n - 1 < parts.size() ? parts[n - 1] : QByteArray();
}

int RankOf(const QString& status)
{
    if (status == u'C')
        return 2;
    if (status == u'P')
        return 0;
    return 1;
}

}  // namespace

bool LooksLikeHprim(const QByteArray& text)
{
    return text.size() > 5 && text[0] == 'H' && !QChar::fromLatin1(text[1]).isLetterOrNumber() &&
           !QChar::fromLatin1(text[1]).isSpace();
}

TLabFile ReadHprim(const QByteArray& text, bool utf8Mark)
{
    // Continuation records are joined to the record they continue first:
    // the cut may fall inside a field.
    QList<TLabRecord> records;
    char field = '|';
    bool header = false;
    for (const TLabRecord& r : SplitRecords(text)) {
        if (!header && r.Bytes.startsWith('H') && r.Bytes.size() > 1) {
            field = r.Bytes[1];
            header = true;
        }
        if (header && !records.isEmpty() && r.Bytes.size() >= 2 && r.Bytes[0] == 'A' && r.Bytes[1] == field)
            records.last().Bytes += r.Bytes.mid(2);
        else
            records.append(r);
    }
    if (records.isEmpty() || !LooksLikeHprim(records[0].Bytes))
        RefuseLabFile(QStringLiteral("ligne 1 : ce fichier HPRIM ne commence pas par son en-tête H."));

    const QByteArray& h = records[0].Bytes;
    TLabDelimiters d;
    d.Field = h[1];
    const QByteArray encoding = h.mid(2).split(d.Field).value(0);
    if (encoding.size() < 3)
        RefuseLabFile(QStringLiteral("ligne 1 : les délimiteurs de l'en-tête H sont incomplets."));
    // HPRIM gives the component separator first and the repetition second,
    // the other way round from HL7.
    d.Component = encoding[0];
    d.Repetition = encoding[1];
    d.Escape = encoding[2];
    d.SubComponent = encoding.size() > 3 ? encoding[3] : '&';
    const QByteArray upper = h.toUpper();
    const bool utf8 = utf8Mark || upper.contains("UTF-8") || upper.contains("UTF8");
    QStringDecoder decoder(utf8 ? QStringConverter::Utf8 : QStringConverter::Latin1,
                           QStringConverter::Flag::Stateless);

    TLabCollector collector;
    TLabSubject subject;
    QString requestDate;
    for (const TLabRecord& record : records) {
        const QList<QByteArray> parts = record.Bytes.split(d.Field);
        const QByteArray type = parts[0].trimmed();
        const auto item = [&](int n, int comp, int rep = 0) {
            return Component(Field(parts, n), rep, comp, d, decoder).trimmed();
        };
        if (type == "P") {
            subject = {};
            subject.Key = item(3, 0);
            subject.Family = item(6, 0);
            subject.Given = item(6, 1);
            subject.BirthDate = LabDate(item(8, 0));
            subject.Sex = LabSex(item(9, 0));
            requestDate.clear();
        } else if (type == "OBR") {
            requestDate = LabDate(item(8, 0));
        } else if (type == "OBX") {
            const QString status = item(12, 0);
            if (status == u'X')
                continue;
            TLabEntry entry;
            entry.Where = QStringLiteral("ligne %1").arg(record.Line);
            entry.Rank = RankOf(status);
            if (item(4, 2) == QLatin1String("LN"))
                entry.Loinc = item(4, 0);
            entry.Labels = {item(4, 1), item(4, 0)};
            entry.Value = item(6, 0);
            entry.Units = {item(7, 0)};
            TLabSubject s = subject;
            s.CollectionDate = requestDate.isEmpty() ? LabDate(item(15, 0)) : requestDate;
            collector.Add(s, entry);
        }
    }
    return collector.Finish();
}
