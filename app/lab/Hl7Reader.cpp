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

bool IsAscii(const QByteArray& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// MSH-18 as systems write it: the 8859 family ("8859/1", "8859/15",
// "8859") read as ISO-8859-1 is (through Windows-1252, its superset for
// printable text), "UNICODE" and "UNICODE UTF-8" as UTF-8; nothing (HL7's
// ASCII) or plain "ASCII" as the bytes show. Nothing for another name.
std::optional<TLabCharset> CharsetOf(const QByteArray& charset, TLabCharset guessed)
{
    const QByteArray c = charset.trimmed().toUpper();
    if (c.isEmpty() || c == "ASCII")
        return guessed;
    if (c.startsWith("8859") || c.startsWith("ISO-8859") || c.startsWith("ISO8859") || c == "ISO IR100")
        return TLabCharset::Windows1252;
    if (c == "UNICODE" || c == "UNICODE UTF-8" || c == "UTF-8" || c == "UTF8")
        return TLabCharset::Utf8;
    return std::nullopt;
}

}  // namespace

bool LooksLikeHl7(const QByteArray& text)
{
    for (const char* start : {"MSH", "FHS", "BHS"})
        if (text.startsWith(start) && text.size() > 3 && !QChar::fromLatin1(text[3]).isLetterOrNumber())
            return true;
    return false;
}

TLabFile ReadHl7(const QByteArray& text, bool utf8Mark)
{
    TLabCollector collector;
    TLabDelimiters d;
    const TLabCharset guessed = GuessedCharset(text, utf8Mark);
    TLabCharset charset = guessed;
    QStringList warnings;
    bool inMessage = false, results = false, misdeclared = false;
    TLabSubject subject;
    QString requestDate, specimenDate, withdrawn;
    TLabRecords records(text);
    for (TLabRecord record; records.Next(record);) {
        // A message saved in its network frame: a vertical tab before MSH,
        // a file separator after the last segment.
        if (record.Bytes.startsWith('\v'))
            record.Bytes.remove(0, 1);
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
            CheckDelimiters(d, where);
            if (type != "MSH")
                continue;
            const QList<QByteArray> parts = bytes.split(d.Field);
            const QByteArray declared = Field(parts, true, 18).split(d.Repetition).value(0);
            const std::optional<TLabCharset> named = CharsetOf(declared, guessed);
            if (!named && !IsAscii(text))
                RefuseLabFile(
                    QStringLiteral("%1 : jeu de caractères « %2 » (MSH-18) non pris en charge : ASCII, "
                                   "8859/1 ou UNICODE UTF-8.")
                        .arg(where, QString::fromLatin1(declared)));
            if (!named)
                warnings << QStringLiteral(
                                "%1 : jeu de caractères « %2 » (MSH-18) inconnu ; le message, tout "
                                "en ASCII, est lu tel quel.")
                                .arg(where, QString::fromLatin1(declared));
            charset = named.value_or(TLabCharset::Utf8);
            // UTF-8 declared over bytes that are not (a Latin-1 system that
            // names UTF-8): read as they are written.
            if (named == TLabCharset::Utf8 && guessed == TLabCharset::Windows1252) {
                charset = guessed;
                if (!misdeclared)
                    warnings << QStringLiteral(
                                    "%1 : MSH-18 déclare « %2 », mais le message n'est pas écrit en UTF-8 : "
                                    "il est lu en Windows-1252 (ISO-8859-1).")
                                    .arg(where, QString::fromLatin1(declared));
                misdeclared = true;
            }
            inMessage = true;
            // Only result messages carry results (ORU^R01, and OUL^R22 of
            // analysers and laboratory systems); an order or an
            // acknowledgement in the same batch is passed over.
            // Some systems write the message structure ("ORU_R01") there.
            const QString kind = Component(Field(parts, true, 9), 0, 0, d, charset).section(u'_', 0, 0);
            results = kind == QLatin1String("ORU") || kind == QLatin1String("OUL");
            subject = {};
            KeyUnnamedSubject(subject, where);
            requestDate.clear();
            specimenDate.clear();
            withdrawn.clear();
            continue;
        }
        if (!inMessage || !results)
            continue;
        const QList<QByteArray> parts = bytes.split(d.Field);
        const auto item = [&](int field, int comp, int rep = 0) {
            return Component(Field(parts, false, field), rep, comp, d, charset).trimmed();
        };
        if (type == "PID") {
            subject = {};
            subject.Key = item(3, 0);
            subject.Identifiers = Identifiers(Field(parts, false, 3), d, charset);
            subject.Family = item(5, 0);
            subject.Given = item(5, 1);
            subject.BirthDate = LabDate(item(7, 0));
            subject.Sex = LabSex(item(8, 0));
            KeyUnnamedSubject(subject, where);
            requestDate.clear();
            specimenDate.clear();
            withdrawn.clear();
        } else if (type == "SPM") {
            // OUL^R22: the specimen's collection date (SPM-17), when no
            // request gives one.
            specimenDate = item(17, 0);
        } else if (type == "OBR") {
            requestDate = item(7, 0);
            // A request whose results are withdrawn (OBR-25 "X": none to
            // give, the order cancelled) withdraws what it lists.
            withdrawn.clear();
            if (item(25, 0) == u'X')
                withdrawn =
                    QStringLiteral("la demande de la %1 qui le donne est retirée (statut « X », OBR-25)")
                        .arg(where);
        } else if (type == "OBX") {
            TLabEntry entry;
            entry.Where = where;
            entry.Status = item(11, 0);
            entry.Withdrawn = withdrawn;
            // The code in either triplet of OBX-3 (identifier, text, system).
            for (const int triplet : {0, 3})
                if (entry.Loinc.isEmpty() && IsLoincSystem(item(3, triplet + 2)))
                    entry.Loinc = item(3, triplet);
            entry.Labels = {item(3, 1), item(3, 4), item(3, 0)};
            const QByteArray value = Field(parts, false, 5);
            if (item(2, 0) == QLatin1String("SN")) {
                // Structured numeric: comparator ^ number ^ separator ^ number.
                entry.Comparator = item(5, 0);
                entry.Value = item(5, 1);
                if (!item(5, 2).isEmpty())
                    entry.Value += item(5, 2) + item(5, 3);
            } else {
                entry.ValueParts = FieldParts(value, d);
                entry.Value = entry.ValueParts > 1 ? DecodeLabText(value, charset) : item(5, 0);
            }
            // OBX-8 "<" and ">": below or above the instrument's scale.
            for (int rep = 0; entry.Comparator.isEmpty() && rep < 4; ++rep)
                if (const QString flag = item(8, 0, rep); flag == u'<' || flag == u'>')
                    entry.Comparator = flag;
            entry.Units = {item(6, 0), item(6, 1)};
            TLabSubject s = subject;
            const QString date = !requestDate.isEmpty()    ? requestDate
                                 : !specimenDate.isEmpty() ? specimenDate
                                                           : item(14, 0);
            s.CollectionDate = LabDate(date);
            collector.Add(s, entry);
        }
    }
    TLabFile file = collector.Finish();
    file.Warnings = warnings;
    return file;
}
