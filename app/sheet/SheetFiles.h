#pragma once
// What a program writing many result sheets needs of the layers below the
// sheet: preparing the process once for them, saving each without ever
// replacing another writer's file, and the words for a failed file
// operation.

#include <string_view>

#include <QByteArray>
#include <QString>

// Registers the PDF writer's classes before any thread reads them, sets
// the safe save up for thousands of files into one folder (swept of
// leftovers once, synced once by the program, see SyncSheetFolder), and
// sweeps `folder` ("" for the current one) of the temporary files that
// killed writers left. Call it once, before the threads making sheets start.
void PrepareManySheets(const QByteArray& folder);

// Makes the names of the sheets saved into `folder` ("" for the current
// folder) durable, once for all of them.
void SyncSheetFolder(const QByteArray& folder);

// How SaveBatchSheet ended.
enum class TBatchSave {
    Saved,  // the file has the sheet, under its name
    Same,   // a file of that name holds this very sheet already
    Taken,  // a file of that name holds something else; it stays as it was
};

// Whether `held`, the bytes of a file that is there already, are what
// `bytes` would write, apart from the moments of writing, which two
// writings of one file never share.
using TSameWriting = bool (*)(std::string_view held, std::string_view bytes);

// The rule for sheets: the document's dates "(D:...)" and, in an archival
// sheet, the metadata's dates and the document ID made from them may differ.
bool SameSheetBytes(std::string_view held, std::string_view bytes);

// Whether `file` holds `bytes` by the rule `same`. A file that cannot be
// read, is no regular file, is a symbolic link or has another size is not.
bool SameSheet(const QByteArray& file, std::string_view bytes, TSameWriting same = SameSheetBytes);

// Saves the bytes of a sheet as `path`, safely. With `replace`, a file of
// that name is replaced (a symbolic link of that name is replaced itself,
// never followed). Without, the sheet is written unnamed where the file
// system allows (see TSafeFileOptions::Unnamed) and gets the name only if
// it is free at the moment of the link or rename, so that two writers never
// replace each other's files; a file that is there already and holds the same sheet (see
// SameSheet by the rule `same`) counts as done. Another file written beside
// the sheet (a FHIR Bundle) follows the same rule with its own `same`.
// Failures throw EFileError.
TBatchSave SaveBatchSheet(const QByteArray& path, std::string_view bytes, bool replace,
                          TSameWriting same = SameSheetBytes);

// What a failed file operation's errno means, in French.
QString FileErrorText(int error);
