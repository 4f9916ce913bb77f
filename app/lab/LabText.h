#pragma once
// The record syntax HL7 v2 and HPRIM Santé share: records of fields split by
// one character, fields of repetitions, components and sub-components, and
// an escape character that writes the separators inside a value.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include "app/lab/LabResult.h"

struct TLabDelimiters {
    char Field = '|';
    char Component = '^';
    char Repetition = '~';
    char Escape = '\\';
    char SubComponent = '&';
};

// One record and the physical line it starts on (1 for the first).
struct TLabRecord {
    QByteArray Bytes;
    int Line = 0;
};

// The records of a text, ended by CR, CR LF or LF; blank ones are dropped.
QList<TLabRecord> SplitRecords(const QByteArray& text);

// Undoes the escapes of one component: \F\ \S\ \T\ \R\ \E\ give the
// separators back, \Xhh..\ the bytes it writes; formatting escapes (\H\,
// \N\, \.br\ ...) are dropped.
QByteArray Unescape(const QByteArray& value, const TLabDelimiters& d);

// A field's repetition `rep`, component `comp`, sub-component `sub` (all
// from 0), unescaped and decoded.
QString Component(const QByteArray& field, int rep, int comp, const TLabDelimiters& d,
                  QStringDecoder& decoder, int sub = 0);

// The patient identifiers of a field of CX values (HL7 PID-3), one per
// repetition: ID ^ check digit ^ scheme ^ authority (namespace & universal
// ID & its type) ^ identifier type.
QList<TLabIdentifier> Identifiers(const QByteArray& field, const TLabDelimiters& d, QStringDecoder& decoder);
