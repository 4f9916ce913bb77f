#pragma once
// The table side of the batch: the columns it reads from the input's header
// and the lines of the summary it writes, one per row read.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/cli/CsvReader.h"
#include "app/cli/SheetCommand.h"
#include "assessment/PanelResult.h"
#include "platform/FormatSettings.h"

// --- the columns ---

// The columns the batch reads: the measured values first, in the order of
// TAnalyte and named by their Column (assessment/Analytes.h), then the
// identity; the first three are required. Without an apob column, or in an
// empty apob cell, the ApoB is one not measured.
enum TColumn { ctNom = kAnalyteCount, ctPrenom, ctNaissance, ctSexe, ctExamen, kColumnCount };
inline constexpr int kRequiredColumns = 3;

// Where each column is in the input, found by its name in the header: no
// blanks around it, small or capital letters, with or without accents.
class TBatchColumns {
public:
    // Reads the header; returns an empty text, or the message refusing it
    // (`inputName` names the file in it).
    QString Read(const TCsvRecord& header, const QString& inputName);

    // The fields of a row, each named after its column ("colonne Nom").
    // An empty optional cell is an option not given. Returns an empty
    // text, or the message of a cell that is not UTF-8.
    QString Fields(const TCsvRecord& record, TSheetFields& fields) const;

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

// The summary's header: ligne, fichier, etat, message, then the result keys.
QStringList SummaryHeader();
// The result cells of a row, one per row of the table of output rows and an
// empty last one: empty cells for a row that gave no sheet.
QStringList ResultCells(const std::optional<TPanelResult>& result, const FormatSettings& fs);

// `text` safe to open in a spreadsheet: a cell beginning with "=", "+",
// "-", "@", a tab or a carriage return would be read as a formula; it gets
// a leading apostrophe, which spreadsheets show as text and hide.
QString SpreadsheetText(const QString& text);

// The summary's file: written under a temporary name in its folder and
// named only when complete, so that a file of its name is always whole and
// two batches never write one file at once. The temporary name follows the
// safe save's pattern (a dot, the name, ".valorix-PID-XXXXXXXX.tmp", locked
// while written): a later save into the folder sweeps it away when the
// batch was killed.
class TSummaryFile {
public:
    TSummaryFile() = default;
    ~TSummaryFile();  // removes the temporary file unless it got its name
    TSummaryFile(const TSummaryFile&) = delete;
    TSummaryFile& operator=(const TSummaryFile&) = delete;

    // Creates the temporary file for the summary `path`; returns 0 or the
    // errno.
    int Open(const QByteArray& path);
    // Appends whole records only: after a failed write (a full disk) the
    // file ends with the last whole record written, and later ones are
    // dropped; Error() then tells why.
    void Add(const QByteArray& record);
    int Error() const { return error_; }

    // Writes what is left, syncs, and names the file. With `replace`, the
    // path asked for, a file or symbolic link of that name replaced as a
    // name (never followed); without, the path asked for if free, else the
    // first free of "NAME (2).EXT", "NAME (3).EXT"... Returns 0 or the errno.
    int Commit(bool replace);
    // The path the summary has or will have.
    const QByteArray& Path() const { return path_; }
    // The path first asked for.
    const QByteArray& Asked() const { return asked_; }

private:
    bool WriteOut();

    QByteArray asked_, path_;
    QByteArray folderPath_, temporary_;  // the temporary file's name in the folder
    int folder_ = -1;
    int fd_ = -1;
    QByteArray buffer_;
    std::int64_t whole_ = 0;  // bytes of whole records on the disk
    int error_ = 0;
};
