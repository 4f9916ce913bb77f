#pragma once
// HL7 v2.x result messages (ORU^R01 and OUL^R22, versions 2.3 to 2.5.1),
// one or many in a file or batch (FHS/BHS ... BTS/FTS): PID for the patient,
// OBR-7 (or SPM-17, or OBX-14) for the collection date, OBX for the results.
// The encoding characters come from each MSH, its character set from
// MSH-18 (without one, as the bytes show: LabText.h).

#include <QByteArray>

#include "app/lab/LabResult.h"

// True when the text begins as an HL7 v2 message or batch does.
bool LooksLikeHl7(const QByteArray& text);

// Reads every panel of the file; throws ELabFileError naming the analyte
// and the line. `utf8Mark`: the file began with a UTF-8 byte order mark.
TLabFile ReadHl7(const QByteArray& text, bool utf8Mark = false);
