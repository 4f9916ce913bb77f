#pragma once
// The save dialog's detail list (name, size, type, date of the last change)
// as the rest of the program shows texts: the French way whatever the
// machine's locale, every text in full.

class QFileDialog;
class QTreeView;

// Shows the list's sizes ("38,01 Kio"), types ("Dossier", "Document PDF")
// and dates ("21/12/2026 04:08") in French through a proxy model that the
// dialog owns.
void ShowFileColumnsInFrench(QFileDialog& dialog);

// Sizes the columns after the name for their headers and their longest
// texts (a size, a type, a date); the name takes what is left. Returns their total width.
int SizeFileColumns(QTreeView& list);

// Qt's file dialog reads and writes its state (columns, history, last
// folder) under the user's configuration; the program keeps nothing from
// one run to the next, so that store is pointed at a place that cannot
// exist. Call before the first dialog is made.
void KeepNoDialogSettings();
