#include "app/lab/Hl7Reader.h"

#include <optional>

#include "app/lab/LabText.h"

namespace {

// Field n of a segment; MSH counts its field separator as field 1.
QByteArray Field(const QList<QByteArray>& parts, bool msh, int n)
{
    const int index = msh ? n - 1 : n;
    return index < parts.size() ? parts[index] : QByteArray();
}

std::optional<QStringConverter::Encoding> EncodingOf(const QByteArray& charset)
{
    const QByteArray c = charset.trimmed().toUpper();
    // HL7's default is ASCII; Latin-1 reads it and keeps a stray accented
    // byte readable.
    if (c.isEmpty() || c == "ASCII" || c == "8859/1")
        return QStringConverter::Latin1;
    if (c == "UNICODE UTF-8" || c == "UTF-8")
        return QStringConverter::Utf8;
    return std::nullopt;
}

int RankOf(const QString& status)
{
    if (status == u'C')
        return 2;
    if (status == u'P' || status == u'R' || status == u'S' || status == u'I')
        return 0;
    return 1;
}

}  // namespace

bool LooksLikeHl7(const QByteArray& text)
{
    for (const char* start : {"MSH", "FHS", "BHS"})
        if (text.startsWith(start) && text.size() > 3 && !QChar::fromLatin1(text[3]).isLetterOrNumber())
            return true;
    return false;
}

TLabFile ReadHl7(const QByteArray& text)
{
    TLabCollector collector;
    TLabDelimiters d;
    QStringDecoder decoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    bool inMessage = false, results = false;
    TLabSubject subject;
    QString requestDate;
    for (const TLabRecord& record : SplitRecords(text)) {
        const QByteArray& bytes = record.Bytes;
        const QString where = QStringLiteral("ligne %1").arg(record.Line);
        const QByteArray type = bytes.left(3);
        if (type == "FHS" || type == "BHS" || type == "MSH") {
            if (bytes.size() < 8)
                RefuseLabFile(
                    QStringLiteral("%1 : en-tête %2 trop court.").arg(where, QString::fromLatin1(type)));
            d.Field = bytes[3];
            const QByteArray encoding = bytes.mid(4).split(d.Field).value(0);
            if (encoding.size() < 3)
                RefuseLabFile(QStringLiteral("%1 : caractères de codage de %2 incomplets.")
                                  .arg(where, QString::fromLatin1(type)));
            d.Component = encoding[0];
            d.Repetition = encoding[1];
            d.Escape = encoding[2];
            d.SubComponent = encoding.size() > 3 ? encoding[3] : '&';
            if (type != "MSH")
                continue;
            const QList<QByteArray> parts = bytes.split(d.Field);
            const QByteArray charset = Field(parts, true, 18).split(d.Repetition).value(0);
            const std::optional<QStringConverter::Encoding> encodingOf = EncodingOf(charset);
            if (!encodingOf)
                RefuseLabFile(
                    QStringLiteral("%1 : jeu de caractères « %2 » (MSH-18) non pris en charge : ASCII, "
                                   "8859/1 ou UNICODE UTF-8.")
                        .arg(where, QString::fromLatin1(charset)));
            decoder = QStringDecoder(*encodingOf, QStringConverter::Flag::Stateless);
            inMessage = true;
            // Only result messages carry results; an order or an
            // acknowledgement in the same batch is passed over.
            results = Component(Field(parts, true, 9), 0, 0, d, decoder) == QLatin1String("ORU");
            subject = {};
            requestDate.clear();
            continue;
        }
        if (!inMessage || !results)
            continue;
        const QList<QByteArray> parts = bytes.split(d.Field);
        const auto item = [&](int field, int comp, int rep = 0) {
            return Component(Field(parts, false, field), rep, comp, d, decoder).trimmed();
        };
        if (type == "PID") {
            subject = {};
            subject.Key = item(3, 0);
            subject.Identifiers = Identifiers(Field(parts, false, 3), d, decoder);
            subject.Family = item(5, 0);
            subject.Given = item(5, 1);
            subject.BirthDate = LabDate(item(7, 0));
            subject.Sex = LabSex(item(8, 0));
            requestDate.clear();
        } else if (type == "OBR") {
            requestDate = LabDate(item(7, 0));
        } else if (type == "OBX") {
            const QString status = item(11, 0);
            // Cancelled, deleted or wrong results are not results.
            if (status == u'X' || status == u'D' || status == u'W')
                continue;
            TLabEntry entry;
            entry.Where = where;
            entry.Rank = RankOf(status);
            const QString valueType = item(2, 0);
            if (item(3, 2) == QLatin1String("LN"))
                entry.Loinc = item(3, 0);
            else if (item(3, 5) == QLatin1String("LN"))
                entry.Loinc = item(3, 3);
            entry.Labels = {item(3, 1), item(3, 4), item(3, 0)};
            if (valueType == QLatin1String("SN")) {
                // Structured numeric: comparator ^ number ^ separator ^ number.
                entry.Comparator = item(5, 0);
                entry.Value = item(5, 1);
                if (!item(5, 2).isEmpty())
                    entry.Value += item(5, 2) + item(5, 3);
            } else {
                entry.Value = item(5, 0);
            }
            entry.Units = {item(6, 0), item(6, 1)};
            TLabSubject s = subject;
            s.CollectionDate = requestDate.isEmpty() ? LabDate(item(14, 0)) : requestDate;
            collector.Add(s, entry);
        }
    }
    return collector.Finish();
}
