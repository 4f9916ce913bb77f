#pragma once
// Locale texts: the one set of decimal, thousands and date conventions the
// program formats and reads numbers and dates with. French by default,
// whatever the machine's own locale says; tests pass other settings.

#include <string>
#include <string_view>

#include "platform/DateTime.h"

struct FormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '\xA0';  // no-break space in Windows-1252
    char DateSeparator = '/';
    // "/" in the pattern stands for DateSeparator.
    std::string ShortDateFormat = "dd/mm/yyyy";
};

// The program's settings (French). The program never changes them.
const FormatSettings& DefaultFormatSettings();

// Reads a decimal number written with the settings' separator: blanks around
// it, a leading sign and an exponent are accepted, nothing else. Throws
// EConvertError "'<text>' n'est pas une valeur en virgule flottante correcte".
double StrToFloat(std::string_view text, const FormatSettings& fs);
bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs);

// The general number format: at most `precision` significant digits, no
// trailing zeros, no grouping (2.16 -> "2,16", 2.2 -> "2,2", 2 -> "2").
std::string FloatToStrGeneral(double value, int precision, const FormatSettings& fs);

// Formats with a picture such as "0.00" or "#,##0.##": '0' is a digit always
// written, '#' a digit written when significant, ',' before the decimal point
// asks for thousands grouping, '.' places the decimal separator. Rounds half
// away from zero on the decimal value the double stands for (1.45 -> "1,45").
std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& fs);

// Formats a date with "d", "dd", "m", "mm", "yy", "yyyy", "hh", "nn", "ss";
// "/" becomes the date separator, ":" stays, other characters are copied.
std::string FormatDateTime(std::string_view pattern, TDateTime value, const FormatSettings& fs);
// The short date format: "20/12/2026".
std::string DateToStr(TDateTime value, const FormatSettings& fs);
