#include "app/lab/LabText.h"

#include <QStringDecoder>

#include "platform/Cp1252.h"

void CheckDelimiters(const TLabDelimiters& d, const QString& where)
{
    const char all[] = {d.Field, d.Component, d.Repetition, d.Escape, d.SubComponent};
    for (std::size_t i = 0; i < sizeof all; ++i) {
        const char c = all[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == ' ' || c == '\t' || c == '-' || c == '+')
            RefuseLabFile(QStringLiteral("%1 : le délimiteur « %2 » de l'en-tête couperait les valeurs (un "
                                         "chiffre, un point, une virgule ou un signe ne peut séparer).")
                              .arg(where, QString(QChar::fromLatin1(c))));
        for (std::size_t j = 0; j < i; ++j)
            if (all[j] == c)
                RefuseLabFile(QStringLiteral("%1 : le délimiteur « %2 » de l'en-tête a deux rôles.")
                                  .arg(where, QString(QChar::fromLatin1(c))));
    }
}

bool TLabRecords::Next(TLabRecord& record)
{
    const qsizetype n = text_.size();
    while (at_ < n) {
        qsizetype end = at_;
        while (end < n && text_[end] != '\r' && text_[end] != '\n')
            ++end;
        const QByteArrayView bytes(text_.constData() + at_, end - at_);
        const int line = line_;
        if (end < n && text_[end] == '\r' && end + 1 < n && text_[end + 1] == '\n')
            ++end;
        ++line_;
        at_ = end + 1;
        if (!bytes.trimmed().isEmpty()) {
            record.Bytes = bytes.toByteArray();
            record.Line = line;
            return true;
        }
    }
    return false;
}

TLabCharset GuessedCharset(const QByteArray& text, bool utf8Mark)
{
    if (utf8Mark)
        return TLabCharset::Utf8;
    // Decoded by pieces cut before a character's first byte, so that a
    // large file is not held twice over.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    constexpr qsizetype kPiece = 65536;
    for (qsizetype at = 0; at < text.size() && !utf8.hasError();) {
        qsizetype end = std::min(at + kPiece, text.size());
        for (int back = 0; back < 3 && end < text.size() && end > at + 1 && (text[end] & 0xC0) == 0x80;
             ++back)
            --end;
        (void)QString(utf8(QByteArrayView(text).sliced(at, end - at)));
        at = end;
    }
    return utf8.hasError() ? TLabCharset::Windows1252 : TLabCharset::Utf8;
}

QString DecodeLabText(QByteArrayView bytes, TLabCharset charset)
{
    if (charset == TLabCharset::Utf8)
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t c = cp1252::ToCodePoint(byte);
        text += QChar(static_cast<char16_t>(c != 0 || byte == 0 ? c : byte));
    }
    return text;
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

QString Component(const QByteArray& field, int rep, int comp, const TLabDelimiters& d, TLabCharset charset,
                  int sub)
{
    const QList<QByteArray> reps = field.split(d.Repetition);
    if (rep >= reps.size())
        return {};
    const QList<QByteArray> comps = reps[rep].split(d.Component);
    if (comp >= comps.size())
        return {};
    return DecodeLabText(Unescape(comps[comp].split(d.SubComponent).value(sub), d), charset);
}

QList<TLabIdentifier> Identifiers(const QByteArray& field, const TLabDelimiters& d, TLabCharset charset)
{
    QList<TLabIdentifier> ids;
    const int reps = static_cast<int>(field.count(d.Repetition)) + 1;
    for (int rep = 0; rep < reps; ++rep) {
        const QString value = Component(field, rep, 0, d, charset).trimmed();
        if (value.isEmpty())
            continue;
        // The universal ID names the authority better than its namespace;
        // a namespace that is an OID or a URI is the universal ID written
        // in its place.
        const QString space = Component(field, rep, 3, d, charset, 0);
        const QString universal = Component(field, rep, 3, d, charset, 1);
        const QString type = Component(field, rep, 4, d, charset);
        const TLabIdentifier bySpace = LabIdentifier(value, space, QString(), type);
        ids << (universal.trimmed().isEmpty() && !bySpace.System.isEmpty()
                    ? bySpace
                    : LabIdentifier(value, universal, space, type));
    }
    return ids;
}

int FieldParts(const QByteArray& field, const TLabDelimiters& d)
{
    int parts = 0;
    for (const QByteArray& rep : field.split(d.Repetition))
        for (const QByteArray& comp : rep.split(d.Component))
            for (const QByteArray& sub : comp.split(d.SubComponent))
                parts += sub.trimmed().isEmpty() ? 0 : 1;
    return parts;
}
