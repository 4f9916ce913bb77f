#pragma once
// The measured values and their unit as valorix-sheet takes them from text
// (--ct, --unite, the batch's columns), checked and brought to the field
// texts in g/l; and the result lines of --resultats.

#include <QString>
#include <QStringList>

#include "assessment/Goals.h"
#include "assessment/PanelResult.h"
#include "assessment/Units.h"
#include "platform/FormatSettings.h"

// A measured value in g/l as the sheet shows it: digits with at most two
// decimals after a comma or a period, between 0,09 and 9,99; the period
// becomes the comma. Anything else throws EConvertError naming the option.
QString CheckedValueText(const QString& option, const QString& text);

// "g/l", "mmol/l" or "mg/dl"; anything else throws EConvertError naming
// `option`.
TUnit CheckedUnit(const QString& option, const QString& text);

// A cardiovascular risk category by its name (faible, modere, eleve,
// tres-eleve), small or capital letters, with or without accents
// ("Très-Élevé"); anything else throws EConvertError naming `option`.
TRisk CheckedRisk(const QString& option, const QString& text);

// A measured value given in `unit` as its field text. In g/l the text is
// taken as it is given (CheckedValueText); in another unit it is converted,
// rounded to 0,01 g/l and shown with two decimals. A refused text or a
// converted value outside 0,09..9,99 g/l throws EConvertError whose message
// names `option` and, after a conversion, gives the converted value.
QString MeasuredValueText(const QString& option, const QString& text, TAnalyte analyte, TUnit unit,
                          const FormatSettings& fs);

// The result lines of a panel, one "KEY=text" each (assessment/ResultTable.h).
QStringList ResultLineTexts(const TPanelResult& result, const FormatSettings& fs);
