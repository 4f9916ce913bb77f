#pragma once
// The fonts the windows, the chart and the printed page are drawn with.

// "Arial" and "MS Sans Serif" become the metric-compatible Liberation Sans.
void RegisterFontSubstitutes();
