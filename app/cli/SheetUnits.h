#pragma once
// The unit of the measured values on the command line (--unite), and the
// result lines that the further LDL estimates add to --resultats. Shared by
// every command that reads measured values from text.

#include <QString>

#include "assessment/LdlEstimates.h"
#include "assessment/Units.h"
#include "platform/FormatSettings.h"

class QTextStream;

// A measured value in g/l as the sheet shows it: digits with at most two
// decimals after a comma or a period, between 0,09 and 9,99; the period
// becomes the comma. Anything else throws EConvertError naming the option.
QString CheckedValueText(const QString& option, const QString& text);

// "g/l", "mmol/l" or "mg/dl"; anything else throws EConvertError naming
// `option`.
TUnit CheckedUnit(const QString& option, const QString& text);

// A measured value given in `unit` as its field text. In g/l the text is
// taken as it is given (CheckedValueText); in another unit it is converted,
// rounded to 0,01 g/l and shown with two decimals. A refused text or a
// converted value outside 0,09..9,99 g/l throws EConvertError whose message
// names `option` and, after a conversion, gives the converted value.
QString MeasuredValueText(const QString& option, const QString& text, TAnalyte analyte, TUnit unit,
                          const FormatSettings& fs);

// The values used, in g/l with two decimals: CT=, HDL=, TG=, APOB=.
void PrintValueLines(QTextStream& out, const TLipidValues& values, const FormatSettings& fs);
// NONHDL=, MARTIN=, SAMPSON= (empty when not calculable), then one
// ALERTE=code;sentence line per alert.
void PrintEstimateLines(QTextStream& out, const TLdlEstimates& estimates, const FormatSettings& fs);
