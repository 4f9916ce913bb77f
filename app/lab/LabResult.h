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

struct TLabValue {
    bool Present = false;
    std::int64_t Hundredths = 0;  // g/l, in hundredths
    QString Written;              // the value and unit as the file writes them
    QString Where;                // "ligne 12", or the FHIR resource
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
    QString BirthDate;                            // JJ/MM/AAAA, empty when the file has none
    QString Sex;                                  // "Masculin", "Féminin", or empty
    QString CollectionDate;                       // JJ/MM/AAAA in the file's own time zone, or empty
    std::array<TLabValue, kAnalyteCount> Values;  // in the order of TAnalyte

    const TLabValue& Value(TAnalyte a) const { return Values[static_cast<int>(a)]; }
    // "DUPONT Marie, prélèvement du 04/03/2011": how a list of panels names it.
    QString Caption() const;
};

struct TLabFile {
    QString Kind;             // "FHIR R4", "HL7 v2", "HPRIM Santé"
    QList<TLabPanel> Panels;  // never empty once read
};

// A value's text with two decimals and `separator` ("1,25").
QString HundredthsText(std::int64_t hundredths, QChar separator = u',');

// One result as a reader found it, before it is known to be a lipid value.
struct TLabEntry {
    QString Loinc;       // a LOINC code when the file names one as such
    QStringList Labels;  // the laboratory's labels, most specific first
    QString Value;       // as written
    QString Comparator;  // a separate "<", ">=", ... (FHIR, HL7 SN)
    QStringList Units;   // the unit's spellings (code, then text)
    int Rank = 1;        // 0 preliminary, 1 final, 2 corrected
    QString Where;       // "ligne 12", or the resource
};

// The identity and date a result belongs to; results of the same key make
// one panel.
struct TLabSubject {
    QString Family, Given, BirthDate, Sex, CollectionDate;
    QList<TLabIdentifier> Identifiers;
    QString Key;  // the file's patient number or reference, which tells apart patients without names
};

// Which lipid value a LOINC code or a label stands for: the code first, the
// label when there is no code this table knows. Nothing for anything else
// (the file's own LDL, ratio, non-HDL, other tests).
std::optional<TAnalyte> LabAnalyteOf(const TLabEntry& entry);

// Gathers the results of a file into panels, one per subject.
class TLabCollector {
public:
    // A lipid result is checked (value, unit, range) and kept; any other
    // result is passed over. Throws ELabFileError.
    void Add(const TLabSubject& subject, const TLabEntry& entry);
    // The panels in the order the file gives them (none when the file held
    // no lipid result); Kind is left to the caller (LabFormats.h).
    TLabFile Finish();

private:
    struct TDraft {
        TLabSubject Subject;
        TLabPanel Panel;
        std::array<int, kAnalyteCount> Ranks{};
    };
    QList<TDraft> drafts_;
    QHash<QString, qsizetype> draftOf_;  // by the subject's key
};

// A date written YYYYMMDD... (HL7, HPRIM) or YYYY-MM-DD... (FHIR) as
// JJ/MM/AAAA; empty when it is no calendar date.
QString LabDate(const QString& written);
// "M"/"male" ... as "Masculin", "F"/"female" as "Féminin", else empty.
QString LabSex(const QString& written);
