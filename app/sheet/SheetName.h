#pragma once
// The name a result sheet is proposed under, for the main window's save
// dialog and for valorix-sheet alike. It is built from the field texts as
// the user sees them (Unicode: the file system takes any character); only
// the PDF's own texts are Windows-1252.

#include <QString>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

// Capitals letter by letter, as the surname field makes them: every
// character keeps its place (a letter with no single capital stays as it is).
QString UpperCaseLetters(QString text);

// `name` in the Unicode composed form (NFC), so that one name typed two
// ways gives one file, without format characters (U+202E that reverses the
// text around it, zero-width characters...), which make a name look like
// another.
QString CanonicalName(const QString& name);

// Path separators, control characters and the characters that other
// systems refuse in file names (\ / : * ? " < > |) become "-".
QString SafeFileName(QString name);

// The proposed file name: surname, a blank, first name, "_", the date in
// the short date format with blanks between its parts, ".pdf"
// ("ABC Def_15 12 2025.pdf"). Built with a copy of the settings: nothing
// process-wide changes. Characters no file name can hold are replaced, and
// names too long for a file name (255 bytes) are cut at a character
// boundary, keeping the date and ".pdf".
// With `number` above 1, " (number)" comes before ".pdf" ("ABC Def_15 12
// 2025 (2).pdf"): the later sheets of one name in a batch.
// The blank between the names: in the window's dialog always there, as the
// fields give the names; elsewhere only between two names, so that a sheet
// without a surname or a first name gets no name beginning or ending with
// a blank ("_15 12 2025.pdf", "DUPONT_15 12 2025.pdf").
enum TNameBlank { nbBetweenNames, nbAlways };
QString ProposedFileName(const QString& surname, const QString& firstName, TDateTime today,
                         const FormatSettings& fs, int number = 1, TNameBlank blank = nbBetweenNames);
