#include "app/lab/FhirWriter.h"

#include <cmath>

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "assessment/ResultTable.h"
#include "assessment/Verdict.h"
#include "platform/Cp1252.h"

namespace {

const QString kLoinc = QStringLiteral("http://loinc.org");
const QString kUcum = QStringLiteral("http://unitsofmeasure.org");

QString FromAnsi(const std::string& text)
{
    return QString::fromStdString(cp1252::ToUtf8(text));
}

// JJ/MM/AAAA as a FHIR date; empty when it is none.
QString FhirDate(const QString& shown)
{
    const QDate date = QDate::fromString(shown.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// The identifiers of one Bundle's entries: name-based UUIDs of what the
// Bundle is about (the patient, the examination date, the four measured
// values) and the entry's number. The same results give the same file, and
// two patients' or two panels' Bundles never share an identifier, which a
// receiver keeping resources by identifier would otherwise mix up.
class TEntryIds {
public:
    TEntryIds(const TFhirSubject& subject, const TPanelResult& result)
    {
        const TLipidValues& v = result.Measured;
        about_ = QStringList{subject.Family,
                             subject.Given,
                             subject.BirthDate,
                             subject.Sex,
                             subject.ExamDate,
                             QString::number(v.CT),
                             QString::number(v.HDL),
                             QString::number(v.TG),
                             v.ApoB ? QString::number(*v.ApoB) : QString()}
                     .join(u'\x1f')
                     .toUtf8();
    }

    QString Url(int n) const
    {
        static const QUuid kNamespace(QStringLiteral("6b1f0c1e-7a35-4d6e-9c2b-4f0a8d3e5c71"));
        return QStringLiteral("urn:uuid:") +
               QUuid::createUuidV5(kNamespace, about_ + '#' + QByteArray::number(n))
                   .toString(QUuid::WithoutBraces);
    }

private:
    QByteArray about_;
};

// An instant with its offset from UTC, as FHIR requires.
QString Instant(const QDateTime& moment)
{
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonObject Reference(const QString& url)
{
    return {{QStringLiteral("reference"), url}};
}

QJsonObject Coding(const QString& system, const QString& code, const QString& display)
{
    QJsonObject c{{QStringLiteral("system"), system}, {QStringLiteral("code"), code}};
    if (!display.isEmpty())
        c.insert(QStringLiteral("display"), display);
    return c;
}

QJsonArray LaboratoryCategory()
{
    return {QJsonObject{
        {QStringLiteral("coding"),
         QJsonArray{Coding(QStringLiteral("http://terminology.hl7.org/CodeSystem/observation-category"),
                           QStringLiteral("laboratory"), QStringLiteral("Laboratory"))}}}};
}

// The row an alert is about: the row of the alert code's first word, by
// key ("martin-tg": MARTIN) or by method ("friedewald-tg": the Friedewald
// LDL); the Friedewald LDL for an alert that doubts it.
const TResultRow* AlertRow(const TAlertRow& alert)
{
    const QString word = QString::fromLatin1(alert.Code).section(u'-', 0, 0);
    for (const TResultRow& row : ResultRows()) {
        if (row.Kind != rkMeasured && row.Kind != rkDerived)
            continue;
        if (QString::fromLatin1(row.Key).compare(word, Qt::CaseInsensitive) == 0 ||
            QString::fromUtf8(row.Method).startsWith(word, Qt::CaseInsensitive))
            return &row;
    }
    return alert.Friedewald ? &ResultRow("LDL") : nullptr;
}

}  // namespace

QByteArray FhirResultBundle(const TFhirSubject& subject, const TPanelResult& result, const QDateTime& issued)
{
    const TEntryIds ids(subject, result);
    const QString patientUrl = ids.Url(1), reportUrl = ids.Url(2);
    const QString effective = FhirDate(subject.ExamDate);
    QJsonArray entries;

    QJsonObject patient{{QStringLiteral("resourceType"), QStringLiteral("Patient")}};
    QJsonObject name;
    if (!subject.Family.trimmed().isEmpty())
        name.insert(QStringLiteral("family"), subject.Family.trimmed());
    if (!subject.Given.trimmed().isEmpty())
        name.insert(QStringLiteral("given"), QJsonArray{subject.Given.trimmed()});
    if (!name.isEmpty())
        patient.insert(QStringLiteral("name"), QJsonArray{name});
    if (subject.Sex == QLatin1String("Masculin"))
        patient.insert(QStringLiteral("gender"), QStringLiteral("male"));
    else if (subject.Sex == QStringLiteral("Féminin"))
        patient.insert(QStringLiteral("gender"), QStringLiteral("female"));
    if (!FhirDate(subject.BirthDate).isEmpty())
        patient.insert(QStringLiteral("birthDate"), FhirDate(subject.BirthDate));
    entries.append(
        QJsonObject{{QStringLiteral("fullUrl"), patientUrl}, {QStringLiteral("resource"), patient}});

    // The alerts' sentences, by the row they are about; one that is about
    // no row goes on every calculated value.
    QHash<const TResultRow*, QJsonArray> notes;
    QJsonArray looseNotes;
    for (const TAlertRow* alert : result.Alerts) {
        const QJsonObject note{{QStringLiteral("text"), FromAnsi(AlertSentence(*alert))}};
        if (const TResultRow* row = AlertRow(*alert))
            notes[row].append(note);
        else
            looseNotes.append(note);
    }

    QJsonArray results, measured;
    int n = 3;
    for (const TResultRow& row : ResultRows()) {
        if (row.Kind != rkMeasured && row.Kind != rkDerived)
            continue;
        // A value not measured (an ApoB "non dosée") is no result.
        if (row.Kind == rkMeasured && !row.Value(result))
            continue;
        const QString url = ids.Url(n++);
        QJsonArray codings;
        if (*row.Loinc)
            codings.append(Coding(kLoinc, QString::fromLatin1(row.Loinc), QString()));
        codings.append(Coding(QString::fromLatin1(kValorixResultSystem), QString::fromLatin1(row.Key),
                              QString::fromUtf8(row.Label)));
        QJsonObject o{
            {QStringLiteral("resourceType"), QStringLiteral("Observation")},
            {QStringLiteral("status"), QStringLiteral("final")},
            {QStringLiteral("category"), LaboratoryCategory()},
            {QStringLiteral("code"), QJsonObject{{QStringLiteral("coding"), codings},
                                                 {QStringLiteral("text"), QString::fromUtf8(row.Label)}}},
            {QStringLiteral("subject"), Reference(patientUrl)}};
        if (!effective.isEmpty())
            o.insert(QStringLiteral("effectiveDateTime"), effective);
        if (const std::optional<double> value = row.Value(result)) {
            const double scale = std::pow(10.0, row.Decimals);
            o.insert(QStringLiteral("valueQuantity"),
                     QJsonObject{{QStringLiteral("value"), std::round(*value * scale) / scale},
                                 {QStringLiteral("unit"), QStringLiteral("g/L")},
                                 {QStringLiteral("system"), kUcum},
                                 {QStringLiteral("code"), QStringLiteral("g/L")}});
        } else {
            // Not calculable for this panel (the triglycerides are too high,
            // or the ApoB it needs was not measured).
            o.insert(
                QStringLiteral("dataAbsentReason"),
                QJsonObject{{QStringLiteral("coding"),
                             QJsonArray{Coding(
                                 QStringLiteral("http://terminology.hl7.org/CodeSystem/data-absent-reason"),
                                 QStringLiteral("not-applicable"), QStringLiteral("Not Applicable"))}}});
        }
        if (row.Kind == rkMeasured) {
            measured.append(Reference(url));
        } else {
            o.insert(QStringLiteral("derivedFrom"), measured);
            QJsonArray rowNotes = notes.value(&row);
            for (const QJsonValue v : looseNotes)
                rowNotes.append(v);
            if (!rowNotes.isEmpty())
                o.insert(QStringLiteral("note"), rowNotes);
        }
        if (row.Kind == rkMeasured && notes.contains(&row))
            o.insert(QStringLiteral("note"), notes.value(&row));
        results.append(Reference(url));
        entries.append(QJsonObject{{QStringLiteral("fullUrl"), url}, {QStringLiteral("resource"), o}});
    }

    QJsonObject report{
        {QStringLiteral("resourceType"), QStringLiteral("DiagnosticReport")},
        {QStringLiteral("status"), QStringLiteral("final")},
        {QStringLiteral("category"),
         QJsonArray{
             QJsonObject{{QStringLiteral("coding"),
                          QJsonArray{Coding(QStringLiteral("http://terminology.hl7.org/CodeSystem/v2-0074"),
                                            QStringLiteral("LAB"), QStringLiteral("Laboratory"))}}}}},
        {QStringLiteral("code"),
         QJsonObject{{QStringLiteral("coding"),
                      QJsonArray{Coding(kLoinc, QStringLiteral("24331-1"),
                                        QStringLiteral("Lipid 1996 panel - Serum or Plasma"))}},
                     {QStringLiteral("text"), QStringLiteral("Bilan lipidique")}}},
        {QStringLiteral("subject"), Reference(patientUrl)},
        {QStringLiteral("issued"), Instant(issued)},
        {QStringLiteral("result"), results}};
    if (!effective.isEmpty())
        report.insert(QStringLiteral("effectiveDateTime"), effective);
    const QString verdict = FromAnsi(VerdictText(result.Verdict));
    // FHIR allows no empty text: without a verdict there is no conclusion.
    if (!verdict.isEmpty())
        report.insert(QStringLiteral("conclusion"), verdict);
    entries.insert(1,
                   QJsonObject{{QStringLiteral("fullUrl"), reportUrl}, {QStringLiteral("resource"), report}});

    const QJsonObject bundle{{QStringLiteral("resourceType"), QStringLiteral("Bundle")},
                             {QStringLiteral("type"), QStringLiteral("collection")},
                             {QStringLiteral("timestamp"), Instant(issued)},
                             {QStringLiteral("entry"), entries}};
    return QJsonDocument(bundle).toJson(QJsonDocument::Indented);
}

namespace {

// The Bundle without the instants of its writing; empty when it is no
// Bundle.
QJsonObject WithoutInstants(std::string_view bytes)
{
    QJsonObject bundle =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())))
            .object();
    if (bundle.value(QStringLiteral("resourceType")) != QStringLiteral("Bundle"))
        return {};
    bundle.remove(QStringLiteral("timestamp"));
    QJsonArray entries = bundle.value(QStringLiteral("entry")).toArray();
    for (QJsonValueRef entry : entries) {
        QJsonObject e = entry.toObject();
        QJsonObject resource = e.value(QStringLiteral("resource")).toObject();
        resource.remove(QStringLiteral("issued"));
        e.insert(QStringLiteral("resource"), resource);
        entry = e;
    }
    bundle.insert(QStringLiteral("entry"), entries);
    return bundle;
}

}  // namespace

bool SameFhirBundle(std::string_view held, std::string_view bytes)
{
    const QJsonObject a = WithoutInstants(held);
    return !a.isEmpty() && a == WithoutInstants(bytes);
}
