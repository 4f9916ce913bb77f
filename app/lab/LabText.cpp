/*
 * Cuts a text into numbered records and reads single values out of their fields, splitting on the
 * raw separators first and undoing escapes last.
 */
#include "app/lab/LabText.h"

QList<TLabRecord> SplitRecords(const QByteArray& text)
{
    QList<TLabRecord> records;
    int line = 1;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Runs one step past the end, so a last record without a line ending is still taken.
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
        // An escape character with no closing one stays in the value as written.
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
                  QStringDecoder& decoder)
{
    const QList<QByteArray> reps = field.split(d.Repetition);
    if (rep >= reps.size())
        return {};
    const QList<QByteArray> comps = reps[rep].split(d.Component);
    if (comp >= comps.size())
        return {};
    // Unescaping before this split would cut A\T\B at its own "&"; done after, it gives "A&B".
    const QByteArray sub = comps[comp].split(d.SubComponent).value(0);
    return decoder.decode(Unescape(sub, d));
}
