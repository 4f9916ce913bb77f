#pragma once
// The table side of the batch: the columns it reads from the input's header
// and the lines of the summary it writes, one per row read.

#include <cstdint>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/cli/CsvReader.h"
#include "app/cli/SheetRequest.h"
#include "assessment/PanelResult.h"
#include "platform/FormatSettings.h"

class TPRSafeFile;

// --- the columns ---

// The columns the batch reads: the measured values first, in the order of
// TAnalyte and named by their Column (assessment/Analytes.h), then the
// identity; the first three are required. Without an apob column, or in an
// empty apob cell, the ApoB is one not measured.
enum TColumn { ctNom = kAnalyteCount, ctPrenom, ctNaissance, ctSexe, ctExamen, ctRisque, kColumnCount };
inline constexpr int kRequiredColumns = 3;

// Where each column is in the input, found by its name in the header: no
// blanks around it, small or capital letters, with or without accents.
class TBatchColumns {
public:
    // Reads the header; returns an empty text, or the message refusing it
    // (`ofInput`, "du fichier bilans.csv" or "de l'entrée standard", names
    // the input in it).
    QString Read(const TCsvRecord& header, const QString& ofInput);

    // The fields of a row, each named after its column ("colonne Nom").
    // An empty optional cell is an option not given. Returns an empty
    // text, or the message of a cell that is not UTF-8.
    QString Fields(const TCsvRecord& record, TSheetFields& fields) const;

    // Whether the header has a risque column: the summary then has the LDL
    // goal's columns.
    bool HasRisk() const { return at_[ctRisque] >= 0; }

private:
    int at_[kColumnCount] = {};
    QString names_[kColumnCount];  // as the header writes them
};

// --- the summary ---

// One field of a line written with `separator`: in double quotes, those
// inside doubled, when it holds the separator, a quote or a line break.
QByteArray CsvField(const QString& text, char separator);
// The fields and CR LF.
QByteArray CsvLine(const QStringList& fields, char separator);

// The summary's header: ligne, fichier, etat, message, then the result keys
// (those of the LDL goal only `withRisk`: a batch with a risque column).
QStringList SummaryHeader(bool withRisk = false);
// The result cells of a row, one per result column of the header: empty
// cells for a row that gave no sheet.
QStringList ResultCells(const std::optional<TPanelResult>& result, const FormatSettings& fs,
                        bool withRisk = false);

// `text` safe to open in a spreadsheet: a cell beginning with "=", "+",
// "-", "@", a tab or a carriage return would be read as a formula; it gets
// a leading apostrophe, which spreadsheets show as text and hide.
QString SpreadsheetText(const QString& text);

// The summary's file, saved safely (report/PRSafeFile.h): unnamed or under
// a temporary name while it is written, named only when complete, so that
// a file of its name is always whole and two batches never write one file
// at once. Room for it is reserved on the disk ahead of the rows, so that a
// disk the sheets fill up cannot take the summary's room: what it holds is
// always its header and whole rows, and it says up to which one.
class TSummaryFile {
public:
    TSummaryFile();
    ~TSummaryFile();  // removes the temporary file unless it got its name
    TSummaryFile(const TSummaryFile&) = delete;
    TSummaryFile& operator=(const TSummaryFile&) = delete;

    // Creates the file for the summary `path` and writes `head` into it,
    // with room reserved for `room` bytes more (less on a disk without so
    // much; a disk without room for the header refuses it). With `replace` it will
    // replace a file or symbolic link of that name as a name (never
    // followed); without, it takes that path if free, else the first free
    // of "NAME (2).EXT", "NAME (3).EXT"... Returns an empty text, or why
    // the summary cannot be made (a full disk included).
    QString Open(const QByteArray& path, bool replace, const QByteArray& head, std::int64_t room);
    // Appends the record of the row of input line `line`. Whole records
    // only: after a failed write the file ends with the last whole record
    // written, later ones are dropped, and Error() tells why.
    void Add(const QByteArray& record, long line);
    // Keeps room for `room` bytes past what is written, reserving more in
    // large steps; false when the disk has no more (the next rows may not
    // fit). A file system that cannot reserve room always gets true.
    bool KeepRoom(std::int64_t room);
    int Error() const { return error_; }
    // The input line of the last row whose record is whole in the file, 0
    // for none (the header alone).
    long LastLine() const { return lastLine_; }

    // Writes what is left, syncs, and names the file (see Open). Returns
    // an empty text or why it could not be named; without a name the
    // summary is not on the disk.
    QString Commit();
    // The path the summary has or will have.
    const QByteArray& Path() const { return path_; }
    // The path first asked for.
    const QByteArray& Asked() const { return asked_; }

private:
    bool WriteOut();

    std::unique_ptr<TPRSafeFile> file_;
    bool replace_ = false;
    QByteArray asked_, path_;
    QByteArray buffer_;
    long bufferLastLine_ = 0;    // the line of the last record in buffer_
    long lastLine_ = 0;          // of the last one on the disk
    std::int64_t whole_ = 0;     // bytes of whole records on the disk
    std::int64_t reserved_ = 0;  // bytes of room reserved from the start
    bool reservable_ = true;
    int error_ = 0;
};
