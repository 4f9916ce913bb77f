#pragma once
// HPRIM Santé 2.x result files in their structured form: H (header, which
// gives the delimiters), P (patient), OBR (request, collection date), OBX
// (result), C (comment), L (end); A records continue the record before them.
// ISO-8859-1 unless the header names UTF-8.

#include <QByteArray>

#include "app/lab/LabResult.h"

// True when the text begins with an HPRIM header record.
bool LooksLikeHprim(const QByteArray& text);

// Reads every panel of the file; throws ELabFileError naming the analyte
// and the line.
// `utf8`: the file began with a UTF-8 byte order mark.
TLabFile ReadHprim(const QByteArray& text, bool utf8 = false);
