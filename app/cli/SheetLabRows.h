#pragma once
// valorix-sheet --lot on a laboratory file (a FHIR Bundle, an HL7 v2 batch,
// an HPRIM file of many panels): its panels as the rows of the CSV the batch
// reads, so that each panel is checked and written as a CSV row is.

#include <optional>

#include <QByteArray>
#include <QStringList>

#include "app/lab/LabResult.h"

// A laboratory file's panels as CSV rows.
struct TLabRows {
    // A header of the batch's column names, then one row per panel, its
    // values in g/l (empty where the panel lacks one). The readers' names
    // hold no line break (LabNameText): the rows are the lines 2, 3...
    QByteArray Csv;
    // For each panel, why it gives no sheet (what the file lacks for it,
    // a date that is no day), or an empty text.
    QStringList Refusals;
};
TLabRows LabPanelRows(const TLabFile& file);

// How a message names a value the panel lacks, with why when the file
// says it: "le cholestérol HDL (en attente)".
QString MissingValueText(TAnalyte analyte, const TLabValue& value);

// The input of --lot, once its start is read.
struct TBatchInput {
    std::optional<TLabRows> Lab;  // a laboratory file's panels
    // Otherwise, what was read of a pipe to tell: the CSV begins with it.
    QByteArray Head;
    QStringList Warnings;  // what the laboratory file was read on a guess
};
// Reads the start of the open input `fd` (a file from its start, or a
// pipe) and, for a laboratory file, the whole of it. A laboratory file that
// cannot be used throws ELabFileError.
TBatchInput ReadBatchInput(int fd);

// The FHIR file beside a sheet: its path with ".json" for ".pdf".
QByteArray FhirPathBeside(const QByteArray& pdf);
