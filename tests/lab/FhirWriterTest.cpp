// The FHIR Bundle of Valorix's results: what each resource says, and the
// round trip through the FHIR reader back to the same panel.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include "app/lab/FhirReader.h"
#include "app/lab/FhirWriter.h"
#include "assessment/ResultTable.h"
#include "tests/support/Golden.h"

namespace {

// Writes Bundles with FhirResultBundle from panels that EvaluatePanel computes, parses the JSON
// again and looks at the resources; the last test hands a Bundle to ReadFhir instead. Panels are
// given in hundredths of g/l, so 250 means 2.50. The Patient is entry 0 and the DiagnosticReport
// entry 1, while Observations are found by their code, which leaves their order free. The issue
// time is fixed, with an offset of 3600 seconds, so timestamps can be compared as text.
const QDateTime kIssued(QDate(2026, 12, 21), QTime(9, 30), QTimeZone(3600));

// Missing keys turn into empty values on the way, but i itself must be the index of an existing
// entry.
QJsonObject Resource(const QJsonObject& bundle, int i)
{
    return bundle[QStringLiteral("entry")].toArray()[i].toObject()[QStringLiteral("resource")].toObject();
}

// The Observation of a Valorix key, found by its code.
QJsonObject ObservationOf(const QJsonObject& bundle, const char* key)
{
    for (const QJsonValue e : bundle[QStringLiteral("entry")].toArray()) {
        const QJsonObject r = e.toObject()[QStringLiteral("resource")].toObject();
        // An Observation can carry several codings, so system and code must match within the same
        // one.
        for (const QJsonValue c : r[QStringLiteral("code")].toObject()[QStringLiteral("coding")].toArray())
            if (c.toObject()[QStringLiteral("system")].toString() == QLatin1String(kValorixResultSystem) &&
                c.toObject()[QStringLiteral("code")].toString() == QLatin1String(key))
                return r;
    }
    // An empty object means that no Observation has this key. Callers that need one check for it
    // with isEmpty.
    return {};
}

QString FullUrlOf(const QJsonObject& bundle, const char* key)
{
    const QJsonObject wanted = ObservationOf(bundle, key);
    for (const QJsonValue e : bundle[QStringLiteral("entry")].toArray())
        if (e.toObject()[QStringLiteral("resource")].toObject() == wanted)
            return e.toObject()[QStringLiteral("fullUrl")].toString();
    return {};
}

TFhirSubject Subject()
{
    TFhirSubject s;
    s.Family = QStringLiteral("LEFÈVRE");
    s.Given = QStringLiteral("Anaïs");
    s.BirthDate = QStringLiteral("03/05/1961");
    s.Sex = QStringLiteral("Féminin");
    s.ExamDate = QStringLiteral("15/03/2024");
    return s;
}

QJsonObject Bundle(const TFhirSubject& subject, const TLipidValues& values)
{
    return QJsonDocument::fromJson(FhirResultBundle(subject, EvaluatePanel(values), kIssued)).object();
}

QString Reference(const QJsonValue& v)
{
    return v.toObject()[QStringLiteral("reference")].toString();
}

TEST(FhirWriter, ThePanelAsResources)
{
    // TG 4,20 g/l: Martin/Hopkins not calculable, Friedewald doubtful.
    const TPanelResult result = EvaluatePanel({250, 40, 420, 110});
    const QJsonObject bundle = QJsonDocument::fromJson(FhirResultBundle(Subject(), result, kIssued)).object();
    EXPECT_EQ(bundle[QStringLiteral("type")].toString(), QStringLiteral("collection"));
    EXPECT_EQ(bundle[QStringLiteral("timestamp")].toString(), QStringLiteral("2026-12-21T09:30:00+01:00"));

    const QJsonObject patient = Resource(bundle, 0);
    EXPECT_EQ(patient[QStringLiteral("birthDate")].toString(), QStringLiteral("1961-05-03"));
    EXPECT_EQ(patient[QStringLiteral("gender")].toString(), QStringLiteral("female"));

    const QJsonObject report = Resource(bundle, 1);
    EXPECT_EQ(report[QStringLiteral("resourceType")].toString(), QStringLiteral("DiagnosticReport"));
    EXPECT_EQ(report[QStringLiteral("conclusion")].toString(), QStringLiteral("Hyperlipidémie mixte"));
    EXPECT_EQ(report[QStringLiteral("effectiveDateTime")].toString(), QStringLiteral("2024-03-15"));
    const QJsonObject code =
        report[QStringLiteral("code")].toObject()[QStringLiteral("coding")].toArray()[0].toObject();
    EXPECT_EQ(code[QStringLiteral("system")].toString(), QStringLiteral("http://loinc.org"));
    EXPECT_EQ(code[QStringLiteral("code")].toString(), QStringLiteral("24331-1"));
    const QString narrative = report[QStringLiteral("text")].toObject()[QStringLiteral("div")].toString();
    for (const char* part : {"Bilan lipidique du 15/03/2024 : Hyperlipidémie mixte.",
                             "Cholestérol total : 2,50 g/l", "Triglycérides au-dessus de 3,40 g/l"})
        EXPECT_TRUE(narrative.contains(QString::fromUtf8(part))) << part;

    // Every Observation, its codes with their displays, value, unit or
    // reason for no value, as tests/lab/data/expected/results-bundle.json
    // holds them (DEVELOPING.md, Tests): Martin/Hopkins is not calculable
    // here.
    const QByteArray raw = FhirResultBundle(Subject(), result, kIssued);
    EXPECT_EQ(testsupport::GoldenDifference(
                  "tests/lab/data/expected/results-bundle.json",
                  std::string_view(raw.constData(), static_cast<std::size_t>(raw.size()))),
              "");
    EXPECT_TRUE(ObservationOf(bundle, "MARTIN")[QStringLiteral("valueQuantity")].toObject().isEmpty());
    // The values keep the two places they are written with.
    for (const char* written : {"\"value\": 2.50", "\"value\": 0.40", "\"value\": 4.20", "\"value\": 1.10"})
        EXPECT_TRUE(raw.contains(written)) << written;
    // Each calculated value points at the measured values its formula uses.
    const auto from = [&](const char* key) {
        QStringList keys;
        for (const QJsonValue v : ObservationOf(bundle, key)[QStringLiteral("derivedFrom")].toArray())
            for (const char* measured : {"CT", "HDL", "TG", "APOB"})
                if (Reference(v) == FullUrlOf(bundle, measured))
                    keys << QString::fromLatin1(measured);
        return keys.join(u' ').toStdString();
    };
    const std::pair<const char*, const char*> formulas[] = {
        {"VLDL", "TG"},       {"LDL", "CT HDL TG"},    {"PLANELLA", "CT TG APOB"},
        {"NONHDL", "CT HDL"}, {"MARTIN", "CT HDL TG"}, {"SAMPSON", "CT HDL TG"},
    };
    for (const auto& [key, uses] : formulas) {
        EXPECT_EQ(from(key), uses) << key;
        EXPECT_EQ(ObservationOf(bundle, key)[QStringLiteral("derivedFrom")].toArray().size(),
                  QString::fromLatin1(uses).count(u' ') + 1)
            << key;
    }
    for (const TResultRow& row : ResultRows()) {
        if (row.Kind == rkDerived) {
            EXPECT_STRNE(row.From, "") << row.Key << ": a calculated value derived from nothing";
        }
    }
    EXPECT_FALSE(ObservationOf(bundle, "CT").contains(QStringLiteral("derivedFrom")));
    // The alerts are notes of the values they are about.
    const QJsonArray ldlNotes = ObservationOf(bundle, "LDL")[QStringLiteral("note")].toArray();
    ASSERT_EQ(ldlNotes.size(), 1);
    EXPECT_TRUE(ldlNotes[0].toObject()[QStringLiteral("text")].toString().startsWith(
        QStringLiteral("Triglycérides au-dessus de 3,40 g/l")));
    EXPECT_EQ(ObservationOf(bundle, "MARTIN")[QStringLiteral("note")].toArray().size(), 1);
    EXPECT_FALSE(ObservationOf(bundle, "SAMPSON").contains(QStringLiteral("note")));
}

// An ApoB not measured is no result: no Observation of it, nothing derived
// from it, and a Planella LDL absent with its reason.
TEST(FhirWriter, AnApoBNotMeasuredHasNoObservation)
{
    const TPanelResult result = EvaluatePanel({215, 45, 125, std::nullopt});
    const QJsonObject bundle = QJsonDocument::fromJson(FhirResultBundle(Subject(), result, kIssued)).object();
    EXPECT_TRUE(ObservationOf(bundle, "APOB").isEmpty());
    // One result fewer than the same panel with its ApoB.
    const QJsonObject measured =
        QJsonDocument::fromJson(FhirResultBundle(Subject(), EvaluatePanel({215, 45, 125, 95}), kIssued))
            .object();
    EXPECT_EQ(Resource(bundle, 1)[QStringLiteral("result")].toArray().size(),
              Resource(measured, 1)[QStringLiteral("result")].toArray().size() - 1);
    const QJsonObject planella = ObservationOf(bundle, "PLANELLA");
    EXPECT_FALSE(planella.contains(QStringLiteral("valueQuantity")));
    EXPECT_TRUE(planella.contains(QStringLiteral("dataAbsentReason")));
    // Derived from what its formula uses and was measured: CT and TG.
    EXPECT_EQ(planella[QStringLiteral("derivedFrom")].toArray().size(), 2);
    const QJsonArray notes = planella[QStringLiteral("note")].toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].toObject()[QStringLiteral("text")].toString(),
              QStringLiteral("Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable."));
    EXPECT_EQ(
        ObservationOf(bundle, "LDL")[QStringLiteral("valueQuantity")].toObject()[QStringLiteral("value")],
        1.45);
}

// The risk category chosen is an Observation of its own, and the
// conclusion ends with where the LDL stands against its goal; without one
// the Bundle is as it was.
TEST(FhirWriter, TheRiskChosenAndTheGoal)
{
    const TLipidValues values{200, 50, 250, 100};  // LDL 1,00
    const QJsonObject bundle =
        QJsonDocument::fromJson(FhirResultBundle(Subject(), EvaluatePanel(values, TRisk::High), kIssued))
            .object();
    const QJsonObject risk = ObservationOf(bundle, "RISQUE");
    const QJsonObject coding = risk[QStringLiteral("valueCodeableConcept")]
                                   .toObject()[QStringLiteral("coding")]
                                   .toArray()[0]
                                   .toObject();
    EXPECT_EQ(coding[QStringLiteral("system")].toString(), QLatin1String(kValorixRiskSystem));
    EXPECT_EQ(coding[QStringLiteral("code")].toString(), QStringLiteral("eleve"));
    EXPECT_EQ(coding[QStringLiteral("display")].toString(), QStringLiteral("Risque élevé"));
    EXPECT_EQ(
        Resource(bundle, 1)[QStringLiteral("conclusion")].toString(),
        QStringLiteral("Hypertriglycéridémie modérée\nRisque élevé : objectif LDL au-dessous de 0,70 g/l\n"
                       "Objectif non atteint : une baisse d'au moins 30 % du LDL est nécessaire\n"
                       "Une baisse d'au moins 50 % du LDL avant traitement est aussi recommandée ; "
                       "Valorix ne connaît pas cette valeur"));
    const QJsonObject plain =
        QJsonDocument::fromJson(FhirResultBundle(Subject(), EvaluatePanel(values), kIssued)).object();
    EXPECT_TRUE(ObservationOf(plain, "RISQUE").isEmpty());
    EXPECT_EQ(Resource(plain, 1)[QStringLiteral("conclusion")].toString(),
              QStringLiteral("Hypertriglycéridémie modérée"));
}

TEST(FhirWriter, WithoutIdentityOrVerdictNothingEmptyIsWritten)
{
    // No rule holds for CT 2,30 g/l with TG under 1,51: the conclusion says
    // so, and no value carries it as a note.
    const TPanelResult result = EvaluatePanel({230, 45, 125, 95});
    ASSERT_EQ(result.Verdict, 0) << "a panel without a verdict is needed here";
    TFhirSubject nobody;
    nobody.BirthDate = QStringLiteral("  /  /    ");
    nobody.ExamDate = QStringLiteral("02/01/2024");
    const QJsonObject bundle = QJsonDocument::fromJson(FhirResultBundle(nobody, result, kIssued)).object();
    const QJsonObject patient = Resource(bundle, 0);
    EXPECT_EQ(patient.keys(), QStringList{QStringLiteral("resourceType")});
    EXPECT_EQ(Resource(bundle, 1)[QStringLiteral("conclusion")].toString(),
              QStringLiteral("Aucune règle du tableau ne s'applique à ce bilan"));
    EXPECT_FALSE(ObservationOf(bundle, "LDL").contains(QStringLiteral("note")));
}

// The entries' identifiers: unique within a Bundle, the same for the same
// results, never shared by another patient's or another panel's Bundle; the
// Patient's is the patient's, whatever the panel.
TEST(FhirWriter, EntryIdentifiersBelongToTheirBundle)
{
    const auto urls = [](const TFhirSubject& subject, const TLipidValues& values) {
        QStringList list;
        for (const QJsonValue e : Bundle(subject, values)[QStringLiteral("entry")].toArray())
            list << e.toObject()[QStringLiteral("fullUrl")].toString();
        return list;
    };
    const QStringList first = urls(Subject(), {245, 38, 410, 120});
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), first.size());
    EXPECT_EQ(urls(Subject(), {245, 38, 410, 120}), first);
    const QStringList otherPanel = urls(Subject(), {245, 38, 409, 120});
    EXPECT_EQ(otherPanel[0], first[0]) << "one Patient for one patient";
    for (const QString& url : otherPanel.mid(1))
        EXPECT_FALSE(first.contains(url)) << url.toStdString();
    TFhirSubject other = Subject();
    other.Family = QStringLiteral("MARTIN");
    for (const QString& url : urls(other, {245, 38, 410, 120}))
        EXPECT_FALSE(first.contains(url)) << url.toStdString();

    // Two patients without name or identifier, with the same values and
    // date, are told apart by where their results come from.
    TFhirSubject anonymous;
    anonymous.ExamDate = QStringLiteral("15/03/2024");
    anonymous.Source = QStringLiteral("lot.csv, ligne 2");
    const QStringList a = urls(anonymous, {245, 38, 410, 120});
    anonymous.Source = QStringLiteral("lot.csv, ligne 3");
    for (const QString& url : urls(anonymous, {245, 38, 410, 120}))
        EXPECT_FALSE(a.contains(url)) << url.toStdString();
}

TEST(FhirWriter, ThePatientAsTheLaboratoryKnowsIt)
{
    TFhirSubject subject = Subject();
    subject.Given = QStringLiteral("Jean  Michel");
    subject.Identifiers = {
        {QStringLiteral("0412587"), {}, QStringLiteral("LAB042 LABORATOIRE DU CENTRE"), false},
        {QStringLiteral("1661144109123"), QStringLiteral("urn:oid:1.2.250.1.213.1.4.8"), {}, true},
    };
    const QJsonObject patient = Resource(Bundle(subject, {231, 48, 162, 108}), 0);
    EXPECT_EQ(patient[QStringLiteral("name")].toArray()[0].toObject()[QStringLiteral("given")].toArray(),
              (QJsonArray{QStringLiteral("Jean"), QStringLiteral("Michel")}));
    const QJsonArray ids = patient[QStringLiteral("identifier")].toArray();
    ASSERT_EQ(ids.size(), 2);
    const QJsonObject lab = ids[0].toObject(), ins = ids[1].toObject();
    EXPECT_EQ(lab[QStringLiteral("value")].toString(), QStringLiteral("0412587"));
    EXPECT_FALSE(lab.contains(QStringLiteral("system")));
    EXPECT_EQ(lab[QStringLiteral("assigner")].toObject()[QStringLiteral("display")].toString(),
              QStringLiteral("LAB042 LABORATOIRE DU CENTRE"));
    EXPECT_EQ(ins[QStringLiteral("system")].toString(), QStringLiteral("urn:oid:1.2.250.1.213.1.4.8"));
    EXPECT_EQ(ins[QStringLiteral("type")].toObject()[QStringLiteral("text")].toString(),
              QStringLiteral("INS"));
}

// HDL above the total cholesterol: the LDL and non-HDL below zero are no
// results a receiving system may plot.
TEST(FhirWriter, AnImpossibleValueIsNoResult)
{
    const QJsonObject bundle = Bundle(Subject(), {150, 180, 100, 90});
    for (const char* key : {"LDL", "NONHDL"}) {
        const QJsonObject o = ObservationOf(bundle, key);
        EXPECT_FALSE(o.contains(QStringLiteral("valueQuantity"))) << key;
        EXPECT_EQ(o[QStringLiteral("dataAbsentReason")]
                      .toObject()[QStringLiteral("coding")]
                      .toArray()[0]
                      .toObject()[QStringLiteral("code")]
                      .toString(),
                  QStringLiteral("error"))
            << key;
        EXPECT_TRUE(
            o[QStringLiteral("note")].toArray()[0].toObject()[QStringLiteral("text")].toString().startsWith(
                QStringLiteral("Valeur calculée impossible (-")))
            << key;
    }
    EXPECT_EQ(ObservationOf(bundle, "LDL")[QStringLiteral("note")].toArray().size(), 2)
        << "and the alert that the Friedewald LDL is negative";
    EXPECT_TRUE(ObservationOf(bundle, "VLDL").contains(QStringLiteral("valueQuantity")));
}

TEST(FhirWriter, ABundleValorixWritesReadsBackToTheSamePanel)
{
    const TPanelResult result = EvaluatePanel({231, 48, 162, 108});
    const TLabFile file = ReadFhir(FhirResultBundle(Subject(), result, kIssued));
    ASSERT_EQ(file.Panels.size(), 1);
    const TLabPanel& p = file.Panels[0];
    EXPECT_EQ(p.Family, QStringLiteral("LEFÈVRE"));
    EXPECT_EQ(p.Given, QStringLiteral("Anaïs"));
    EXPECT_EQ(p.BirthDate, QStringLiteral("03/05/1961"));
    EXPECT_EQ(p.Sex, QStringLiteral("Féminin"));
    EXPECT_EQ(p.CollectionDate, QStringLiteral("15/03/2024"));
    // Only the four measured values come back: none of Valorix's own
    // estimates is taken for one.
    const long expected[] = {231, 48, 162, 108};
    for (int i = 0; i < kAnalyteCount; ++i) {
        EXPECT_TRUE(p.Values[i].Present) << i;
        EXPECT_EQ(p.Values[i].Hundredths, expected[i]) << i;
    }
}

}  // namespace
