#pragma once
// The command line of valorix-sheet --lot and its part of the help.

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/sheet/SheetChartKind.h"
#include "assessment/Units.h"

struct TSheetBatchRequest {
    bool Help = false;
    bool Version = false;
    // Paths byte for byte as given: a file name need not be UTF-8.
    QByteArray Input;                          // --lot; "-" for the standard input
    QByteArray Folder;                         // --dossier; empty for the current folder
    QByteArray Summary;                        // --synthese; empty for synthese.csv in the folder
    TUnit Unit = TUnit::GramsPerLitre;         // --unite, for every row
    bool Replace = false;                      // --remplacer
    bool Archival = false;                     // --pdfa, for every row
    int Tasks = 0;                             // --taches; 0 for one per processor core
    TSheetChart Chart = TSheetChart::Picture;  // --graphique, for every row
    bool Fhir = false;                         // --fhir: a FHIR Bundle (.json) beside each sheet
};

// Whether the arguments ask for the batch (--lot among them).
bool IsSheetBatch(const QList<QByteArray>& arguments);

// Reads the batch's arguments as the program got them (without the program
// name): texts decoded from the locale, paths kept as bytes. A refused
// command line throws EConvertError with a French message.
TSheetBatchRequest ParseSheetBatchArguments(const QList<QByteArray>& arguments);

// The part of the help that describes the batch.
QString SheetBatchHelp();
