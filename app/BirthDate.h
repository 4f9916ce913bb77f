#pragma once
// The check of the birth date in the main window. The date is never
// changed: a date that cannot be right is marked in its field, and the
// field's tooltip says why; it is still printed and exported as typed.

#include <QString>

// Why the birth date cannot be right, in French, or an empty text when it
// can. Both texts are date fields' texts, day, month and year at places
// 0, 3 and 6, blanks where nothing was typed. An empty birth date is no
// fault; an incomplete one is, once the user has left the field
// (`typing` false).
QString BirthDateProblem(const QString& birth, const QString& exam, bool typing);
