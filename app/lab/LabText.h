#pragma once
// The record syntax HL7 v2 and HPRIM Santé share: records of fields split by
// one character, fields of repetitions, components and sub-components, and
// an escape character that writes the separators inside a value; and the
// text encodings laboratory files are written in.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "app/lab/LabResult.h"

struct TLabDelimiters {
    char Field = '|';
    char Component = '^';
    char Repetition = '~';
    char Escape = '\\';
    char SubComponent = '&';
};

// Refuses (ELabFileError, after `where`) delimiters that would cut a value
// apart: a digit, a point, a comma, a blank, or one character in two roles.
void CheckDelimiters(const TLabDelimiters& d, const QString& where);

// One record and the physical line it starts on (1 for the first).
struct TLabRecord {
    QByteArray Bytes;
    int Line = 0;
};

// The records of a text one after the other, ended by CR, CR LF or LF;
// blank ones are skipped. Only the record read is copied: memory follows
// what a reader keeps, not the number of lines.
class TLabRecords {
public:
    explicit TLabRecords(const QByteArray& text) : text_(text) {}
    // The next record; false at the end.
    bool Next(TLabRecord& record);

private:
    const QByteArray& text_;
    qsizetype at_ = 0;
    int line_ = 1;
};

// The encodings a laboratory file is decoded from.
enum class TLabCharset { Utf8, Windows1252 };
// A file that declares none: UTF-8 when it began with a byte order mark or
// its bytes are valid UTF-8, else Windows-1252 (which reads the printable
// characters of ISO-8859-1 as that does, and the quotes and "Œ" of
// Windows files as written).
TLabCharset GuessedCharset(const QByteArray& text, bool utf8Mark);
// The bytes as text: Windows-1252's five unassigned bytes give the C1
// controls of their value, as Windows reads them.
QString DecodeLabText(QByteArrayView bytes, TLabCharset charset);

// Undoes the escapes of one component: \F\ \S\ \T\ \R\ \E\ give the
// separators back, \Xhh..\ the bytes it writes; formatting escapes (\H\,
// \N\, \.br\ ...) are dropped.
QByteArray Unescape(const QByteArray& value, const TLabDelimiters& d);

// A field's repetition `rep`, component `comp`, sub-component `sub` (all
// from 0), unescaped and decoded.
QString Component(const QByteArray& field, int rep, int comp, const TLabDelimiters& d, TLabCharset charset,
                  int sub = 0);

// The patient identifiers of a field of CX values (HL7 PID-3), one per
// repetition: ID ^ check digit ^ scheme ^ authority (namespace & universal
// ID & its type) ^ identifier type.
QList<TLabIdentifier> Identifiers(const QByteArray& field, const TLabDelimiters& d, TLabCharset charset);

// How many non-empty parts (repetitions, components, sub-components) a
// field has: a measured value has one.
int FieldParts(const QByteArray& field, const TLabDelimiters& d);
