// The readers on files shaped as laboratories send them, and on the
// faults that must refuse a file rather than fill a panel wrongly.
#include <gtest/gtest.h>

#include <optional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "app/lab/LabFile.h"
#include "tests/lab/LabTestSupport.h"

namespace {

using labtest::Fixture;
using labtest::Refusal;
using labtest::Shown;
using labtest::Summary;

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
        // Panels[0] needs this to hold. ASSERT leaves the whole test, so the remaining files are
        // not tried after a failure here.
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
    // The replaced line is the fifth, after MSH, PID, OBR and the CT result, hence "ligne 5" in
    // the messages below. The six bars after the version place msh18 in field 18, as MSH-1 is the
    // separator itself. A caller can add two results by putting "\r" inside obx.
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
    // The quantity is pasted in as raw JSON, so it must be a complete object. The Observation has
    // a LOINC code for triglycerides and no label, and its id "tg" is what the refusal messages
    // quote.
    return QByteArray(R"({"resourceType":"Observation","id":"tg","status":"final",
        "code":{"coding":[{"system":"http://loinc.org","code":"2571-8"}]},
        "effectiveDateTime":"2024-01-02","valueQuantity":)") +
           quantity + "}";
}

TEST(LabReaders, RefuseWhatCannotFillAPanel)
{
    // What a result is refused for is in LabResultCasesTest.cpp, for every
    // format; here what refuses a file of one format.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"censored, HL7 SN", Hl7With("OBX|2|SN|2571-8^Triglyceride^LN||>^9.5|g/L|||||F"),
         "ligne 5 : triglycérides : « >9.5 g/L » est une valeur censurée (au-delà d'un seuil de mesure), pas "
         "une valeur mesurée."},
        {"off scale, HL7 OBX-8", Hl7With("OBX|2|NM|2571-8^Triglyceride^LN||9.5|g/L||>|||F"),
         "ligne 5 : triglycérides : « >9.5 g/L » est une valeur censurée (au-delà d'un seuil de mesure), pas "
         "une valeur mesurée."},
        {"off scale, HPRIM flag", HprimWith("OBX|2|NM|TG~Triglycérides~L||0,05|g/l||<|||F"),
         "ligne 5 : triglycérides : « <0,05 g/l » est une valeur censurée (au-delà d'un seuil de mesure), "
         "pas une valeur mesurée."},
        {"censored, FHIR comparator",
         FhirWith(
             R"({"value":0.05,"comparator":"<","unit":"g/L","system":"http://unitsofmeasure.org","code":"g/L"})"),
         "Observation « tg » : triglycérides : « <0.05 g/L » est une valeur censurée (au-delà d'un seuil de "
         "mesure), pas une valeur mesurée."},
        {"off scale, FHIR interpretation",
         FhirWith(
             R"({"value":9.9,"unit":"g/L"},"interpretation":[{"coding":[{"code":">","display":"Off scale high"}]}])"),
         "Observation « tg » : triglycérides : « >9.9 g/L » est une valeur censurée (au-delà d'un seuil de "
         "mesure), pas une valeur mesurée."},
        {"a withdrawn request, HL7 OBR-25",
         QByteArray(Hl7With(""))
             .replace("OBR|1|||LIPID|||202401020815", "OBR|1|||LIPID|||202401020815||||||||||||||||||X"),
         "ligne 4 : cholestérol total : la demande de la ligne 3 qui le donne est retirée (statut « X », "
         "OBR-25) ; ses résultats ne peuvent pas servir."},
        {"a value of several parts", Hl7With("OBX|2|NM|2571-8^TG^LN||2.15~3.50|g/L|||||F"),
         "ligne 5 : triglycérides : « 2.15~3.50 g/L » a plusieurs parties ; une valeur mesurée "
         "n'en a qu'une."},
        {"a value of two components, HPRIM", HprimWith("OBX|2|NM|TG~TG~L||1,30~1,40|g/l|||||F"),
         "ligne 5 : triglycérides : « 1,30~1,40 g/l » a plusieurs parties ; une valeur mesurée "
         "n'en a qu'une."},
        {"a point as component separator",
         QByteArray("MSH|.~\\&|L|X|D|Y|2024||ORU.R01|1|P|2.5\rOBX|1|NM|2093-3.CT.LN||2.85|g/L|||||F\r"),
         "ligne 1 : le délimiteur « . » de l'en-tête couperait les valeurs (un chiffre, un point, une "
         "virgule ou "
         "un signe ne peut séparer)."},
        {"a comma as component separator, HPRIM",
         QByteArray("H|,^\\&|F.HPR||LAB|ORU\r\nOBX|1|NM|CT,CT,L||2,85|g/l\r\n"),
         "ligne 1 : le délimiteur « , » de l'en-tête couperait les valeurs (un chiffre, un point, une "
         "virgule ou "
         "un signe ne peut séparer)."},
        {"a withdrawn FHIR report",
         QByteArray(R"({"resourceType":"DiagnosticReport","id":"r1","status":"entered-in-error",
            "code":{"text":"Bilan"},"contained":[{"resourceType":"Observation","id":"a","status":"final",
            "code":{"coding":[{"system":"http://loinc.org","code":"2093-3"}]},"valueQuantity":{"value":2.1,"unit":"g/L"}}],
            "result":[{"reference":"#a"}]})"),
         "Observation « a » : cholestérol total : le compte rendu « r1 » qui le donne est retiré (statut « "
         "entered-in-error ») ; ses résultats ne peuvent pas servir."},
        {"a cancelled FHIR report, its results bundled beside it",
         QByteArray(R"({"resourceType":"Bundle","entry":[
            {"resource":{"resourceType":"DiagnosticReport","id":"r2","status":"cancelled","code":{"text":"Bilan"},
             "result":[{"reference":"Observation/t"}]}},
            {"resource":{"resourceType":"Observation","id":"t","status":"final",
             "code":{"coding":[{"system":"http://loinc.org","code":"2571-8"}]},"valueQuantity":{"value":1.2,"unit":"g/L"}}}]})"),
         "Observation « t » : triglycérides : le compte rendu « r2 » qui le donne est retiré (statut « "
         "cancelled ») ; "
         "ses résultats ne peuvent pas servir."},
        {"another kind of file", QByteArray("%PDF-1.4\n1 0 obj\n"),
         "ce fichier n'est ni une ressource FHIR R4 (JSON), ni un message HL7 v2, ni un fichier HPRIM "
         "Santé, ni un fichier HPRIM Médecin."},
        {"JSON that is no FHIR", QByteArray(R"({"ct": 2.1})"),
         "ce fichier JSON n'est pas une ressource FHIR (pas de « resourceType »)."},
        {"broken JSON", QByteArray(R"({"resourceType": "Bundle", )"),
         "ce fichier JSON est illisible (ligne 1, position 27 : un objet n'est pas refermé)."},
        {"a bad JSON number", QByteArray("{\"resourceType\": \"Observation\",\n\"x\": tru}"),
         "ce fichier JSON est illisible (ligne 2, position 38 : une valeur est mal écrite)."},
        {"text after the JSON", QByteArray(R"({"resourceType": "Observation"} x)"),
         "ce fichier JSON est illisible (ligne 1, position 32 : du texte suit la fin du document)."},
        {"a JSON name twice",
         QByteArray("{\"resourceType\":\"Observation\",\"status\":\"final\",\n\"status\":\"cancelled\"}"),
         "ligne 2 : le nom « status » apparaît deux fois dans le même objet JSON ; on ne sait pas laquelle "
         "de "
         "ses valeurs vaut."},
        {"half a surrogate pair",
         QByteArray(R"({"resourceType":"Patient","name":[{"family":"Du\ud800pont"}]})"),
         "ligne 1 : « \\ud800 » est une moitié de paire de substitution UTF-16 seule, qui n'écrit aucun "
         "caractère."},
        {"two Patients of one id", QByteArray(R"({"resourceType":"Bundle","entry":[
            {"resource":{"resourceType":"Patient","id":"p","name":[{"family":"A"}]}},
            {"resource":{"resourceType":"Patient","id":"p","name":[{"family":"B"}]}}]})"),
         "deux ressources Patient portent la même référence « Patient/p » : on ne sait pas à laquelle "
         "appartiennent les résultats."},
        {"unknown character set, not ASCII",
         Hl7With("OBX|2|NM|2085-9^HDL^LN||0.5|g/L|||||F", "ISO_IR 192") + "NTE|1||r\xE9sultat\r",
         "ligne 1 : jeu de caractères « ISO_IR 192 » (MSH-18) non pris en charge : ASCII, 8859/1 ou UNICODE "
         "UTF-8."},
        {"over 16 MB", QByteArray("H|~^\\&|") + QByteArray(16 * 1024 * 1024, ' '),
         "le fichier dépasse 16 Mo ; un fichier de résultats de laboratoire est bien plus petit."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(c.bytes), c.message) << c.what;
}

TEST(LabReaders, WhichLabelIsWhich)
{
    // For results without a LOINC code (the codes are in
    // LabResultCasesTest.cpp): the laboratories' wordings, and what must
    // never be taken for a lipid value.
    struct Case {
        const char* label;
        const char* key;  // the analyte's, or "" for none
    };
    const Case cases[] = {
        {"CHOLESTEROL TOTAL", "CT"},
        {"Cholestérol total", "CT"},
        {"Cholestérol total (g/l)", "CT"},
        {"Cholestérol total (mg/100 ml)", "CT"},
        {"Total cholesterol", "CT"},
        {"Cholestérolémie", "CT"},
        {"Gesamtcholesterin", "CT"},
        {"CT", "CT"},
        {"Chol", "CT"},
        {"HDL-Cholestérol", "HDL"},
        {"cholestérol des HDL", "HDL"},
        {"- CHOLESTEROL HDL :", "HDL"},
        {"HDL-Cholesterin", "HDL"},
        // Abbreviations written with points, as printed reports have them.
        {"CHOLESTEROL H.D.L.", "HDL"},
        {"Cholestérol H.D.L", "HDL"},
        {"C.T.", "CT"},
        {"T.G.", "TG"},
        {"- CHOLESTEROL L.D.L. (calculé) :", ""},
        {"Cholestérol V.L.D.L.", ""},
        {"Triglycérides", "TG"},
        {"TRIGLYCERIDES", "TG"},
        {"Triglyceride", "TG"},
        {"Triglyzeride", "TG"},
        {"TG", "TG"},
        {"Apolipoprotéine B", "APOB"},
        {"Apo B", "APOB"},
        {"ApoB100", "APOB"},
        {"Apolipoprotein B-100", "APOB"},
        {"LDL-cholestérol", ""},
        {"Cholestérol LDL calculé", ""},
        {"Cholestérol non-HDL", ""},
        {"Rapport CT/HDL", ""},
        {"CT/HDL", ""},
        {"Chol/HDL", ""},
        {"Cholesterin/HDL", ""},
        {"ApoB/ApoA1", ""},
        {"LDL/HDL-Quotient", ""},
        {"Quotient", ""},
        {"Index d'athérogénicité", ""},
        {"Apolipoprotéine A1", ""},
        {"Thyroglobuline (Tg)", ""},
        {"Calcitonine (CT)", ""},
        {"Glycémie à jeun", ""},
        {"Lp(a)", ""},
        {"VLDL", ""},
        {"Triglycérides (liquide pleural)", ""},
        {"Cholestérol, liquide d'ascite", ""},
        // Fractions of a value, not the value.
        {"Cholestérol libre", ""},
        {"Cholestérol estérifié", ""},
        {"Free cholesterol", ""},
        {"HDL3 cholestérol", ""},
    };
    for (const Case& c : cases) {
        const std::optional<TAnalyte> found = LabAnalyteOfLabel(QString::fromUtf8(c.label));
        EXPECT_STREQ(found ? AnalyteFacts(*found).Key : "", c.key) << c.label;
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
    // Each MSH starts another patient, and the FHS, BHS, BTS and FTS lines around the messages are
    // passed over. The second patient has no HDL, so a value carried over from the first would
    // show in the summary.
    const TLabFile hl7 = ReadLabBytes(batch);
    ASSERT_EQ(hl7.Panels.size(), 2);
    EXPECT_EQ(Summary(hl7.Panels[0]), "BLANC|Lucie|02/02/1980|Féminin|05/01/2024|2,00 0,60 - -");
    EXPECT_EQ(Summary(hl7.Panels[1]), "NOIR|Marc|03/03/1975|Masculin|06/01/2024|2,50 - - -");
    EXPECT_EQ(hl7.Panels[1].Caption().toStdString(),
              "NOIR Marc (né(e) le 03/03/1975), prélèvement du 06/01/2024");

    const QByteArray hprim =
        HprimWith("OBR|2|||BIO~Bilan~L|||202402031000\r\nOBX|1|NM|CT~Cholestérol~L||1,90|g/l|||||F");
    // The second OBR has another collection date and so opens a second panel, with the identity of
    // the single P record. Put in one panel, the CT values 2,10 and 1,90 would refuse the file.
    const TLabFile two = ReadLabBytes(hprim);
    ASSERT_EQ(two.Panels.size(), 2);
    EXPECT_EQ(Summary(two.Panels[0]), "DURAND|Paul|01/01/1970|Masculin|02/01/2024|2,10 - - -");
    EXPECT_EQ(Summary(two.Panels[1]), "DURAND|Paul|01/01/1970|Masculin|03/02/2024|1,90 - - -");
}

TEST(LabReaders, PatientsTheFileDoesNotNameAreNeverOne)
{
    // Two patients without a number, a name or a birth date, sampled the
    // same day: two panels, never one made of both patients' values. A
    // patient the file names stays one panel across messages.
    struct Case {
        const char* what;
        QByteArray file;
        const char* panels;  // their values, "CT HDL TG APOB" each, " / " between
    };
    const QByteArray hprimMedecin =
        "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n03/04/2024\r\nLAB1 LABO\r\nM1 DR X\r\n****LAB****\r\n"
        "RES|CHOLESTEROL TOTAL|CT|N|2.60|g/L|||N|F\r\nRES|CHOLESTEROL HDL|HDL|N|0.39|g/L|||N|F\r\n"
        "****FIN****\r\n";
    const Case cases[] = {
        {"HL7 v2, two messages without PID-3 or PID-5",
         "MSH|^~\\&|A|B|C|D|20240308||ORU^R01|1|P|2.5\rPID|1\rOBR|1|||L|||20240308\r"
         "OBX|1|NM|2093-3^CT^LN||2.60|g/L|||||F\rOBX|2|NM|2085-9^HDL^LN||0.39|g/L|||||F\r"
         "MSH|^~\\&|A|B|C|D|20240308||ORU^R01|2|P|2.5\rPID|1\rOBR|1|||L|||20240308\r"
         "OBX|1|NM|2571-8^TG^LN||1.10|g/L|||||F\r",
         "2,60 0,39 - - / - - 1,10 -"},
        {"HL7 v2, two messages without any PID",
         "MSH|^~\\&|A|B|C|D|20240308||ORU^R01|1|P|2.5\rOBR|1|||L|||20240308\r"
         "OBX|1|NM|2093-3^CT^LN||2.60|g/L|||||F\r"
         "MSH|^~\\&|A|B|C|D|20240308||ORU^R01|2|P|2.5\rOBR|1|||L|||20240308\r"
         "OBX|1|NM|2571-8^TG^LN||1.10|g/L|||||F\r",
         "2,60 - - - / - - 1,10 -"},
        {"HL7 v2, one patient named in two messages",
         "MSH|^~\\&|A|B|C|D|20240308||ORU^R01|1|P|2.5\rPID|1||||ROUX^Luc\rOBR|1|||L|||20240308\r"
         "OBX|1|NM|2093-3^CT^LN||2.60|g/L|||||F\r"
         "MSH|^~\\&|A|B|C|D|20240308||ORU^R01|2|P|2.5\rPID|1||||ROUX^Luc\rOBR|1|||L|||20240308\r"
         "OBX|1|NM|2571-8^TG^LN||1.10|g/L|||||F\r",
         "2,60 - 1,10 -"},
        {"HPRIM Santé, two P records without number or name",
         "H|~^\\&|R.HPR|||ORU|||||P|H2.2~C|202403081000\r\nP|1\r\nOBR|1||B1|L|||202403080700\r\n"
         "OBX|1|NM|CT~Cholestérol total~L||2,60|g/l\r\nP|2\r\nOBR|1||B2|L|||202403080700\r\n"
         "OBX|1|NM|TG~Triglycérides~L||1,10|g/l\r\nL|1\r\n",
         "2,60 - - - / - - 1,10 -"},
        {"HPRIM Médecin, two reports with blank headers",
         hprimMedecin + hprimMedecin + "****FINFICHIER****\r\n", "2,60 0,39 - - / 2,60 0,39 - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string panels;
        for (const TLabPanel& p : ReadLabBytes(c.file).Panels)
            panels += (panels.empty() ? "" : " / ") + Shown(p, TAnalyte::CT) + " " + Shown(p, TAnalyte::HDL) +
                      " " + Shown(p, TAnalyte::TG) + " " + Shown(p, TAnalyte::ApoB);
        EXPECT_EQ(panels, c.panels);
    }
}

TEST(LabReaders, EncodingCharactersEscapesCharacterSetsAndLineEnds)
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

    // The same name as MSH-18 declares it, or as the bytes show without it:
    // a byte order mark or valid UTF-8 is UTF-8, anything else
    // Windows-1252 (ISO-8859-1 with the quotes and "Œ" of Windows files).
    struct Case {
        const char* bom;
        const char* msh18;
        QByteArray name;  // FAMILY^GIVEN as written
        const char* read;
    };
    const Case cases[] = {
        {"", "8859/1", "L\xC9VY^Ren\xE9", "LÉVY René"},
        {"", "8859", "L\xC9VY^Ren\xE9", "LÉVY René"},
        {"", "8859/15", "L\xC9VY^Ren\xE9", "LÉVY René"},
        {"", "UNICODE UTF-8", "L\xC3\x89VY^Ren\xC3\xA9", "LÉVY René"},
        {"", "UNICODE", "L\xC3\x89VY^Ren\xC3\xA9", "LÉVY René"},
        {"", "", "L\xC3\x89VY^H\xC3\xA9l\xC3\xA8ne", "LÉVY Hélène"},
        {"\xEF\xBB\xBF", "", "L\xC3\x89VY^H\xC3\xA9l\xC3\xA8ne", "LÉVY Hélène"},
        {"", "", "L\xC9VY^H\xE9l\xE8ne", "LÉVY Hélène"},
        {"", "",
         "\x8C"
         "DIPE^Ren\xE9\x92s",
         "ŒDIPE René’s"},
        {"", "ASCII", "L\xC3\x89VY^Ren\xC3\xA9", "LÉVY René"},
        {"", "ISO_IR 192", "LEVY^Rene", "LEVY Rene"},
    };
    for (const Case& c : cases) {
        const QByteArray m = QByteArray(c.bom) + "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5||||||" + c.msh18 +
                             "\rPID|1||9||" + c.name + "\rOBX|1|NM|2093-3^C^LN||2.2|g/L|||||F\r";
        const TLabFile file = ReadLabBytes(m);
        EXPECT_EQ((file.Panels[0].Family + u' ' + file.Panels[0].Given).toStdString(), c.read) << c.msh18;
        // An unknown character set over plain ASCII is read, and said.
        EXPECT_EQ(file.Warnings.size(), std::string(c.msh18) == "ISO_IR 192" ? 1 : 0) << c.msh18;
    }

    // UTF-8 declared over bytes that are not (a Latin-1 message sent as
    // UTF-8): read as Windows-1252, and said once for the file.
    const QByteArray lying =
        "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5||||||UNICODE UTF-8\rPID|1||9||L\xC9VY^Ren\xE9\r"
        "OBX|1|NM|2093-3^C^LN||2.2|g/L|||||F\r";
    const TLabFile lied = ReadLabBytes(lying + lying);
    EXPECT_EQ((lied.Panels[0].Family + u' ' + lied.Panels[0].Given).toStdString(), "LÉVY René");
    EXPECT_EQ(lied.Warnings.join(u'|').toStdString(),
              "ligne 1 : MSH-18 déclare « UNICODE UTF-8 », mais le message n'est pas écrit en UTF-8 : il "
              "est lu en Windows-1252 (ISO-8859-1).");

    // HPRIM: UTF-8 when a byte order mark or the header says so, or the
    // bytes are valid UTF-8; ISO-8859-1 bytes otherwise.
    const QByteArray utf8 = "P|1||||H\xC3\xA9l\xC3\xA8ne~Zo\xC3\xAB\rOBX|1|NM|CT~CT~L||2,2|g/l|||||F\r";
    const QByteArray latin = "P|1||||H\xE9l\xE8ne~Zo\xEB\rOBX|1|NM|CT~CT~L||2,2|g/l|||||F\r";
    struct HprimCase {
        QByteArray file;
        const char* given;
    };
    const HprimCase hprims[] = {
        {"H|~^\\&|F.HPR||LAB|ORU|||||||H2.2~C\r" + utf8, "Zoë"},
        {"\xEF\xBB\xBFH|~^\\&|F.HPR||LAB|ORU|||||||H2.2~C\r" + utf8, "Zoë"},
        {"H|~^\\&|F.HPR||LAB|ORU||||||UTF-8|H2.2~C\r" + utf8, "Zoë"},
        {"H|~^\\&|F.HPR||LAB|ORU|||||||H2.2~C\r" + latin, "Zoë"},
        {"H|~^\\&|F.HPR||LAB|ORU||||||8859/1|H2.2~C\r" + latin, "Zoë"},
        {"H|~^\\&|F.HPR||LAB|ORU||||||UTF-8|H2.2~C\r" + latin, "Zoë"},
    };
    for (const HprimCase& c : hprims)
        EXPECT_EQ(ReadLabBytes(c.file).Panels[0].Given.toStdString(), c.given)
            << c.file.left(40).toStdString();
}

TEST(LabReaders, Hl7VariantsOfLaboratorySystems)
{
    // OUL^R22 as analysers send it (the specimen's SPM-17 for the date); a
    // LOINC code in the alternate triplet of OBX-3 under any name of its
    // coding system, behind a local code and label that say nothing.
    const QByteArray oul =
        "MSH|^~\\&|ANALYSER|LAB|LIS|LAB|202403150930||OUL^R22^OUL_R22|77|P|2.5.1\r"
        "PID|1||4711^^^KSB||KELLER^Anna||19560304|F\r"
        "SPM|1|S1||SER^Serum^HL70487|||||||||||||20240315081500\r"
        "OBR|1|||LIPID^Lipidstatus^L\r"
        "OBX|1|NM|L1^Lipide 1^L^2093-3^Cholesterol^LN||5.6|mmol/L|||||F\r"
        "OBX|2|NM|L2^Lipide 2^99LAB^2085-9^HDL^LOINC||1.3|mmol/L|||||F\r"
        "OBX|3|NM|2571-8^Lipide 3^http://loinc.org||1.8|mmol/L|||||F\r";
    const TLabFile file = ReadLabBytes(oul);
    ASSERT_EQ(file.Panels.size(), 1);
    EXPECT_EQ(Summary(file.Panels[0]), "KELLER|Anna|04/03/1956|Féminin|15/03/2024|2,17 0,50 1,59 -");
    // The message type written as its structure's name.
    EXPECT_EQ(Summary(ReadLabBytes(Hl7With("").replace("ORU^R01", "ORU_R01")).Panels[0]),
              "DURAND|Paul|01/01/1970|Masculin|02/01/2024|2,10 - - -");

    // Messages saved as an interface engine received them, each in its
    // network frame (a vertical tab before, a file separator and CR after).
    const QByteArray framed =
        "\x0bMSH|^~\\&|LAB|X|DPI|Y|2024||ORU^R01|1|P|2.5\rPID|1||11||BLANC^Lucie||19800202|F\r"
        "OBR|1|||L|||20240105\rOBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r\x1c\r"
        "\x0bMSH|^~\\&|LAB|X|DPI|Y|2024||ORU^R01|2|P|2.5||||||8859/1\rPID|1||12||NO\xCBL^Marc||19750303|M\r"
        "OBR|1|||L|||20240106\rOBX|1|NM|2093-3^CT^LN||2.50|g/L|||||F\r\x1c\r";
    const TLabFile mllp = ReadLabBytes(framed);
    ASSERT_EQ(mllp.Panels.size(), 2);
    EXPECT_EQ(Summary(mllp.Panels[0]), "BLANC|Lucie|02/02/1980|Féminin|05/01/2024|2,00 - - -");
    EXPECT_EQ(Summary(mllp.Panels[1]), "NOËL|Marc|03/03/1975|Masculin|06/01/2024|2,50 - - -");
}

TEST(LabReaders, IdentityAndDatesAsTheSheetTakesThem)
{
    // Control characters in a name become blanks: a line break in a name
    // never reaches the sheet, the summary or the FHIR Bundle.
    const TLabFile names = ReadLabBytes(QByteArray(R"({"resourceType":"Observation","status":"final",
        "subject":{"reference":"#p"},"contained":[{"resourceType":"Patient","id":"p",
        "name":[{"family":"DU\nPONT\t","given":["Marie\u0001","Anne"]}]}],
        "code":{"text":"CT"},"valueQuantity":{"value":2.1,"unit":"g/l"}})"));
    EXPECT_EQ(names.Panels[0].Family.toStdString(), "DU PONT");
    EXPECT_EQ(names.Panels[0].Given.toStdString(), "Marie Anne");
    // A name the file writes only whole, as its text: the surname field
    // takes it rather than leaving the sheet without a name.
    const TLabFile whole = ReadLabBytes(QByteArray(R"({"resourceType":"Observation","status":"final",
        "subject":{"reference":"#p"},"contained":[{"resourceType":"Patient","id":"p",
        "name":[{"text":"Paul Henri MARCHAND"}]}],
        "code":{"text":"CT"},"valueQuantity":{"value":2.1,"unit":"g/l"}})"));
    EXPECT_EQ(whole.Panels[0].Family.toStdString(), "Paul Henri MARCHAND");
    EXPECT_EQ(whole.Panels[0].Given.toStdString(), "");

    // A partial or impossible date is never a day: the panel says why.
    struct Case {
        QByteArray file;
        const char* date;     // the collection date read
        const char* refusal;  // why there is none
    };
    const Case cases[] = {
        {FhirWith(R"({"value":1.5,"unit":"g/L"})"), "02/01/2024", ""},
        {QByteArray(FhirWith(R"({"value":1.5,"unit":"g/L"})")).replace("2024-01-02", "2024-03"), "",
         "« 2024-03 » n'a pas de jour (une année ou un mois seul)"},
        {QByteArray(FhirWith(R"({"value":1.5,"unit":"g/L"})")).replace("2024-01-02", "2024"), "",
         "« 2024 » n'a pas de jour (une année ou un mois seul)"},
        {QByteArray(FhirWith(R"({"value":1.5,"unit":"g/L"})")).replace("2024-01-02", "2024-13-01"), "",
         "« 2024-13-01 » n'est pas une date qui existe"},
        {Hl7With("").replace("202401020815", "202403"), "",
         "« 202403 » n'a pas de jour (une année ou un mois seul)"},
        {Hl7With("").replace("202401020815", "20241315"), "", "« 20241315 » n'est pas une date qui existe"},
        {HprimWith("").replace("202401020815", "2024"), "",
         "« 2024 » n'a pas de jour (une année ou un mois seul)"},
        {HprimWith("").replace("202401020815", "lundi"), "", "« lundi » n'est pas une date"},
    };
    for (const Case& c : cases) {
        const TLabPanel p = ReadLabBytes(c.file).Panels[0];
        EXPECT_EQ(p.CollectionDate.toStdString(), c.date) << c.refusal;
        EXPECT_EQ(p.CollectionDateRefusal.toStdString(), c.refusal);
    }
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

    // Contained identifiers belong to their report: two reports that each
    // contain their own "#p" are two patients.
    const QByteArray twoReports = R"({"resourceType":"Bundle","entry":[
        {"resource":{"resourceType":"DiagnosticReport","id":"r1","status":"final","subject":{"reference":"#p"},
          "effectiveDateTime":"2024-01-02","contained":[{"resourceType":"Patient","id":"p","name":[{"family":"Roux"}]},
          {"resourceType":"Observation","id":"a","status":"final","code":{"text":"CT"},"valueQuantity":{"value":2,"unit":"g/l"}}]}},
        {"resource":{"resourceType":"DiagnosticReport","id":"r2","status":"final","subject":{"reference":"#p"},
          "effectiveDateTime":"2024-01-02","contained":[{"resourceType":"Patient","id":"p","name":[{"family":"Blanc"}]},
          {"resourceType":"Observation","id":"a","status":"final","code":{"text":"CT"},"valueQuantity":{"value":3,"unit":"g/l"}}]}}]})";
    const TLabFile two = ReadLabBytes(twoReports);
    ASSERT_EQ(two.Panels.size(), 2);
    EXPECT_EQ(Summary(two.Panels[0]), "Roux||||02/01/2024|2,00 - - -");
    EXPECT_EQ(Summary(two.Panels[1]), "Blanc||||02/01/2024|3,00 - - -");

    const TLabFile one = ReadLabBytes(FhirWith(R"({"value":1.5,"unit":"g/L"})"));
    EXPECT_EQ(Summary(one.Panels[0]), "||||02/01/2024|- - 1,50 -");
}

}  // namespace

namespace {

TEST(LabReaders, FilesThatCannotBeOpenedSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(dir.filePath("b"), dir.filePath("a")));
    ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("b")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("dossier"));
    for (const char* name : {"vide", "blancs"}) {
        QFile empty(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.write(std::string(name) == "vide" ? "" : " \r\n\r\n");
    }
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"absent", "fichier de laboratoire « absent » : il n'existe pas."},
        {"a", "fichier de laboratoire « a » : ses liens symboliques renvoient l'un à l'autre sans fin."},
        {"dossier", "fichier de laboratoire « dossier » : c'est un dossier."},
        {"vide", "fichier de laboratoire « vide » : le fichier est vide."},
        {"blancs", "fichier de laboratoire « blancs » : le fichier est vide."},
    };
    for (const Case& c : cases) {
        try {
            ReadLabFile(dir.filePath(QString::fromUtf8(c.name)));
            ADD_FAILURE() << c.name << " read";
        } catch (const ELabFileError& e) {
            EXPECT_EQ(e.Text().toStdString(), c.message);
        }
    }
}

}  // namespace
