/*
 * Checks the unit and the measured values given as text, and prints values and LDL estimates as
 * KEY=text lines. Texts cross to the calculation's encoding through ToAnsi and come back through
 * FromAnsi.
 */
#include "app/cli/SheetUnits.h"

#include <QTextStream>

#include "app/cli/SheetCommand.h"
#include "app/sheet/AnsiText.h"
#include "platform/Exception.h"

TUnit CheckedUnit(const QString& option, const QString& text)
{
    const std::optional<TUnit> unit = UnitFromName(ToAnsi(text));
    if (!unit) {
        const QString message = QStringLiteral("%1 : « %2 » n'est pas une unité acceptée : g/l, mmol/l ou mg/dl.");
        throw EConvertError(ToAnsi(message.arg(option, text)));
    }
    return *unit;
}

QString MeasuredValueText(const QString& option, const QString& text, TAnalyte analyte, TUnit unit,
                          const FormatSettings& fs)
{
    // Text in g/l skips the conversion and so keeps its own digits: "1.2" becomes "1,2", not
    // "1,20".
    if (unit == TUnit::GramsPerLitre)
        return CheckedValueText(option, text);
    return FromAnsi(ConvertedValueText(ToAnsi(option), ToAnsi(text), analyte, unit, fs));
}

void PrintValueLines(QTextStream& out, const TLipidValues& v, const FormatSettings& fs)
{
    out << "CT=" << FromAnsi(GramsText(v.CT, fs)) << "\n"
        << "HDL=" << FromAnsi(GramsText(v.HDL, fs)) << "\n"
        << "TG=" << FromAnsi(GramsText(v.TG, fs)) << "\n"
        << "APOB=" << FromAnsi(GramsText(v.ApoB, fs)) << "\n";
}

void PrintEstimateLines(QTextStream& out, const TLdlEstimates& e, const FormatSettings& fs)
{
    out << "NONHDL=" << FromAnsi(GramsText(e.NonHDL, fs)) << "\n"
        << "MARTIN=" << FromAnsi(GramsText(e.Martin, fs)) << "\n"
        << "SAMPSON=" << FromAnsi(GramsText(e.Sampson, fs)) << "\n";
    // Without alerts no ALERTE line is printed. The semicolon separates an alert's code from its
    // sentence.
    for (const TLdlAlert& alert : e.Alerts)
        out << "ALERTE=" << FromAnsi(alert.Code) << ";" << FromAnsi(alert.Sentence) << "\n";
}
