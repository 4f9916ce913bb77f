#pragma once
// The fonts a result sheet is drawn with, checked before it is written: a
// machine whose fonts are missing or damaged (a fontconfig configuration
// that lists none, a Liberation Sans whose glyph tables are corrupt) would
// give a sheet whose chart shows boxes or nothing, or whose names print
// blank, while every PDF checker passes it.

#include <QString>

// Why this process cannot draw a sheet, in French ("la police ... est
// introuvable (paquet fonts-liberation2)"); "" when it can. Checks
// that a known letter of the chart's fonts (Qt's, for "Arial") has an
// outline and an advance, and with `embedded` the same of the regular and
// bold Liberation Sans that the sheet embeds (names outside Windows-1252,
// the archival form). Found once per process: the fonts do not change
// while it runs.
QString SheetFontProblem(bool embedded);

// Throws EInvalidOperation with that reason, followed by " ; la fiche
// n'est pas écrite.", when there is a problem.
void CheckSheetFonts(bool embedded);
