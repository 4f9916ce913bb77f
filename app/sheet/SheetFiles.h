#pragma once
// What a program writing many result sheets needs of the layers below the
// sheet: preparing the process once for them, and the words for a failed
// file operation.

#include <QString>

// Registers the PDF writer's classes before any thread reads them, and sets
// the safe save up for thousands of files into one folder (swept of
// leftovers once, synced once by the program, see SyncSheetFolder).
// Call it once, before the threads making sheets start.
void PrepareManySheets();

// Makes the names of the sheets saved into `folder` ("" for the current
// folder) durable, once for all of them.
void SyncSheetFolder(const QByteArray& folder);

// What a failed file operation's errno means, in French.
QString FileErrorText(int error);
