#pragma once
// The fonts the windows, the chart and the printed page are drawn with.

#include <QString>

// "Arial" and "MS Sans Serif" become the metric-compatible Liberation Sans.
void RegisterFontSubstitutes();

// For a program that draws with Liberation Sans only (valorix-sheet, and
// valorix, whose help pages add Liberation Mono from the same folder): makes
// fontconfig know that family's folder and nothing else, with the rendering
// rules the system gives it (antialiasing, slight hinting, default LCD
// filter), so that the pictures come out as with the full configuration
// without reading and parsing all of it. Call before the first text is laid
// out. Does nothing, and the system configuration applies, when the folder
// lacks the font or the user chose a configuration (FONTCONFIG_FILE,
// FONTCONFIG_PATH). Returns whether the small configuration is in use.
// For the windows, the configuration also has DejaVu, for the scripts
// Liberation Sans lacks that a user may type or a file dialog may list, and
// the user's own fontconfig rules.
enum class TFontUse { Pictures, Windows };
// The folder of Liberation Sans 2 with its regular and bold faces (Debian
// 12's fonts-liberation2 or Debian 13's fonts-liberation), "" when there is
// none.
QString LiberationSansFolder();
bool UseLiberationSansOnly(TFontUse use = TFontUse::Pictures);

// For the windows under that small configuration: the characters of `text`
// that neither Liberation Sans nor DejaVu has (Chinese, Japanese, Indic
// scripts...) get the system's font for them, so that they show instead of
// boxes. The system's whole configuration is read only then, the first time
// a text needs it (the start stays as fast), and the font found joins the
// application's fonts, where Qt's fallback finds it. Call on the thread of
// the windows, before the text is drawn. Returns whether a font was added.
// Does nothing under the system's own configuration, which has them all.
bool AddSystemFontsFor(const QString& text);
