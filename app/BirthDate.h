#pragma once
// The check of the birth date in the main window. The date is never
// changed: a date that cannot be right is marked in its field, and the
// field's tooltip says why; printing or exporting it asks first.

#include <QDate>
#include <QString>

// Why the birth date cannot be right, in French, or an empty text when it
// can. Both texts are date fields' texts, day, month and year at places
// 0, 3 and 6, blanks where nothing was typed. An empty birth date is no
// fault; an incomplete one is, once the user has left the field
// (`typing` false); so are a day that does not exist, a year before 1900
// and a date after the examination.
QString BirthDateProblem(const QString& birth, const QString& exam, bool typing);

// The date a date field's text gives; an invalid QDate when it gives none.
QDate DateOfField(const QString& text);
