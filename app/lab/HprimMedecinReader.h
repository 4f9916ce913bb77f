#pragma once
// HPRIM Médecin result files (".hpr", ".hpm", ".txt"), the format most
// practices receive: a header of exactly 12 lines (the laboratory's patient
// code, surname, first name, two address lines, postcode and town, birth
// date, social-security number, request number, the date of the file,
// sender, addressee), the report as free text, then optionally a structured
// part between "****LAB****" and "****FIN****" with one "RES|" line per
// result; "****FINFICHIER****" ends the file. A file may hold several
// reports, each after the "****FIN****" of the one before. ISO-8859-1 or
// Windows-1252 (read as Windows-1252); UTF-8 after a byte order mark or when
// its bytes are valid UTF-8 (LabText.h). The header gives no sex.

#include <QByteArray>

#include "app/lab/LabResult.h"

// True when the text has the 12-line header (a birth date or nothing on
// line 7, a date on line 10) or one of the markers of the structured part.
bool LooksLikeHprimMedecin(const QByteArray& text);

// Reads every report of the file; throws ELabFileError naming the analyte
// and the line, and for a file that holds only the text of its report.
// `utf8`: the file began with a UTF-8 byte order mark.
TLabFile ReadHprimMedecin(const QByteArray& text, bool utf8 = false);
