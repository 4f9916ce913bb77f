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
#include "tests/support/Golden.h"

namespace {

const QDateTime kIssued(QDate(2026, 12, 21), QTime(9, 30), QTimeZone(3600));

QJsonObject Resource(const QJsonObject& bundle, int i)
{
    return bundle[QStringLiteral("entry")].toArray()[i].toObject()[QStringLiteral("resource")].toObject();
}

// The Observation of a Valorix key, found by its code.
QJsonObject ObservationOf(const QJsonObject& bundle, const char* key)
{
    for (const QJsonValue e : bundle[QStringLiteral("entry")].toArray()) {
        const QJsonObject r = e.toObject()[QStringLiteral("resource")].toObject();
        for (const QJsonValue c : r[QStringLiteral("code")].toObject()[QStringLiteral("coding")].toArray())
            if (c.toObject()[QStringLiteral("system")].toString() == QLatin1String(kValorixResultSystem) &&
                c.toObject()[QStringLiteral("code")].toString() == QLatin1String(key))
                return r;
    }
    return {};
}

TFhirSubject Subject()
{
    return {QStringLiteral("LEFÈVRE"), QStringLiteral("Anaïs"), QStringLiteral("03/05/1961"),
            QStringLiteral("Féminin"), QStringLiteral("15/03/2024")};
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
    // Every Observation, its codes, value, unit or reason for no value, as
    // tests/lab/data/expected/results-bundle.json holds them (DEVELOPING.md,
    // Tests): Martin/Hopkins is not calculable here.
    const QByteArray bytes = FhirResultBundle(Subject(), result, kIssued);
    EXPECT_EQ(testsupport::GoldenDifference(
                  "tests/lab/data/expected/results-bundle.json",
                  std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
              "");
    EXPECT_TRUE(ObservationOf(bundle, "MARTIN")[QStringLiteral("valueQuantity")].toObject().isEmpty());
    // Each calculated value points at the four measured ones.
    const QJsonArray from = ObservationOf(bundle, "NONHDL")[QStringLiteral("derivedFrom")].toArray();
    ASSERT_EQ(from.size(), 4);
    EXPECT_EQ(from[0].toObject()[QStringLiteral("reference")],
              report[QStringLiteral("result")].toArray()[0].toObject()[QStringLiteral("reference")]);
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
    EXPECT_EQ(Resource(bundle, 1)[QStringLiteral("result")].toArray().size(), 9);
    const QJsonObject planella = ObservationOf(bundle, "PLANELLA");
    EXPECT_FALSE(planella.contains(QStringLiteral("valueQuantity")));
    EXPECT_TRUE(planella.contains(QStringLiteral("dataAbsentReason")));
    EXPECT_EQ(planella[QStringLiteral("derivedFrom")].toArray().size(), 3);
    const QJsonArray notes = planella[QStringLiteral("note")].toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].toObject()[QStringLiteral("text")].toString(),
              QStringLiteral("Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable."));
    EXPECT_EQ(
        ObservationOf(bundle, "LDL")[QStringLiteral("valueQuantity")].toObject()[QStringLiteral("value")],
        1.45);
}

TEST(FhirWriter, WithoutIdentityOrVerdictNothingEmptyIsWritten)
{
    // No rule holds for CT 2,30 g/l with TG under 1,51: no conclusion rather
    // than an empty one.
    const TPanelResult result = EvaluatePanel({230, 45, 125, 95});
    ASSERT_EQ(result.Verdict, 0) << "a panel without a verdict is needed here";
    const TFhirSubject nobody{{}, {}, QStringLiteral("  /  /    "), {}, QStringLiteral("02/01/2024")};
    const QJsonObject bundle = QJsonDocument::fromJson(FhirResultBundle(nobody, result, kIssued)).object();
    const QJsonObject patient = Resource(bundle, 0);
    EXPECT_EQ(patient.keys(), QStringList{QStringLiteral("resourceType")});
    EXPECT_FALSE(Resource(bundle, 1).contains(QStringLiteral("conclusion")));
}

// The entries' identifiers: unique within a Bundle, the same for the same
// results, and never shared by another patient's or another panel's Bundle.
TEST(FhirWriter, EntryIdentifiersBelongToTheirBundle)
{
    const auto urls = [](const TFhirSubject& subject, const TLipidValues& values) {
        const QJsonObject bundle =
            QJsonDocument::fromJson(FhirResultBundle(subject, EvaluatePanel(values), kIssued)).object();
        QStringList list;
        for (const QJsonValue e : bundle[QStringLiteral("entry")].toArray())
            list << e.toObject()[QStringLiteral("fullUrl")].toString();
        return list;
    };
    const QStringList first = urls(Subject(), {245, 38, 410, 120});
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), first.size());
    EXPECT_EQ(urls(Subject(), {245, 38, 410, 120}), first);
    TFhirSubject other = Subject();
    other.Family = QStringLiteral("MARTIN");
    for (const QStringList& another :
         {urls(other, {245, 38, 410, 120}), urls(Subject(), {245, 38, 409, 120})})
        for (const QString& url : another)
            EXPECT_FALSE(first.contains(url)) << url.toStdString();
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
