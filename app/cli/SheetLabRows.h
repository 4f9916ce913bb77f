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
// lacks is an empty cell, an ApoB not measured).
QByteArray LabPanelRows(const TLabFile& file);

// When the open file `fd` (read from its start) is a laboratory file, its
// panels; nothing for any other file or a pipe, which the batch reads as
// CSV. A laboratory file that cannot be used throws ELabFileError.
std::optional<TLabFile> LabInputFile(int fd);

// The FHIR file beside a sheet: its path with ".json" for ".pdf".
QByteArray FhirPathBeside(const QByteArray& pdf);
