// One table of results that every reader must read alike: each case is
// written into a file of each format as its laboratories write it (HPRIM
// with decimal commas, FHIR with JSON numbers and its status words), and
// every format must give the same panel or the same refusal. A new format
// adds its writer to kFormats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include "app/lab/LabFile.h"
#include "platform/Cp1252.h"

namespace {

// One result of a file.
struct TResult {
    const char* loinc;   // "" for the laboratory's own code
    const char* label;   // as the laboratory writes it
    const char* value;   // with a decimal point
    const char* unit;    // "" for none
    const char* status;  // as the format writes it; one letter is HL7's and HPRIM's
};

// FHIR's words for the letters of HL7 and HPRIM; other texts as they are.
QString FhirStatus(const QString& status)
{
    const char* letters[][2] = {{"F", "final"}, {"C", "corrected"}, {"P", "preliminary"}, {"X", "cancelled"}};
    for (const auto& l : letters)
        if (status == QLatin1String(l[0]))
            return QString::fromLatin1(l[1]);
    return status;
}

QByteArray Hl7File(const std::vector<TResult>& results)
{
    QByteArray m =
        "MSH|^~\\&|LAB|SITE|DPI|CAB|202401021000||ORU^R01|MSG1|P|2.5\r"
        "PID|1||77^^^LAB||DURAND^Paul||19700101|M\r"
        "OBR|1|||24331-1^Lipid panel^LN|||202401020815\r";
    int n = 0;
    for (const TResult& r : results) {
        const QByteArray code = *r.loinc ? QByteArray(r.loinc) + '^' + r.label + "^LN"
                                         : QByteArray("LIP") + QByteArray::number(++n) + '^' + r.label + "^L";
        m += "OBX|" + QByteArray::number(n + 1) + "|NM|" + code + "||" + r.value + '|' + r.unit + "|||||" +
             r.status + "|||202401020815\r";
    }
    return m;
}

QByteArray HprimFile(const std::vector<TResult>& results)
{
    QString f = QStringLiteral(
        "H|~^\\&|RES.HPR||LABO~LAB|ORU|||||||H2.2~C|202401021000\r\n"
        "P|1|77|||DURAND~Paul||19700101|M\r\n"
        "OBR|1|||BIO~Bilan lipidique~L|||202401020815\r\n");
    int n = 0;
    for (const TResult& r : results) {
        const QString code = *r.loinc ? QString::fromUtf8(r.loinc) + u'~' + QString::fromUtf8(r.label) + "~LN"
                                      : QStringLiteral("LIP%1~").arg(++n) + QString::fromUtf8(r.label) + "~L";
        f += QStringLiteral("OBX|%1|NM|%2||%3|%4|||||%5\r\n")
                 .arg(n + 1)
                 .arg(code, QString::fromUtf8(r.value).replace(u'.', u','), QString::fromUtf8(r.unit),
                      QString::fromUtf8(r.status));
    }
    return QByteArray::fromStdString(cp1252::FromUtf8(f.toStdString()));  // as French laboratories send it
}

QByteArray FhirFile(const std::vector<TResult>& results)
{
    static const QRegularExpression number(QStringLiteral("\\A-?\\d+(\\.\\d+)?([eE][+-]?\\d+)?\\z"));
    QString entries = QStringLiteral(
        R"({"fullUrl":"urn:uuid:p","resource":{"resourceType":"Patient","id":"p",)"
        R"("name":[{"family":"DURAND","given":["Paul"]}],"gender":"male","birthDate":"1970-01-01"}})");
    int n = 0;
    for (const TResult& r : results) {
        const QString system =
            *r.loinc ? QStringLiteral("http://loinc.org") : QStringLiteral("urn:lab:codes");
        const QString code = *r.loinc ? QString::fromUtf8(r.loinc) : QStringLiteral("LIP%1").arg(n + 1);
        const QString value = QString::fromUtf8(r.value);
        QString quantity;
        if (number.match(value).hasMatch())
            quantity = *r.unit ? QStringLiteral(R"("valueQuantity":{"value":%1,"unit":"%2"})")
                                     .arg(value, QString::fromUtf8(r.unit))
                               : QStringLiteral(R"("valueQuantity":{"value":%1})").arg(value);
        else
            quantity = QStringLiteral(R"("valueString":"%1")").arg(value);
        entries +=
            QStringLiteral(R"(,{"fullUrl":"urn:uuid:o%1","resource":{"resourceType":"Observation",)"
                           R"("id":"o%1","status":"%2","code":{"coding":[{"system":"%3","code":"%4"}],)"
                           R"("text":"%5"},"subject":{"reference":"urn:uuid:p"},)"
                           R"("effectiveDateTime":"2024-01-02T08:15:00+01:00",%6}})")
                .arg(++n)
                .arg(FhirStatus(QString::fromUtf8(r.status)), system, code, QString::fromUtf8(r.label),
                     quantity);
    }
    return (QStringLiteral(R"({"resourceType":"Bundle","type":"collection","entry":[)") + entries +
            QStringLiteral("]}"))
        .toUtf8();
}

QByteArray HprimMedecinFile(const std::vector<TResult>& results)
{
    QString f = QStringLiteral(
        "PAT0077\r\nDURAND\r\nPaul\r\n12 rue des Lilas\r\n\r\n75011 PARIS\r\n01/01/1970\r\n"
        "\r\n24010201\r\n02/01/2024\r\nLAB042 LABORATOIRE DU CENTRE\r\nMED99 DR MARTIN\r\n"
        "      BILAN LIPIDIQUE\r\n\r\n****LAB****\r\n");
    int n = 0;
    for (const TResult& r : results)
        f += QStringLiteral("RES|%1|LIP%2|N|%3|%4|||N|%5\r\n")
                 .arg(QString::fromUtf8(r.label))
                 .arg(++n)
                 .arg(QString::fromUtf8(r.value), QString::fromUtf8(r.unit), QString::fromUtf8(r.status));
    f += QStringLiteral("****FIN****\r\n****FINFICHIER****\r\n");
    return QByteArray::fromStdString(cp1252::FromUtf8(f.toStdString()));
}

struct TFormat {
    const char* Name;  // TLabFile::Kind
    QByteArray (*File)(const std::vector<TResult>& results);
    bool Codes;  // the format carries LOINC codes
};
const TFormat kFormats[] = {
    {"HL7 v2", Hl7File, true},
    {"HPRIM Santé", HprimFile, true},
    {"FHIR R4", FhirFile, true},
    {"HPRIM Médecin", HprimMedecinFile, false},
};

// What a file gives, in the words of the tables below: "HDL 0,45" for
// each value read, "TG en attente" or "TG annulé" for each one absent for
// that reason, "aucun" for a file without any lipid result, and
// "refus: MESSAGE" for a refusal.
std::string Outcome(const TFormat& format, const QByteArray& bytes)
{
    TLabFile file;
    try {
        file = ReadLabBytes(bytes);
    } catch (const ELabFileError& e) {
        const std::string message = e.Text().toStdString();
        return message.find("aucun résultat lipidique") != std::string::npos ? "aucun" : "refus: " + message;
    }
    if (file.Kind != QString::fromUtf8(format.Name))
        return "read as " + file.Kind.toStdString();
    if (file.Panels.size() != 1)
        return std::to_string(file.Panels.size()) + " panels";
    std::string out;
    for (const TAnalyteFacts& facts : kAnalytes) {
        const TLabValue& v = file.Panels[0].Value(facts.Analyte);
        if (!v.Present && v.Absence == TLabAbsence::NotInFile)
            continue;
        out += (out.empty() ? "" : ", ") + std::string(facts.Key) + ' ' +
               (v.Present ? HundredthsText(v.Hundredths) : LabAbsenceText(v.Absence)).toStdString();
    }
    return out;
}

// The outcome expected: the same text, or for a refusal its message
// holding the fragment after "refus: " (the line or resource before it
// differs with the format).
void ExpectOutcome(const std::string& got, const std::string& expected)
{
    if (expected.rfind("refus: ", 0) == 0)
        EXPECT_TRUE(got.rfind("refus: ", 0) == 0 && got.find(expected.substr(7)) != std::string::npos)
            << got << "\n  expected " << expected;
    else
        EXPECT_EQ(got, expected);
}

TEST(LabResultCases, OneResultReadAlikeByEveryFormat)
{
    struct Case {
        TResult result;
        const char* read;
    };
    const Case cases[] = {
        // Every spelling of the three units.
        {{"", "Cholestérol HDL", "0.45", "g/L", "F"}, "HDL 0,45"},
        {{"", "Cholestérol HDL", "0.45", "G/l", "F"}, "HDL 0,45"},
        {{"", "Cholestérol HDL", "0.45", "gr/l", "F"}, "HDL 0,45"},
        {{"", "Cholestérol HDL", "0.45", "g.l-1", "F"}, "HDL 0,45"},
        {{"", "Cholestérol HDL", "1.2", "mmol/L", "F"}, "HDL 0,46"},
        {{"", "Cholestérol HDL", "1.2", "mmol/l", "F"}, "HDL 0,46"},
        {{"", "Cholestérol HDL", "1.2", "mmol.l-1", "F"}, "HDL 0,46"},
        {{"", "Cholestérol HDL", "1.2", "MMOL/L", "F"}, "HDL 0,46"},
        {{"", "Cholestérol HDL", "45", "mg/dL", "F"}, "HDL 0,45"},
        {{"", "Cholestérol HDL", "45", "mg/100 ml", "F"}, "HDL 0,45"},
        {{"", "Cholestérol HDL", "45", "mg.dl-1", "F"}, "HDL 0,45"},
        {{"", "Triglycérides", "1.5", "mmol/L", "F"}, "TG 1,33"},
        {{"", "Cholestérol HDL", "45", "mg/l", "F"},
         "refus: cholestérol HDL : l'unité « mg/l » n'est pas reconnue (g/l, mg/dl ou mmol/l)."},
        {{"", "Cholestérol HDL", "0.45", "g/dL", "F"}, "refus: l'unité « g/dL » n'est pas reconnue"},
        {{"", "Cholestérol HDL", "1.2", "µmol/l", "F"}, "refus: l'unité « µmol/l » n'est pas reconnue"},
        {{"", "Apolipoprotéine B", "1.1", "mmol/l", "F"},
         "refus: apolipoprotéine B : l'unité « mmol/l » n'est pas reconnue"},
        {{"", "Cholestérol HDL", "0.45", "", "F"}, "refus: est donné sans unité (g/l, mg/dl ou mmol/l)."},
        // A ratio's unit: not a value at all.
        {{"", "Cholestérol HDL", "4.2", "Ratio", "F"}, "aucun"},
        {{"", "Cholestérol/HDL", "4.2", "mmol/mmol", "F"}, "aucun"},
        // Values that are no measured value.
        {{"", "Triglycérides", "<0.10", "g/L", "F"}, "refus: est une valeur censurée"},
        {{"", "Triglycérides", "hémolysé", "g/L", "F"}, "refus: n'est pas une valeur numérique."},
        {{"", "Triglycérides", "-1.25", "g/L", "F"}, "refus: est négatif"},
        {{"", "Triglycérides", "1e29", "g/L", "F"},
         "refus: est bien au-delà des valeurs acceptées (0,09 à 9,99 g/l)"},
        {{"", "Triglycérides", "0.0899999", "g/L", "F"}, "refus: a plus de six décimales"},
        {{"", "Triglycérides", "12.0", "mmol/L", "F"},
         "refus: donne 10,63 g/l, en dehors des valeurs acceptées (0,09 à 9,99 g/l)."},
        {{"", "Cholestérol HDL", "8", "mg/dl", "F"},
         "refus: donne 0,08 g/l, en dehors des valeurs acceptées"},
        {{"", "Triglycérides", "?", "g/L", "F"}, "TG en attente"},
        // Labels without a code, in French, English and German.
        {{"", "CHOLESTEROL TOTAL", "2.10", "g/l", "F"}, "CT 2,10"},
        {{"", "Total cholesterol", "2.10", "g/l", "F"}, "CT 2,10"},
        {{"", "Cholesterin", "2.10", "g/l", "F"}, "CT 2,10"},
        {{"", "HDL-Cholesterin", "0.45", "g/l", "F"}, "HDL 0,45"},
        {{"", "Triglyzeride", "1.30", "g/l", "F"}, "TG 1,30"},
        {{"", "Apolipoprotein B", "1.05", "g/l", "F"}, "APOB 1,05"},
        {{"", "Thyroglobuline (Tg)", "12", "mg/dl", "F"}, "aucun"},
        {{"", "Calcitonine (CT)", "2.0", "g/l", "F"}, "aucun"},
        {{"", "ApoB/ApoA1", "0.7", "g/l", "F"}, "aucun"},
        {{"", "CT/HDL", "4.2", "", "F"}, "aucun"},
        {{"", "Cholesterin/HDL", "4.2", "", "F"}, "aucun"},
        {{"", "Quotient", "4.2", "", "F"}, "aucun"},
        {{"", "Rapport d'athérogénicité", "4.2", "", "F"}, "aucun"},
        {{"", "Triglycérides (liquide pleural)", "0.35", "g/l", "F"}, "aucun"},
    };
    for (const TFormat& format : kFormats)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.Name) + ": " + c.result.label + " " + c.result.value + " " +
                         c.result.unit);
            ExpectOutcome(Outcome(format, format.File({c.result})), c.read);
        }
}

TEST(LabResultCases, EveryLoincCodeDecidesWhateverTheLabel)
{
    // The codes of the lipid panel, each under a label that says another
    // thing: the code decides. Codes of values Valorix computes, and codes
    // outside the table (pleural fluid), are no measured value.
    struct Case {
        const char* loinc;
        const char* read;
    };
    const Case cases[] = {
        {"2093-3", "CT 2,00"},   {"14647-2", "CT 2,00"}, {"35200-5", "CT 2,00"}, {"2085-9", "HDL 2,00"},
        {"14646-4", "HDL 2,00"}, {"2571-8", "TG 2,00"},  {"14927-8", "TG 2,00"}, {"35217-9", "TG 2,00"},
        {"1884-6", "APOB 2,00"}, {"13457-7", "aucun"},   {"22748-8", "aucun"},   {"18262-6", "aucun"},
        {"2089-1", "aucun"},     {"13458-5", "aucun"},   {"43396-1", "aucun"},   {"9830-1", "aucun"},
        {"12228-3", "aucun"},    {"2345-7", "aucun"},
    };
    for (const TFormat& format : kFormats) {
        if (!format.Codes)
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.Name) + ": " + c.loinc);
            ExpectOutcome(Outcome(format, format.File({{c.loinc, "Triglycérides", "2.00", "g/L", "F"}})),
                          c.read);
        }
    }
}

TEST(LabResultCases, OneStatusRuleForEveryFormat)
{
    struct Case {
        const char* status;
        const char* format;  // the one format that writes it, or nullptr for all
        const char* read;
    };
    const Case cases[] = {
        {"F", nullptr, "HDL 0,45"},
        {"C", nullptr, "HDL 0,45"},
        {"P", nullptr, "HDL en attente"},
        {"X", nullptr, "HDL annulé"},
        {"Z", nullptr, "refus: le statut « Z » n'est pas connu"},
        {"", "HPRIM Santé", "HDL 0,45"},
        {"U", "HL7 v2", "HDL 0,45"},
        {"I", "HL7 v2", "HDL en attente"},
        {"R", "HL7 v2", "HDL en attente"},
        {"S", "HL7 v2", "HDL en attente"},
        {"D", "HL7 v2", "HDL annulé"},
        {"W", "HL7 v2", "HDL annulé"},
        {"A", "HL7 v2", "HDL 0,45"},
        {"B", "HL7 v2", "HDL 0,45"},
        {"V", "HL7 v2", "HDL 0,45"},
        {"N", "HL7 v2", "HDL annulé"},
        {"amended", "FHIR R4", "HDL 0,45"},
        {"registered", "FHIR R4", "HDL en attente"},
        {"entered-in-error", "FHIR R4", "HDL annulé"},
        {"unknown", "FHIR R4", "refus: le statut « unknown » n'est pas connu"},
    };
    for (const TFormat& format : kFormats)
        for (const Case& c : cases) {
            if (c.format && std::string(c.format) != format.Name)
                continue;
            SCOPED_TRACE(std::string(format.Name) + ": status " + c.status);
            ExpectOutcome(Outcome(format, format.File({{"", "Cholestérol HDL", "0.45", "g/L", c.status}})),
                          c.read);
        }
}

TEST(LabResultCases, SeveralResultsOfOneValue)
{
    struct Case {
        const char* what;
        std::vector<TResult> results;
        const char* read;
    };
    const Case cases[] = {
        {"withdrawn, then final",
         {{"", "Triglycérides", "4.40", "g/l", "X"}, {"", "Triglycérides", "1.30", "g/l", "F"}},
         "TG 1,30"},
        {"final, then withdrawn",
         {{"", "Triglycérides", "1.30", "g/l", "F"}, {"", "Triglycérides", "4.40", "g/l", "X"}},
         "TG 1,30"},
        {"preliminary, then final",
         {{"", "Triglycérides", "1.30", "g/l", "P"}, {"", "Triglycérides", "1.35", "g/l", "F"}},
         "TG 1,35"},
        {"preliminary and withdrawn",
         {{"", "TG", "1.30", "g/l", "X"}, {"", "TG", "1.35", "g/l", "P"}},
         "TG en attente"},
        {"final, then corrected",
         {{"", "Triglycérides", "1.30", "g/l", "F"}, {"", "Triglycérides", "1.40", "g/l", "C"}},
         "TG 1,40"},
        {"corrected, then final",
         {{"", "Triglycérides", "1.40", "g/l", "C"}, {"", "Triglycérides", "1.30", "g/l", "F"}},
         "TG 1,40"},
        {"the same value twice",
         {{"", "Triglycérides", "1.3", "g/l", "F"}, {"", "TRIGLYCERIDES", "1.30", "g/l", "F"}},
         "TG 1,30"},
        {"a final result without a value",
         {{"", "Cholestérol total", "2.10", "g/l", "F"}, {"", "Triglycérides", "", "g/l", "F"}},
         "CT 2,10"},
        {"two final values",
         {{"", "Triglycérides", "1.25", "g/l", "F"}, {"", "TRIGLYCERIDES", "1.40", "g/l", "F"}},
         "refus: triglycérides : deux valeurs différentes dans le même bilan"},
        // One result written again in another unit: its conversion may be
        // 0,01 away, or the second unit have fewer decimals; the first
        // unit's value is the one read.
        {"g/l, then mmol/l 0,01 away",
         {{"", "Triglycérides", "1.30", "g/l", "F"}, {"", "Triglycérides", "1.48", "mmol/l", "F"}},
         "TG 1,30"},
        {"mmol/l, then g/l",
         {{"", "Triglycérides", "1.48", "mmol/l", "F"}, {"", "Triglycérides", "1.30", "g/l", "F"}},
         "TG 1,31"},
        {"mmol/l with one decimal",
         {{"", "Cholestérol total", "2.30", "g/l", "F"}, {"", "Cholestérol total", "5.9", "mmol/l", "F"}},
         "CT 2,30"},
        {"two units that disagree",
         {{"", "Triglycérides", "1.30", "g/l", "F"}, {"", "Triglycérides", "1.60", "mmol/l", "F"}},
         "refus: triglycérides : deux valeurs différentes dans le même bilan"},
        // A value without a unit beside the real one is a ratio, before or
        // after it.
        {"a unitless HDL after the real one",
         {{"", "Cholestérol HDL", "0.45", "g/l", "F"}, {"", "HDL", "4.2", "", "F"}},
         "HDL 0,45"},
        {"a unitless HDL before the real one",
         {{"", "Cholestérol HDL", "4.2", "", "F"}, {"", "Cholestérol HDL", "0.45", "g/l", "F"}},
         "HDL 0,45"},
        {"several analytes",
         {{"", "Cholestérol total", "2.31", "g/l", "F"},
          {"", "Cholestérol HDL", "0.48", "g/l", "F"},
          {"", "Triglycérides", "1.62", "g/l", "F"},
          {"", "Apo B", "1.08", "g/l", "F"}},
         "CT 2,31, HDL 0,48, TG 1,62, APOB 1,08"},
    };
    for (const TFormat& format : kFormats)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.Name) + ": " + c.what);
            ExpectOutcome(Outcome(format, format.File(c.results)), c.read);
        }
}

}  // namespace
