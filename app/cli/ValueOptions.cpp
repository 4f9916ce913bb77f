#include "app/cli/ValueOptions.h"

#include <cmath>

#include <QRegularExpression>

#include "app/sheet/AnsiText.h"
#include "assessment/LipidPanel.h"
#include "assessment/ResultTable.h"
#include "platform/Exception.h"

QString CheckedValueText(const QString& option, const QString& text)
{
    // The anchors \A and \z demand the whole text: a trailing line end is refused, which $ would
    // let through.
    static const QRegularExpression pattern(QStringLiteral("\\A(\\d+)(?:[.,](\\d{1,2}))?\\z"));
    const QRegularExpressionMatch m = pattern.match(text);
    bool inRange = false;
    // More than three digits before the separator is refused before toInt, so the product below
    // cannot overflow.
    if (m.hasMatch() && m.captured(1).size() <= 3) {
        // In hundredths, so that the limits of the value fields are
        // compared exactly.
        const QString decimals = m.captured(2).leftJustified(2, u'0');
        // "1,5" has its decimals padded to "50" and gives 150; "1,05" gives 105; "2" gives 200.
        const long hundredths = m.captured(1).toInt() * 100 + decimals.toInt();
        inRange = hundredths >= kMinMeasured && hundredths <= kMaxMeasured;
    }
    if (!inRange) {
        const QString message = QStringLiteral(
            "%1 : « %2 » n'est pas une valeur acceptée : un nombre de %3, "
            "avec au plus deux décimales après une virgule ou un point.");
        throw ETextRefused(message.arg(option, text, FromAnsi(MeasuredRangeText())));
    }
    // The digits stay as typed, without padding: "1.5" is shown as "1,5".
    QString shown = text;
    shown.replace(u'.', u',');
    return shown;
}

TUnit CheckedUnit(const QString& option, const QString& text)
{
    const std::optional<TUnit> unit = UnitFromName(ToAnsi(text));
    if (!unit) {
        const QString message =
            QStringLiteral("%1 : « %2 » n'est pas une unité acceptée : g/l, mmol/l ou mg/dl.");
        throw ETextRefused(message.arg(option, text));
    }
    return *unit;
}

TRisk CheckedRisk(const QString& option, const QString& text)
{
    QString key;
    for (const QChar c : text.trimmed().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            key += c.toLower();
    if (const std::optional<TRisk> risk = RiskFromName(key.toStdString()))
        return *risk;
    QStringList names;
    for (const TRiskGoal& goal : RiskGoals())
        names << QLatin1String(goal.Name);
    const QString last = names.takeLast();
    throw ETextRefused(QStringLiteral("%1 : « %2 » n'est pas une catégorie de risque : %3 ou %4.")
                           .arg(option, text, names.join(QStringLiteral(", ")), last));
}

QString MeasuredValueText(const QString& option, const QString& text, TAnalyte analyte, TUnit unit,
                          const FormatSettings& fs)
{
    // A text Windows-1252 cannot hold is no number of the calculation: it is
    // refused as written, before the conversion would see it changed.
    if (unit == TUnit::GramsPerLitre || FromAnsi(ToAnsi(text)) != text)
        return CheckedValueText(option, text);
    return FromAnsi(ConvertedValueText(ToAnsi(option), ToAnsi(text), analyte, unit, fs));
}

QStringList ResultLineTexts(const TPanelResult& result, const FormatSettings& fs)
{
    QStringList lines;
    for (const std::string& line : ResultLines(result, fs))
        lines << FromAnsi(line);
    return lines;
}
