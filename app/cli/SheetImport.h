#pragma once
// valorix-sheet --import: the panel of a laboratory file (FHIR R4, HL7 v2,
// HPRIM Santé) as the fields of one sheet; the options given beside it fill
// what the file lacks or replace what it says.

#include <QString>

#include <QByteArray>

#include "app/cli/SheetRequest.h"
#include "app/lab/LabResult.h"

// The panel the import uses: the file's only one, or the one of number
// `number` (from 1, as the list of panels numbers them; 0 when --panneau is
// not given). A refusal lists the file's panels.
const TLabPanel& ChosenPanel(const TLabFile& file, const QString& name, int number);

// Why a panel of a laboratory file given to --lot gives no sheet: it lacks
// a value a sheet needs ("le fichier ne donne pas le cholestérol HDL (en
// attente), les triglycérides."), or a date of it is no day; empty when
// nothing is missing.
QString LackingValues(const TLabPanel& panel);

// How a message names a value the panel lacks, with why when the file says
// it: "le cholestérol HDL (en attente)".
QString MissingValueText(TAnalyte analyte, const TLabValue& value);

// The sheet's fields for one panel: the file's values in g/l, its identity
// and date; `given` (the command line's, in `unit`) replace them where given.
// Returns the request's fields, every measured one in g/l.
TSheetFields PanelFields(const TLabPanel& panel, const TSheetFields& given, TUnit unit,
                         const FormatSettings& fs);

// --import: the same from the one panel of the laboratory file at `path`
// (file-system bytes), or its panel of number `number` (--panneau, from 1;
// 0 when not given), the given fields filling what it lacks or replacing
// it.
void ImportLabPanel(const QByteArray& path, int number, const TSheetFields& fields, TSheetRequest& request,
                    const FormatSettings& fs);
