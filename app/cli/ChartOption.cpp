/*
 * Turns the text of a chart option into a TSheetChart; the match is exact, so "Image" or an empty
 * text throws ETextRefused.
 */
#include "app/cli/ChartOption.h"

#include "app/sheet/AnsiText.h"
#include "platform/Exception.h"

TSheetChart CheckedChartKind(const QString& option, const QString& text)
{
    if (text == QLatin1String("image"))
        return TSheetChart::Picture;
    if (text == QLatin1String("vectoriel"))
        return TSheetChart::Vectors;
    throw ETextRefused(QStringLiteral("%1 : « %2 » n'est ni « image » ni « vectoriel ».").arg(option, text));
}
