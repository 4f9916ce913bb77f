// The patient identifiers the readers keep for the FHIR Bundle: PID-3's
// repetitions with their assigning authority, a FHIR Patient's identifiers,
// the HPRIM Médecin header's code; the INS known by its OID or its type.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include "app/lab/HprimMedecinReader.h"
#include "app/lab/LabFile.h"
#include "tests/support/TestSupport.h"

namespace {

// "value|system|assigner|INS" for each identifier of the file's first panel.
std::string IdentifiersOf(const TLabFile& file)
{
    QStringList ids;
    for (const TLabIdentifier& id : file.Panels.value(0).Identifiers)
        ids << QStringList{id.Value, id.System, id.Assigner, id.Ins ? QStringLiteral("INS") : QString()}.join(
            u'|');
    return ids.join(QStringLiteral(" ; ")).toStdString();
}

TEST(LabIdentifiers, KeptAsTheFileGivesThem)
{
    const QByteArray hl7 = "MSH|^~\\&|L|X|D|Y|2024||ORU^R01|1|P|2.5\rPID|1||";
    const QByteArray results =
        "||BLANC^Lucie||19800202|F\rOBR|1|||L|||20240105\r"
        "OBX|1|NM|2093-3^CT^LN||2.00|g/L|||||F\r";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* identifiers;
    };
    const Case cases[] = {
        {"PID-3, namespace and OID; the INS by its OID",
         hl7 +
             "11^^^LABOBIO&1.2.250.1.999.1&ISO^PI~1661144109123^^^ASIP-SANTE-INS-NIR&1.2.250.1.213.1.4.8&ISO^"
             "INS" +
             results,
         "11|urn:oid:1.2.250.1.999.1|LABOBIO| ; "
         "1661144109123|urn:oid:1.2.250.1.213.1.4.8|ASIP-SANTE-INS-NIR|INS"},
        {"PID-3, a namespace alone", hl7 + "A-77^^^LABO44" + results, "A-77||LABO44|"},
        {"PID-3, the authority's OID written as its namespace",
         hl7 + "1661144109123^^^1.2.250.1.213.1.4.8^NH" + results,
         "1661144109123|urn:oid:1.2.250.1.213.1.4.8||INS"},
        {"PID-3 empty", hl7 + results, ""},
        {"FHIR Patient",
         R"({"resourceType":"Bundle","type":"collection","entry":[
             {"fullUrl":"urn:uuid:p","resource":{"resourceType":"Patient","identifier":[
               {"system":"urn:oid:1.2.250.1.213.1.4.8","value":"2630412345678"},
               {"system":"https://labo.example/patients","value":"P-9","assigner":{"display":"Labo"}}]}},
             {"resource":{"resourceType":"Observation","status":"final","subject":{"reference":"urn:uuid:p"},
               "code":{"coding":[{"system":"http://loinc.org","code":"2093-3"}]},"effectiveDateTime":"2024-01-05",
               "valueQuantity":{"value":2.0,"unit":"g/L","system":"http://unitsofmeasure.org","code":"g/L"}}}]})",
         "2630412345678|urn:oid:1.2.250.1.213.1.4.8||INS ; P-9|https://labo.example/patients|Labo|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdentifiersOf(ReadLabBytes(c.bytes)), c.identifiers);
    }
    // HPRIM Médecin: the header's code, the sender as its authority.
    const TLabFile hprim = ReadHprimMedecin(QByteArray::fromStdString(
        testsupport::ReadFile(std::string(VALORIX_SOURCE_DIR) + "/tests/lab/data/martin.hpm")));
    EXPECT_EQ(IdentifiersOf(hprim), "0412587||LAB042 LABORATOIRE DU CENTRE|");
}

}  // namespace
