#pragma once
// --graphique image|vectoriel: how a sheet made from the command line shows
// its chart, for one sheet and for a batch alike.

#include <QString>

#include "app/sheet/SheetChartKind.h"

// The chart kind a --graphique value names; any other value throws
// EConvertError with a French message naming `option`.
TSheetChart CheckedChartKind(const QString& option, const QString& text);
