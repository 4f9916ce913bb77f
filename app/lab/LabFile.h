#pragma once
// Opens a laboratory file of any of the three formats: the content decides
// which reader reads it, not the file name.

#include <QByteArray>
#include <QString>

#include "app/lab/LabResult.h"

// Larger files are refused before they are read: a result file is a few
// kilobytes, a batch of thousands of panels a few megabytes.
inline constexpr qint64 kMaxLabFileBytes = qint64{16} * 1024 * 1024;

// Reads the bytes of a file (FHIR R4 JSON, HL7 v2, HPRIM Santé). Throws
// ELabFileError, with a French message, for a file of another kind and for
// what the readers refuse.
TLabFile ReadLabBytes(const QByteArray& bytes);

// Reads the file at `path`; the message of a refusal begins with
// "fichier de laboratoire « NAME » : ".
TLabFile ReadLabFile(const QString& path);
