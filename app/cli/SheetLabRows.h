#pragma once
// valorix-sheet --lot on a laboratory file (a FHIR Bundle, an HL7 v2 batch,
// an HPRIM file of many panels): its panels as the rows of the CSV the batch
// reads, so that each panel is checked and written as a CSV row is.

#include <optional>

#include <QByteArray>

#include "app/lab/LabResult.h"

// The rows of a file's panels: a header of the batch's column names, then
// one row per panel, its values in g/l (a value the file lacks is the text
// "(absent du fichier)", which the batch refuses for that row; an ApoB it
// lacks is an empty cell, an ApoB not measured). The readers' names hold no
// line break (LabNameText): the rows are the lines 2, 3...
QByteArray LabPanelRows(const TLabFile& file);

// The input of --lot, once its start is read.
struct TBatchInput {
    std::optional<TLabFile> Lab;  // a laboratory file's panels
    // Otherwise, what was read of a pipe to tell: the CSV begins with it.
    QByteArray Head;
};
// Reads the start of the open input `fd` (a file from its start, or a
// pipe) and, for a laboratory file, the whole of it. A laboratory file that
// cannot be used throws ELabFileError.
TBatchInput ReadBatchInput(int fd);

// The FHIR file beside a sheet: its path with ".json" for ".pdf".
QByteArray FhirPathBeside(const QByteArray& pdf);
