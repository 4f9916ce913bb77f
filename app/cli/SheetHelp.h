#pragma once
// valorix-sheet's --help and --version texts.

#include <QString>

// The French help of the single sheet, exit statuses of both forms included;
// valorix-sheet prints the batch form's help (SheetBatchHelp) after it.
QString SheetHelp();

// What --version prints: the program, its package and version, the
// copyright.
QString SheetVersion();
