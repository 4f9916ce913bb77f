// The three readers on files shaped as laboratories send them, and on the
// faults that must refuse a file rather than fill a panel wrongly.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <QByteArray>
#include <QString>

#include "app/lab/LabFile.h"
#include "platform/Cp1252.h"
#include "tests/support/TestSupport.h"

namespace {

QByteArray Fixture(const char* name)
{
    return QByteArray::fromStdString(
        testsupport::ReadFile(std::string(VALORIX_SOURCE_DIR) + "/tests/lab/data/" + name));
}

std::string Utf8Message(const ELabFileError& e)
{
    return cp1252::ToUtf8(e.Message());
}

// The refusal's message, UTF-8, or "read" when the bytes were accepted.
std::string Refusal(const QByteArray& bytes)
{
    try {
        ReadLabBytes(bytes);
    } catch (const ELabFileError& e) {
        return Utf8Message(e);
    }
    return "read";
}

// A value as the field would show it, or "-" when the file has none.
std::string Shown(const TLabPanel& p, TAnalyte a)
{
    return p.Value(a).Present ? HundredthsText(p.Value(a).Hundredths).toStdString() : "-";
}

std::string Summary(const TLabPanel& p)
{
    return (p.Family + u'|' + p.Given + u'|' + p.BirthDate + u'|' + p.Sex + u'|' + p.CollectionDate)
               .toStdString() +
           "|" + Shown(p, TAnalyte::CT) + " " + Shown(p, TAnalyte::HDL) + " " + Shown(p, TAnalyte::TG) + " " +
           Shown(p, TAnalyte::ApoB);
}

TEST(LabReaders, ReadTheFilesLaboratoriesSend)
{
    struct Case {
        const char* file;
        const char* kind;
        const char* summary;
    };
    const Case cases[] = {
        // ISO-8859-1 accents; the ApoB value continued on an A record, cut
        // inside its digits; the laboratory's LDL and ratio left out.
        {"lefevre.hpr", "HPRIM Santé", "LEFÈVRE|Anaïs|03/05/1961|Féminin|15/03/2024|2,31 0,48 1,62 1,08"},
        // mmol/L converted with the --unite factors; the date as written
        // (00:30 at +01:00 is still the 6th in UTC); \T\ gives "&" back
        // inside the family name; no ApoB.
        {"mueller.hl7", "HL7 v2", "MÜLLER-D&JOËL|Hélène|14/02/1958|Féminin|07/11/2023|2,15 0,45 1,25 -"},
        // The official name; the day of 08:30 at +11:00, not the UTC day;
        // an ApoB entered in error passed over for the valid one in mg/dL;
        // the direct LDL not used.
        {"dupont-bundle.json", "FHIR R4",
         "Dupont|Jeanne Élise|07/04/1963|Féminin|04/03/2011|2,44 0,50 1,15 1,31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TLabFile file = ReadLabBytes(Fixture(c.file));
        EXPECT_EQ(file.Kind.toStdString(), c.kind);
        ASSERT_EQ(file.Panels.size(), 1);
        EXPECT_EQ(Summary(file.Panels[0]), c.summary);
    }
}

TEST(LabReaders, TheLineWhereAValueWasRead)
{
    const TLabFile hprim = ReadLabBytes(Fixture("lefevre.hpr"));
    EXPECT_EQ(hprim.Panels[0].Value(TAnalyte::TG).Where.toStdString(), "ligne 6");
    EXPECT_EQ(hprim.Panels[0].Value(TAnalyte::ApoB).Where.toStdString(), "ligne 9");
    EXPECT_EQ(hprim.Panels[0].Value(TAnalyte::ApoB).Written.toStdString(), "1,08 g/l");
    const TLabFile fhir = ReadLabBytes(Fixture("dupont-bundle.json"));
    EXPECT_EQ(fhir.Panels[0].Value(TAnalyte::CT).Written.toStdString(), "6.3 mmol/L");
}

// An HL7 message with one OBX line replaced.
QByteArray Hl7With(const char* obx, const char* msh18 = "", const char* end = "\r")
{
    QByteArray m = QByteArray("MSH|^~\\&|LAB|X|DPI|Y|202401021000||ORU^R01|1|P|2.4||||||") + msh18 + end +
                   "PID|1||77||DURAND^Paul||19700101|M" + end + "OBR|1|||LIPID|||202401020815" + end +
                   "OBX|1|NM|2093-3^Cholesterol^LN||2.10|g/L|||||F" + end + obx + end;
    return m;
}

// An HPRIM file with one OBX record added, in ISO-8859-1 as the format has it.
QByteArray HprimWith(const char* obx)
{
    return (QStringLiteral("H|~^\\&|F.HPR||LAB|ORU|||||||H2.2~C|202401021000\r\n"
                           "P|1|77|||DURAND~Paul||19700101|M\r\n"
                           "OBR|1|||BIO~Bilan~L|||202401020815\r\n"
                           "OBX|1|NM|CT~Cholestérol total~L||2,10|g/l|||||F\r\n") +
            QString::fromUtf8(obx) + QStringLiteral("\r\n"))
        .toLatin1();
}

QByteArray FhirWith(const char* quantity)
{
    return QByteArray(R"({"resourceType":"Observation","id":"tg","status":"final",
        "code":{"coding":[{"system":"http://loinc.org","code":"2571-8"}]},
        "effectiveDateTime":"2024-01-02","valueQuantity":)") +
           quantity + "}";
}

TEST(LabReaders, RefuseWhatCannotFillAPanel)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"two final values",
         HprimWith(
             "OBX|2|NM|TG~Triglycérides~L||1,25|g/l|||||F\r\nOBX|3|NM|TG~TRIGLYCERIDES~L||1,40|g/l|||||F"),
         "triglycérides : deux valeurs différentes dans le même bilan, « 1,25 g/l » (ligne 5) et « 1,40 g/l "
         "» (ligne 6)."},
        {"censored, HPRIM", HprimWith("OBX|2|NM|HDL~HDL cholestérol~L||<0,10|g/l|||||F"),
         "ligne 5 : cholestérol HDL : « <0,10 g/l » est une valeur censurée (au-delà d'un seuil de mesure), "
         "pas une valeur mesurée."},
        {"censored, HL7 SN", Hl7With("OBX|2|SN|2571-8^Triglyceride^LN||>^9.5|g/L|||||F"),
         "ligne 5 : triglycérides : « >9.5 g/L » est une valeur censurée (au-delà d'un seuil de mesure), pas "
         "une valeur mesurée."},
        {"censored, FHIR comparator",
         FhirWith(
             R"({"value":0.05,"comparator":"<","unit":"g/L","system":"http://unitsofmeasure.org","code":"g/L"})"),
         "Observation « tg » : triglycérides : « <0.05 g/L » est une valeur censurée (au-delà d'un seuil de "
         "mesure), pas une valeur mesurée."},
        {"unknown unit", Hl7With("OBX|2|NM|2085-9^HDL^LN||45|mg/l|||||F"),
         "ligne 5 : cholestérol HDL : l'unité « mg/l » n'est pas reconnue (g/l, mg/dl ou mmol/l)."},
        {"no unit", HprimWith("OBX|2|NM|HDL~HDL~L||0,45||||||F"),
         "ligne 5 : cholestérol HDL : « 0,45 » est donné sans unité (g/l, mg/dl ou mmol/l)."},
        {"ApoB has no molar unit", HprimWith("OBX|2|NM|APOB~Apo B~L||1,10|mmol/l|||||F"),
         "ligne 5 : apolipoprotéine B : l'unité « mmol/l » n'est pas reconnue (g/l, mg/dl ou mmol/l)."},
        {"non-numeric", HprimWith("OBX|2|TX|TG~Triglycérides~L||ininterprétable|g/l|||||F"),
         "ligne 5 : triglycérides : « ininterprétable g/l » n'est pas une valeur numérique."},
        {"non-numeric, FHIR string",
         QByteArray(
             R"({"resourceType":"Observation","status":"final","code":{"text":"Cholestérol total"},"valueString":"hémolysé"})"),
         "Observation : cholestérol total : « hémolysé » n'est pas une valeur numérique."},
        {"out of range after conversion", Hl7With("OBX|2|NM|14927-8^Triglyceride^LN||12.0|mmol/L|||||F"),
         "ligne 5 : triglycérides : « 12.0 mmol/L » donne 10,63 g/l, en dehors des valeurs acceptées (0,09 à "
         "9,99 g/l)."},
        {"below range", HprimWith("OBX|2|NM|HDL~HDL~L||8|mg/dl|||||F"),
         "ligne 5 : cholestérol HDL : « 8 mg/dl » donne 0,08 g/l, en dehors des valeurs acceptées (0,09 à "
         "9,99 g/l)."},
        {"no lipid result",
         QByteArray("MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5\rPID|1||7||A^B\rOBR|1|||GLU\r"
                    "OBX|1|NM|2345-7^Glucose^LN||0.95|g/L|||||F\rOBX|2|NM|13457-7^LDL^LN||1.2|g/L|||||F\r"),
         "ce fichier HL7 v2 ne contient aucun résultat lipidique utilisable (cholestérol total, cholestérol "
         "HDL, "
         "triglycérides, apolipoprotéine B)."},
        {"another kind of file", QByteArray("%PDF-1.4\n1 0 obj\n"),
         "ce fichier n'est ni une ressource FHIR R4 (JSON), ni un message HL7 v2, ni un fichier HPRIM "
         "Santé, ni un fichier HPRIM Médecin."},
        {"JSON that is no FHIR", QByteArray(R"({"ct": 2.1})"),
         "ce fichier JSON n'est pas une ressource FHIR (pas de « resourceType »)."},
        {"broken JSON", QByteArray(R"({"resourceType": "Bundle", )"),
         "ce fichier JSON est illisible (position 27 : unterminated object)."},
        {"unknown character set", Hl7With("OBX|2|NM|2085-9^HDL^LN||0.5|g/L|||||F", "8859/15"),
         "ligne 1 : jeu de caractères « 8859/15 » (MSH-18) non pris en charge : ASCII, 8859/1 ou UNICODE "
         "UTF-8."},
        {"over 16 MB", QByteArray("H|~^\\&|") + QByteArray(16 * 1024 * 1024, ' '),
         "le fichier dépasse 16 Mo ; un fichier de résultats de laboratoire est bien plus petit."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(c.bytes), c.message) << c.what;
}

TEST(LabReaders, CorrectedResultsReplaceFinalOnesAndWithdrawnOnesDoNotCount)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* tg;
    };
    const Case cases[] = {
        {"preliminary, then final",
         Hl7With("OBX|2|NM|2571-8^TG^LN||1.30|g/L|||||P\rOBX|3|NM|2571-8^TG^LN||1.35|g/L|||||F"), "1,35"},
        {"final, then corrected",
         Hl7With("OBX|2|NM|2571-8^TG^LN||1.30|g/L|||||F\rOBX|3|NM|2571-8^TG^LN||1.40|g/L|||||C"), "1,40"},
        {"corrected, then final",
         HprimWith("OBX|2|NM|TG~TG~L||1,40|g/l|||||C\r\nOBX|3|NM|TG~TG~L||1,30|g/l|||||F"), "1,40"},
        {"cancelled", HprimWith("OBX|2|NM|TG~TG~L||4,40|g/l|||||X\r\nOBX|3|NM|TG~TG~L||1,30|g/l|||||F"),
         "1,30"},
        {"deleted", Hl7With("OBX|2|NM|2571-8^TG^LN||9.90|g/L|||||D\rOBX|3|NM|2571-8^TG^LN||1.30|g/L|||||F"),
         "1,30"},
        {"the same value twice",
         HprimWith("OBX|2|NM|TG~TG~L||1,3|g/l|||||F\r\nOBX|3|NM|TG~TG~L||1.30|g/l|||||F"), "1,30"},
    };
    for (const Case& c : cases) {
        const TLabFile file = ReadLabBytes(c.bytes);
        ASSERT_EQ(file.Panels.size(), 1) << c.what;
        EXPECT_EQ(Shown(file.Panels[0], TAnalyte::TG), c.tg) << c.what;
    }
}

TEST(LabReaders, WhichResultIsWhich)
{
    struct Case {
        const char* loinc;
        const char* label;
        const char* key;  // the analyte's, or "" for none
    };
    const Case cases[] = {
        {"", "CHOLESTEROL TOTAL", "CT"},
        {"", "Cholestérol total", "CT"},
        {"", "Total cholesterol", "CT"},
        {"", "Cholestérolémie", "CT"},
        {"", "HDL-Cholestérol", "HDL"},
        {"", "cholestérol des HDL", "HDL"},
        {"", "Triglycérides", "TG"},
        {"", "TRIGLYCERIDES", "TG"},
        {"", "Triglyceride", "TG"},
        {"", "Apolipoprotéine B", "APOB"},
        {"", "Apo B", "APOB"},
        {"", "ApoB100", "APOB"},
        {"", "Apolipoprotein B-100", "APOB"},
        {"", "LDL-cholestérol", ""},
        {"", "Cholestérol LDL calculé", ""},
        {"", "Cholestérol non-HDL", ""},
        {"", "Rapport CT/HDL", ""},
        {"", "Apolipoprotéine A1", ""},
        {"", "Glycémie à jeun", ""},
        {"", "Lp(a)", ""},
        {"", "VLDL", ""},
        // The code decides, whatever the label says.
        {"2085-9", "Cholestérol", "HDL"},
        {"13457-7", "Cholestérol", ""},
        {"14647-2", "", "CT"},
        {"35217-9", "", "TG"},
        {"1884-6", "", "APOB"},
        {"9830-1", "Cholestérol total", ""},
        // An unknown code leaves the label to decide.
        {"2345-7", "Triglycérides", "TG"},
    };
    for (const Case& c : cases) {
        TLabEntry entry;
        entry.Loinc = QString::fromUtf8(c.loinc);
        entry.Labels = {QString::fromUtf8(c.label)};
        const std::optional<TAnalyte> found = LabAnalyteOf(entry);
        EXPECT_STREQ(found ? AnalyteFacts(*found).Key : "", c.key) << c.loinc << " " << c.label;
    }
    // Every spelling of the three units, read from an HDL line.
    struct Unit {
        const char* value;
        const char* unit;
        const char* hdl;  // the value read, or the refusal's beginning
    };
    const Unit units[] = {
        {"0,45", "g/L", "0,45"},
        {"0,45", "G/l", "0,45"},
        {"0,45", "gr/l", "0,45"},
        {"0,45", "g.l-1", "0,45"},
        {"1,2", "mmol/L", "0,46"},
        {"1,2", "mmol/l", "0,46"},
        {"1,2", "mmol.l-1", "0,46"},
        {"1,2", "MMOL/L", "0,46"},
        {"45", "mg/dL", "0,45"},
        {"45", "mg/100 ml", "0,45"},
        {"45", "mg.dl-1", "0,45"},
        {"45", "mg/l", "ligne 5 : cholestérol HDL : l'unité « mg/l »"},
        {"0,45", "g/dL", "ligne 5 : cholestérol HDL : l'unité « g/dL »"},
        {"1,2", "µmol/l", "ligne 5 : cholestérol HDL : l'unité « µmol/l »"},
    };
    for (const Unit& u : units) {
        const QByteArray file =
            HprimWith((std::string("OBX|2|NM|HDL~HDL~L||") + u.value + "|" + u.unit + "|||||F").c_str());
        const std::string refusal = Refusal(file);
        const std::string got = refusal == "read" ? Shown(ReadLabBytes(file).Panels[0], TAnalyte::HDL)
                                                  : refusal.substr(0, std::strlen(u.hdl));
        EXPECT_EQ(got, u.hdl) << u.unit;
    }
}

TEST(LabReaders, SeveralPanelsInOneFile)
{
    // Two patients in one HL7 batch, and one patient on two dates in HPRIM.
    const QByteArray batch =
        "FHS|^~\\&|LAB\nBHS|^~\\&|LAB\n"
        "MSH|^~\\&|LAB|X|DPI|Y|2024||ORU^R01|1|P|2.3\nPID|1||11||BLANC^Lucie||19800202|F\nOBR|1|||L|||"
        "20240105\n"
        "OBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\nOBX|2|NM|2085-9^HDL^LN||0.60|g/L|||||F\n"
        "MSH|^~\\&|LAB|X|DPI|Y|2024||ORU^R01|2|P|2.3\nPID|1||12||NOIR^Marc||19750303|M\nOBR|1|||L|||"
        "20240106\n"
        "OBX|1|NM|2093-3^CT^LN||2.50|g/L|||||F\n"
        "BTS|2\nFTS|1\n";
    const TLabFile hl7 = ReadLabBytes(batch);
    ASSERT_EQ(hl7.Panels.size(), 2);
    EXPECT_EQ(Summary(hl7.Panels[0]), "BLANC|Lucie|02/02/1980|Féminin|05/01/2024|2,00 0,60 - -");
    EXPECT_EQ(Summary(hl7.Panels[1]), "NOIR|Marc|03/03/1975|Masculin|06/01/2024|2,50 - - -");
    EXPECT_EQ(hl7.Panels[1].Caption().toStdString(),
              "NOIR Marc (né(e) le 03/03/1975), prélèvement du 06/01/2024");

    const QByteArray hprim =
        HprimWith("OBR|2|||BIO~Bilan~L|||202402031000\r\nOBX|1|NM|CT~Cholestérol~L||1,90|g/l|||||F");
    const TLabFile two = ReadLabBytes(hprim);
    ASSERT_EQ(two.Panels.size(), 2);
    EXPECT_EQ(Summary(two.Panels[0]), "DURAND|Paul|01/01/1970|Masculin|02/01/2024|2,10 - - -");
    EXPECT_EQ(Summary(two.Panels[1]), "DURAND|Paul|01/01/1970|Masculin|03/02/2024|1,90 - - -");
}

TEST(LabReaders, Hl7EncodingCharactersEscapesCharacterSetsAndLineEnds)
{
    // Other encoding characters than the usual ones, each escape once.
    const QByteArray unusual =
        "MSH#*@!%#L#X#D#Y#2024##ORU*R01#1#P#2.5\r"
        "PID#1##9##O!F!BRIEN!S!!R!!E!*Se!T!an\r"
        "OBX#1#NM#2093-3*Chol*LN##2.20#g/L####F\r";
    const TLabFile u = ReadLabBytes(unusual);
    EXPECT_EQ(u.Panels[0].Family.toStdString(), "O#BRIEN*@!");
    EXPECT_EQ(u.Panels[0].Given.toStdString(), "Se%an");

    for (const char* end : {"\r", "\r\n", "\n"}) {
        const QByteArray m = Hl7With("OBX|2|NM|2571-8^TG^LN||<0.1|g/L|||||F", "", end);
        EXPECT_EQ(Refusal(m).substr(0, 22), "ligne 5 : triglycérid") << int(end[1]);
    }
    // The same name in Latin-1 and in UTF-8, as MSH-18 says.
    const QByteArray latin =
        "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5||||||8859/1\rPID|1||9||L\xC9VY^Ren\xE9\r"
        "OBX|1|NM|2093-3^C^LN||2.2|g/L|||||F\r";
    EXPECT_EQ(ReadLabBytes(latin).Panels[0].Family.toStdString(), "LÉVY");
    const QByteArray utf8 =
        "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5||||||UNICODE UTF-8\rPID|1||9||L\xC3\x89VY^Ren\xC3\xA9\r"
        "OBX|1|NM|2093-3^C^LN||2.2|g/L|||||F\r";
    EXPECT_EQ(ReadLabBytes(utf8).Panels[0].Given.toStdString(), "René");

    // HPRIM is ISO-8859-1 unless a byte order mark or the header says UTF-8.
    const QByteArray body = "P|1||||H\xC3\xA9l\xC3\xA8ne~Zo\xC3\xAB\rOBX|1|NM|CT~CT~L||2,2|g/l|||||F\r";
    struct Case {
        QByteArray header;
        const char* given;
    };
    const Case hprims[] = {
        {"H|~^\\&|F.HPR||LAB|ORU|||||||H2.2~C\r", "ZoÃ«"},
        {"\xEF\xBB\xBFH|~^\\&|F.HPR||LAB|ORU|||||||H2.2~C\r", "Zoë"},
        {"H|~^\\&|F.HPR||LAB|ORU||||||UTF-8|H2.2~C\r", "Zoë"},
    };
    for (const Case& c : hprims)
        EXPECT_EQ(ReadLabBytes(c.header + body).Panels[0].Given.toStdString(), c.given)
            << c.header.toStdString();
}

TEST(LabReaders, FhirReportsWithContainedResultsAndSingleObservations)
{
    const QByteArray report = R"({"resourceType":"DiagnosticReport","id":"r1","status":"final",
        "code":{"text":"Bilan lipidique"},"subject":{"reference":"#p"},"effectiveDateTime":"2020-12-31T23:50:00-05:00",
        "contained":[
          {"resourceType":"Patient","id":"p","name":[{"family":"Roux","given":["Léa"]}],"gender":"female","birthDate":"1990-06-15"},
          {"resourceType":"Observation","id":"a","status":"final","code":{"text":"Cholestérol total"},
           "valueQuantity":{"value":215,"unit":"mg/dl"}},
          {"resourceType":"Observation","id":"b","status":"cancelled","code":{"text":"HDL"},
           "valueQuantity":{"value":0.1,"unit":"g/l"}},
          {"resourceType":"Observation","id":"c","status":"final","code":{"text":"HDL cholestérol"},
           "valueQuantity":{"value":0.455,"unit":"g/l"}}],
        "result":[{"reference":"#a"},{"reference":"#b"},{"reference":"#c"}]})";
    const TLabFile r = ReadLabBytes(report);
    ASSERT_EQ(r.Panels.size(), 1);
    // 0,455 g/l rounds half up, as --unite does.
    EXPECT_EQ(Summary(r.Panels[0]), "Roux|Léa|15/06/1990|Féminin|31/12/2020|2,15 0,46 - -");

    // Bundled results that only their report, listing them by fullUrl,
    // dates and ties to the patient.
    const QByteArray bundled = R"({"resourceType":"Bundle","type":"searchset","entry":[
        {"fullUrl":"urn:uuid:p1","resource":{"resourceType":"Patient","id":"x","name":[{"family":"Petit"}]}},
        {"fullUrl":"urn:uuid:r1","resource":{"resourceType":"DiagnosticReport","status":"final","code":{"text":"Lipides"},
          "subject":{"reference":"urn:uuid:p1"},"effectiveDateTime":"2022-05-06T07:00:00Z",
          "result":[{"reference":"urn:uuid:o1"},{"reference":"Observation/o2"}]}},
        {"fullUrl":"urn:uuid:o1","resource":{"resourceType":"Observation","status":"final","code":{"text":"CT"},
          "valueQuantity":{"value":1.9,"unit":"g/l"}}},
        {"fullUrl":"urn:uuid:o2","resource":{"resourceType":"Observation","id":"o2","status":"final",
          "code":{"text":"TG"},"valueQuantity":{"value":0.9,"unit":"g/l"}}}]})";
    const TLabFile b = ReadLabBytes(bundled);
    ASSERT_EQ(b.Panels.size(), 1);
    EXPECT_EQ(Summary(b.Panels[0]), "Petit||||06/05/2022|1,90 - 0,90 -");

    const TLabFile one = ReadLabBytes(FhirWith(R"({"value":1.5,"unit":"g/L"})"));
    EXPECT_EQ(Summary(one.Panels[0]), "||||02/01/2024|- - 1,50 -");
}

}  // namespace
