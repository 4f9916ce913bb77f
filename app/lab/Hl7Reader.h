#pragma once
// HL7 v2.x result messages (ORU^R01, versions 2.3 to 2.5.1), one or many in
// a file or batch (FHS/BHS ... BTS/FTS): PID for the patient, OBR-7 for the
// collection date, OBX for the results. The encoding characters come from
// each MSH, its character set from MSH-18.

#include <QByteArray>

#include "app/lab/LabResult.h"

// True when the text begins as an HL7 v2 message or batch does.
bool LooksLikeHl7(const QByteArray& text);

// Reads every panel of the file; throws ELabFileError naming the analyte
// and the line.
TLabFile ReadHl7(const QByteArray& text);
