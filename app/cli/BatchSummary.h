#pragma once
// The table side of the batch: the columns it reads from the input's header
// and the lines of the summary it writes, one per row read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/cli/CsvReader.h"
#include "app/cli/SheetCommand.h"

// --- the columns ---

// The columns the batch reads; the first four are required.
enum TColumn { ctCT, ctHDL, ctTG, ctAPOB, ctNom, ctPrenom, ctNaissance, ctSexe, ctExamen, kColumnCount };
inline constexpr int kRequiredColumns = 4;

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
// The cells of the result keys for the lines of --resultats ("KEY=value").
QStringList ResultCells(const QStringList& results);
