#pragma once
// Saving the many files of a batch into one folder: each sheet, and any
// file written beside it (a FHIR Bundle), never replacing another writer's
// file unless asked to, and telling a file that holds this very sheet
// already (a re-run) from one that holds something else.

#include <memory>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

#include "platform/DateTime.h"

class TSafeFolder;

// How TSheetFolder::Save ended.
enum class TBatchSave {
    Saved,  // the file has the bytes, under its name
    Same,   // a file of that name holds these very bytes already
    Taken,  // a file of that name holds something else; it stays as it was
};

// What a name of the folder holds (TSheetFolder::Read).
enum class THeldFile {
    Absent,   // no file of that name
    Regular,  // a regular file, read whole
    Other,    // anything else: a link, a folder, a file that cannot be read
};

// The folder a batch saves into (report/PRSafeFile.h, TSafeFolder): opened
// once and swept of what killed writers left, each file found by its name
// in it, the folder synced once at the end. Any thread may save into it.
class TSheetFolder {
public:
    // `path` is the folder ("" for the current one). Failures throw
    // EFileError naming it.
    explicit TSheetFolder(const QByteArray& path);
    ~TSheetFolder();
    TSheetFolder(const TSheetFolder&) = delete;
    TSheetFolder& operator=(const TSheetFolder&) = delete;

    // The path of `name` in the folder, as messages show it.
    QByteArray PathOf(const QByteArray& name) const;

    // What the file `name` is now; a regular file's bytes go into `bytes`.
    // Links are never followed.
    THeldFile Read(const QByteArray& name, std::string& bytes) const;

    // Saves `bytes` as the file `name`, safely. With `replace`, a file of
    // that name is replaced (a symbolic link of that name is replaced
    // itself, never followed). Without, the file is written unnamed where
    // the file system allows (see TSafeFileOptions::Unnamed) and gets the
    // name only if it is free at that moment, so that two writers never
    // replace each other's files; a file of that name that holds these very
    // bytes counts as done. The file is made with its final mode. Failures
    // throw EFileError.
    TBatchSave Save(const QByteArray& name, std::string_view bytes, bool replace) const;

    // Removes the file `name` (one this batch saved and must take back).
    void Remove(const QByteArray& name) const;

    // Makes the names given so far durable, once for all of them.
    void Sync() const;

private:
    std::unique_ptr<TSafeFolder> folder_;
};

// The moment the sheet `pdf` says it was written at (its document's
// creation date), so that it can be made again at that moment and compared
// byte for byte; false when it names none.
bool SheetWritingTime(std::string_view pdf, TWritingTime& time);

// What a failed file operation's errno means, in French.
QString FileErrorText(int error);
