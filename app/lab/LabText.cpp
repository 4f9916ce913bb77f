#include "app/lab/LabText.h"

QList<TLabRecord> SplitRecords(const QByteArray& text)
{
    QList<TLabRecord> records;
    int line = 1;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text[i] != '\r' && text[i] != '\n')
            continue;
        QByteArray record = text.mid(start, i - start);
        if (!record.trimmed().isEmpty())
            records.append({record, line});
        if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        ++line;
        start = i + 1;
    }
    return records;
}

QByteArray Unescape(const QByteArray& value, const TLabDelimiters& d)
{
    if (!value.contains(d.Escape))
        return value;
    QByteArray out;
    qsizetype i = 0;
    while (i < value.size()) {
        const char c = value[i];
        const qsizetype end = c == d.Escape ? value.indexOf(d.Escape, i + 1) : -1;
        if (end < 0) {
            out += c;
            ++i;
            continue;
        }
        const QByteArray code = value.mid(i + 1, end - i - 1);
        if (code == "F")
            out += d.Field;
        else if (code == "S")
            out += d.Component;
        else if (code == "T")
            out += d.SubComponent;
        else if (code == "R")
            out += d.Repetition;
        else if (code == "E")
            out += d.Escape;
        else if (code.startsWith('X'))
            out += QByteArray::fromHex(code.mid(1));
        i = end + 1;
    }
    return out;
}

QString Component(const QByteArray& field, int rep, int comp, const TLabDelimiters& d,
                  QStringDecoder& decoder, int sub)
{
    const QList<QByteArray> reps = field.split(d.Repetition);
    if (rep >= reps.size())
        return {};
    const QList<QByteArray> comps = reps[rep].split(d.Component);
    if (comp >= comps.size())
        return {};
    return decoder.decode(Unescape(comps[comp].split(d.SubComponent).value(sub), d));
}

QList<TLabIdentifier> Identifiers(const QByteArray& field, const TLabDelimiters& d, QStringDecoder& decoder)
{
    QList<TLabIdentifier> ids;
    const int reps = static_cast<int>(field.count(d.Repetition)) + 1;
    for (int rep = 0; rep < reps; ++rep) {
        const QString value = Component(field, rep, 0, d, decoder).trimmed();
        if (value.isEmpty())
            continue;
        // The universal ID names the authority better than its namespace.
        const QString universal = Component(field, rep, 3, d, decoder, 1);
        ids << LabIdentifier(value, universal, Component(field, rep, 3, d, decoder, 0),
                             Component(field, rep, 4, d, decoder));
    }
    return ids;
}
