#include "app/lab/LabFormats.h"

#include "app/lab/FhirReader.h"
#include "app/lab/Hl7Reader.h"
#include "app/lab/HprimMedecinReader.h"
#include "app/lab/HprimReader.h"

namespace {

const TLabFormat kLabFormats[] = {
    {"fhir", "FHIR R4", "une ressource FHIR R4 (JSON)", "application/fhir+json", "*.fhir.json", LooksLikeFhir,
     [](const QByteArray& text, bool) { return ReadFhir(text); }, false},
    {"hl7", "HL7 v2", "un message HL7 v2", "application/x-hl7v2", "*.hl7", LooksLikeHl7, ReadHl7, false},
    {"hprim", "HPRIM Santé", "un fichier HPRIM Santé", "application/x-hprim-sante", "*.hpr *.hpm *.hpm1",
     LooksLikeHprim, ReadHprim, false},
    // Known by its content only: its names are HPRIM Santé's (above) or
    // ".txt"; its signature, a header of dates, comes after the others'.
    {"hprim_medecin", "HPRIM Médecin", "un fichier HPRIM Médecin", "application/x-hprim-medecin", "",
     LooksLikeHprimMedecin, ReadHprimMedecin, true},
};

// Where the text begins: after a UTF-8 byte order mark, and after blank
// lines and blanks unless the format counts its lines (and the vertical
// tab that opens an HL7 message's network frame).
qsizetype TextStart(const QByteArray& bytes, bool& utf8Mark, bool linesCount)
{
    utf8Mark = bytes.startsWith("\xEF\xBB\xBF");
    qsizetype start = utf8Mark ? 3 : 0;
    while (!linesCount && start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n' ||
            bytes[start] == '\v'))
        ++start;
    return start;
}

}  // namespace

std::span<const TLabFormat> LabFormats()
{
    return kLabFormats;
}

const TLabFormat* LabFormatOf(const QByteArray& bytes)
{
    bool mark = false;
    for (const TLabFormat& format : kLabFormats)
        if (format.Recognises(bytes.mid(TextStart(bytes, mark, format.LinesCount), kLabStartBytes)))
            return &format;
    return nullptr;
}

TLabFile ReadLabAs(const TLabFormat& format, const QByteArray& bytes)
{
    bool mark = false;
    const qsizetype start = TextStart(bytes, mark, format.LinesCount);
    TLabFile file = format.Read(start == 0 ? bytes : bytes.mid(start), mark);
    file.Kind = QString::fromUtf8(format.Name);
    if (file.Panels.isEmpty()) {
        QStringList nouns;
        for (const TAnalyteFacts& facts : kAnalytes)
            nouns << QString::fromUtf8(facts.Noun);
        RefuseLabFile(QStringLiteral("ce fichier %1 ne contient aucun résultat lipidique utilisable (%2).")
                          .arg(file.Kind, nouns.join(QStringLiteral(", "))));
    }
    return file;
}

QString NoLabFormatText()
{
    QStringList formats;
    for (const TLabFormat& format : kLabFormats)
        formats << QStringLiteral("ni ") + QString::fromUtf8(format.Described);
    return QStringLiteral("ce fichier n'est %1.").arg(formats.join(QStringLiteral(", ")));
}

QStringList LabOpenPatterns()
{
    QStringList patterns;
    for (const TLabFormat& format : kLabFormats)
        for (const QString& glob : QString::fromUtf8(format.Globs).split(u' ', Qt::SkipEmptyParts)) {
            const QString pattern = u'*' + glob.mid(glob.lastIndexOf(u'.'));
            if (!patterns.contains(pattern))
                patterns << pattern;
        }
    return patterns;
}
