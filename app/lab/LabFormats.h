#pragma once
// The laboratory file formats Valorix reads, one row each: how a file of the
// format begins, its reader, and the names the desktop and the open dialog
// give it. Everything that tells the formats apart takes them from here:
// opening a file (LabFile.h: the window, --import), --lot on a laboratory
// file, the window's open dialog, the test of the desktop's MIME types and
// the fuzz targets. A new format is its reader and one row of kLabFormats
// (LabFormats.cpp).

#include <span>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/lab/LabResult.h"

// How much of a file's start a format's signature test is given: the
// start is what --lot reads to tell a laboratory file from a CSV file.
inline constexpr qsizetype kLabStartBytes = 4096;

struct TLabFormat {
    const char* Id;         // "hl7": names the fuzz target (fuzz_lab_hl7) and its seeds (fuzz/corpus/lab_hl7)
    const char* Name;       // "HL7 v2": TLabFile::Kind, and how messages name the format
    const char* Described;  // "un message HL7 v2": as the refusal of a file of no format lists it
    const char* MimeType;   // "application/x-hl7v2", as the desktop's MIME file declares it
    const char* Globs;      // "*.hl7": the file names the MIME type claims, separated by blanks
    // True when `start` (the text's first kLabStartBytes at most, after a
    // byte order mark and blank lines) begins as a file of this format.
    bool (*Recognises)(const QByteArray& start);
    // Reads the text (what `start` began); `utf8Mark`: the file began with
    // a UTF-8 byte order mark. The panels may be empty: ReadLabAs refuses.
    TLabFile (*Read)(const QByteArray& text, bool utf8Mark);
    // True when the text's first lines are counted, blank ones included (a
    // header of fixed lines, whose first may be an empty code): the
    // signature test and the reader are then given the text after the byte
    // order mark only, its blank lines kept.
    bool LinesCount;
};

// Every format, in the order their signatures are tried.
std::span<const TLabFormat> LabFormats();

// The format whose signature `bytes` (a whole file, or its start) carries,
// a byte order mark and (unless the format counts them) blank lines
// skipped; nullptr for none.
const TLabFormat* LabFormatOf(const QByteArray& bytes);

// Reads `bytes` as a file of `format`, its byte order mark and (unless the
// format counts them) blank lines skipped. Throws ELabFileError for what the reader refuses and for a file
// without any lipid result.
TLabFile ReadLabAs(const TLabFormat& format, const QByteArray& bytes);

// "ce fichier n'est ni une ressource FHIR R4 (JSON), ni un message HL7 v2,
// ni ...": the refusal of a file of no format.
QString NoLabFormatText();

// The open dialog's patterns, each glob's last extension once: "*.json",
// "*.hl7", "*.hpr"...
QStringList LabOpenPatterns();
