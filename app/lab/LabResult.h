#pragma once
// The result of reading a laboratory file, whatever its format: the panels
// it holds (a patient's lipid results of one collection date), each with the
// patient's identity as the file gives it and the four measured values in
// g/l. The readers (FhirReader.h, Hl7Reader.h, HprimReader.h) fill it
// through TLabCollector, which decides which result is which, converts the
// units and refuses what cannot be used.

#include <array>
#include <cstdint>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "assessment/Analytes.h"
#include "assessment/Units.h"
#include "platform/Exception.h"

// A laboratory file that cannot be used: the message names the analyte and,
// for the text formats, the line. Message() is Windows-1252 like every
// exception's; Text() keeps what Windows-1252 cannot hold (a quoted name).
class ELabFileError : public Exception {
public:
    explicit ELabFileError(const QString& text);
    const QString& Text() const { return text_; }

private:
    QString text_;
};
// Throws ELabFileError.
[[noreturn]] void RefuseLabFile(const QString& message);

// Where a result stands, as the file's status says (HL7 OBX-11, HPRIM's
// status field, FHIR's status): only a final or corrected result gives a
// value; one still to come (preliminary, registered, HL7 "I") or withdrawn
// (cancelled, deleted, entered in error) leaves its value absent, and says
// why. Every reader reads statuses through LabStatusOf.
enum class TLabStatus { Final, Corrected, Pending, Cancelled };
// The status a file writes, in any of the formats' spellings ("F", "C",
// "corrected", "X", "entered-in-error"...; empty is final, as HPRIM files
// leave it); nothing for one no format defines.
std::optional<TLabStatus> LabStatusOf(const QString& written);

// Why a value is absent from a panel.
enum class TLabAbsence {
    NotInFile,  // the file has no result for it
    Pending,    // its only results are not final yet
    Cancelled,  // its only results were withdrawn
};
// "absent du fichier", "en attente", "annulé".
QString LabAbsenceText(TLabAbsence absence);

// A value of a panel. Present means a usable value: from a final or
// corrected result with a LOINC code of the lipid table or, for a result
// without any LOINC code, a lipid label.
struct TLabValue {
    bool Present = false;
    std::int64_t Hundredths = 0;                   // g/l, in hundredths
    QString Written;                               // the value and unit as the file writes them
    QString Where;                                 // "ligne 12", or the FHIR resource
    TLabAbsence Absence = TLabAbsence::NotInFile;  // why, when not Present
    // The result it came from: its LOINC code (empty when it had none), the
    // label that decided otherwise, and its status.
    QString Loinc{}, Label{};
    TLabStatus Status = TLabStatus::Final;
};

// A patient identifier as the file gives it (HL7 PID-3, an HPRIM Médecin
// header's patient code, a FHIR Patient's identifier).
struct TLabIdentifier {
    QString Value;
    QString System;    // a URI ("urn:oid:1.2.250.1.213.1.4.8"); empty when the file gives none
    QString Assigner;  // the assigning authority's name ("LAB042 LABORATOIRE DU CENTRE"), or empty
    bool Ins = false;  // the French national health identifier (INS)
};

// An identifier from what a file writes of it: its value, the URI or OID of
// its system or assigning authority (an OID becomes "urn:oid:..."), the
// authority's name, the file's type code ("INS", "PI"). The INS is known by
// the OIDs of the INS-NIR and INS-NIA (and their test values) or its type.
TLabIdentifier LabIdentifier(const QString& value, const QString& system, const QString& assigner,
                             const QString& type = QString());

struct TLabPanel {
    QString Family, Given;  // as written (the surname is not put in capitals here)
    QList<TLabIdentifier> Identifiers;
    QString BirthDate;       // JJ/MM/AAAA, empty when the file has none
    QString Sex;             // "Masculin", "Féminin", or empty
    QString CollectionDate;  // JJ/MM/AAAA in the file's own time zone, or empty
    // Why the file's date cannot be used (a partial or impossible date),
    // when the date above is empty for that reason: a sheet needs a day.
    QString BirthDateRefusal, CollectionDateRefusal;
    std::array<TLabValue, kAnalyteCount> Values;  // in the order of TAnalyte

    const TLabValue& Value(TAnalyte a) const { return Values[static_cast<int>(a)]; }
    // "DUPONT Marie, prélèvement du 04/03/2011": how a list of panels names it.
    QString Caption() const;
};

struct TLabFile {
    QString Kind;             // "FHIR R4", "HL7 v2", "HPRIM Santé"
    QList<TLabPanel> Panels;  // never empty once read
    QStringList Warnings;     // what was read on a guess (plain ASCII under an unknown character set)
};

// A value's text with two decimals and `separator` ("1,25").
QString HundredthsText(std::int64_t hundredths, QChar separator = u',');

// One result as a reader found it, before it is known to be a lipid value.
struct TLabEntry {
    QString Loinc;       // its LOINC code, whatever the file calls the coding system
    QStringList Labels;  // the laboratory's labels, most specific first
    QString Value;       // as written
    int ValueParts = 1;  // a repeated or composite value has more than one part
    QString Comparator;  // "<", ">=", ... (FHIR, HL7 SN), or an off-scale flag ("<", ">")
    QStringList Units;   // the unit's spellings (code, then text)
    QString Status;      // as written (LabStatusOf)
    QString Withdrawn;   // the withdrawn report that lists it, as a message names it; empty
    QString Where;       // "ligne 12", or the resource
};

// A date of the file: JJ/MM/AAAA, or why it cannot be one.
struct TLabDate {
    QString Text;     // JJ/MM/AAAA; empty when the file has none or it cannot be used
    QString Refusal;  // "« 2024-03 » n'a pas de jour", or empty
};
// A date written YYYYMMDD... (HL7, HPRIM) or YYYY-MM-DD... (FHIR), with or
// without a time: its day, or why it has none (a year or month alone, an
// impossible day). Nothing written is no date and no refusal.
TLabDate LabDate(const QString& written);

// The identity and date a result belongs to; results of the same key make
// one panel.
struct TLabSubject {
    QString Family, Given, Sex;
    TLabDate BirthDate, CollectionDate;
    QList<TLabIdentifier> Identifiers;
    QString Key;  // the file's patient number or reference, which tells apart patients without names
};
// A subject the file gives neither a number, a name nor a birth date is
// known by the record that begins it (`where`, "ligne 7"): two such
// patients never make one panel of both one's values.
void KeyUnnamedSubject(TLabSubject& subject, const QString& where);

// Whether a coding system's name is LOINC's, as files write it: "LN",
// "LOINC", "http://loinc.org" or its OID, in any case.
bool IsLoincSystem(const QString& system);

// Which lipid value a result stands for. A result with a LOINC code is one
// only when the code is in the table (assessment/Analytes.h), whatever its
// label; the label decides only for a result without any code. Nothing for
// anything else (the file's own LDL, ratios, non-HDL, other tests, other
// specimens).
std::optional<TAnalyte> LabAnalyteOf(const TLabEntry& entry);
// The same for a label alone: French, English and German wordings; a
// ratio, an index, a label naming two analytes or another test is none.
std::optional<TAnalyte> LabAnalyteOfLabel(const QString& label);

// Gathers the results of a file into panels, one per subject.
class TLabCollector {
public:
    // A lipid result is checked (status, value, unit, range) and kept; any
    // other result is passed over. Throws ELabFileError.
    void Add(const TLabSubject& subject, const TLabEntry& entry);
    // The panels in the order the file gives them (none when the file held
    // no lipid result); Kind is left to the caller (LabFormats.h). Throws
    // ELabFileError for a value without a unit that no other result of its
    // analyte explains.
    TLabFile Finish();

private:
    struct TDraft {
        TLabPanel Panel;
        std::array<int, kAnalyteCount> Ranks{};
        // A result without a unit, kept until the panel is complete: beside
        // a result of the same analyte with a unit it is a ratio.
        std::array<QString, kAnalyteCount> Unitless;
        // The unit of the value kept, and the g/l its text stands for (in
        // hundredths, from half a last digit below to half above): the same
        // result written again in another unit lies within it.
        struct TWriting {
            TUnit Unit = TUnit::GramsPerLitre;
            double Low = 0, High = 0;
        };
        std::array<TWriting, kAnalyteCount> Writings;
    };
    QList<TDraft> drafts_;
    QHash<QString, qsizetype> draftOf_;  // by the subject's key
};

// "M"/"male" ... as "Masculin", "F"/"female" as "Féminin", else empty.
QString LabSex(const QString& written);
// A name as the file writes it, as the sheet and the FHIR Bundle take it:
// control characters (line breaks, tabs) become blanks, runs of blanks one,
// none at either end.
QString LabNameText(const QString& written);
