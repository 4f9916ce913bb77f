#include "app/lab/FhirReader.h"

#include <cmath>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kLoincSystem = QStringLiteral("http://loinc.org");
const QString kUcumSystem = QStringLiteral("http://unitsofmeasure.org");

struct TFhirReading {
    QHash<QString, QJsonObject> Patients;  // by "Patient/id" and by fullUrl
    QList<QJsonObject> Reports;
    // The report that lists a result, by the result's reference.
    QHash<QString, qsizetype> ReportOfResult;
    struct TObservation {
        QJsonObject Resource;
        QJsonObject Report;  // the report it is contained in, or empty
        QString FullUrl;     // its Bundle entry's, or empty
    };
    QList<TObservation> Observations;
};

QString Str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

void Collect(const QJsonObject& resource, const QString& fullUrl, TFhirReading& r)
{
    const QString type = Str(resource, "resourceType");
    if (type == QLatin1String("Patient")) {
        r.Patients.insert(QStringLiteral("Patient/") + Str(resource, "id"), resource);
        if (!fullUrl.isEmpty())
            r.Patients.insert(fullUrl, resource);
    } else if (type == QLatin1String("DiagnosticReport")) {
        r.Reports.append(resource);
        for (const QJsonValue v : resource.value(QLatin1String("result")).toArray())
            r.ReportOfResult.insert(Str(v.toObject(), "reference"), r.Reports.size() - 1);
        for (const QJsonValue v : resource.value(QLatin1String("contained")).toArray()) {
            const QJsonObject c = v.toObject();
            if (Str(c, "resourceType") == QLatin1String("Observation"))
                r.Observations.append({c, resource, QString()});
            else if (Str(c, "resourceType") == QLatin1String("Patient"))
                r.Patients.insert(u'#' + Str(c, "id"), c);
        }
    } else if (type == QLatin1String("Observation")) {
        r.Observations.append({resource, QJsonObject(), fullUrl});
    } else if (type == QLatin1String("Bundle")) {
        for (const QJsonValue v : resource.value(QLatin1String("entry")).toArray()) {
            const QJsonObject entry = v.toObject();
            Collect(entry.value(QLatin1String("resource")).toObject(), Str(entry, "fullUrl"), r);
        }
    }
}

QString DateOf(const QJsonObject& o)
{
    if (o.contains(QLatin1String("effectiveDateTime")))
        return LabDate(Str(o, "effectiveDateTime"));
    return LabDate(Str(o.value(QLatin1String("effectivePeriod")).toObject(), "start"));
}

// A report's results that are bundled beside it carry no date or subject of
// their own at times: they take the report's.
QJsonObject ReportOf(const TFhirReading::TObservation& o, const TFhirReading& r)
{
    if (!o.Report.isEmpty())
        return o.Report;
    qsizetype at = r.ReportOfResult.value(QStringLiteral("Observation/") + Str(o.Resource, "id"), -1);
    if (at < 0 && !o.FullUrl.isEmpty())
        at = r.ReportOfResult.value(o.FullUrl, -1);
    return at >= 0 ? r.Reports[at] : QJsonObject();
}

TLabSubject SubjectOf(const QJsonObject& observation, const QJsonObject& report, const TFhirReading& r)
{
    TLabSubject s;
    QString ref = Str(observation.value(QLatin1String("subject")).toObject(), "reference");
    if (ref.isEmpty())
        ref = Str(report.value(QLatin1String("subject")).toObject(), "reference");
    const QJsonObject patient = r.Patients.value(ref);
    if (!patient.isEmpty()) {
        const QJsonArray names = patient.value(QLatin1String("name")).toArray();
        QJsonObject name = names.isEmpty() ? QJsonObject() : names[0].toObject();
        for (const QJsonValue v : names)
            if (Str(v.toObject(), "use") == QLatin1String("official")) {
                name = v.toObject();
                break;
            }
        s.Family = Str(name, "family");
        QStringList given;
        for (const QJsonValue g : name.value(QLatin1String("given")).toArray())
            given << g.toString();
        s.Given = given.join(u' ');
        s.BirthDate = LabDate(Str(patient, "birthDate"));
        s.Sex = LabSex(Str(patient, "gender"));
        for (const QJsonValue v : patient.value(QLatin1String("identifier")).toArray()) {
            const QJsonObject id = v.toObject();
            const QJsonObject type = id.value(QLatin1String("type")).toObject();
            const QJsonArray codings = type.value(QLatin1String("coding")).toArray();
            const QString code = codings.isEmpty() ? Str(type, "text") : Str(codings[0].toObject(), "code");
            if (!Str(id, "value").trimmed().isEmpty())
                s.Identifiers << LabIdentifier(Str(id, "value"), Str(id, "system"),
                                               Str(id.value(QLatin1String("assigner")).toObject(), "display"),
                                               code);
        }
    }
    // Results of subjects known only by reference must not make one panel.
    s.Key = patient.isEmpty() ? ref : QStringLiteral("Patient/") + Str(patient, "id");
    s.CollectionDate = DateOf(observation);
    if (s.CollectionDate.isEmpty())
        s.CollectionDate = DateOf(report);
    return s;
}

QString NumberText(const QJsonValue& value)
{
    if (!value.isDouble())
        return value.toVariant().toString();
    const double v = value.toDouble();
    if (!std::isfinite(v) || v < 0 || v >= 1e6)
        return QString::number(v, 'g', 17);
    // The shortest text that reads back as the same number: "1.25", never
    // "1.2499999999999999".
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

void AddObservation(const QJsonObject& o, const QJsonObject& report, const TFhirReading& r,
                    TLabCollector& collector)
{
    const QString status = Str(o, "status");
    if (status == QLatin1String("entered-in-error") || status == QLatin1String("cancelled"))
        return;
    TLabEntry entry;
    const QString id = Str(o, "id");
    entry.Where = id.isEmpty() ? QStringLiteral("Observation") : QStringLiteral("Observation « %1 »").arg(id);
    entry.Rank = status == QLatin1String("corrected") || status == QLatin1String("amended")        ? 2
                 : status == QLatin1String("preliminary") || status == QLatin1String("registered") ? 0
                                                                                                   : 1;
    const QJsonObject code = o.value(QLatin1String("code")).toObject();
    for (const QJsonValue v : code.value(QLatin1String("coding")).toArray()) {
        const QJsonObject coding = v.toObject();
        if (Str(coding, "system") == kLoincSystem && entry.Loinc.isEmpty())
            entry.Loinc = Str(coding, "code");
    }
    entry.Labels << Str(code, "text");
    for (const QJsonValue v : code.value(QLatin1String("coding")).toArray())
        entry.Labels << Str(v.toObject(), "display");
    if (o.contains(QLatin1String("valueQuantity"))) {
        const QJsonObject q = o.value(QLatin1String("valueQuantity")).toObject();
        entry.Value = NumberText(q.value(QLatin1String("value")));
        entry.Comparator = Str(q, "comparator");
        if (Str(q, "system") == kUcumSystem)
            entry.Units << Str(q, "code");
        entry.Units << Str(q, "unit") << Str(q, "code");
        entry.Units.removeAll(QString());
    } else if (o.contains(QLatin1String("valueInteger"))) {
        entry.Value = NumberText(o.value(QLatin1String("valueInteger")));
    } else if (o.contains(QLatin1String("valueString"))) {
        entry.Value = Str(o, "valueString");
    } else if (o.contains(QLatin1String("valueCodeableConcept"))) {
        entry.Value = Str(o.value(QLatin1String("valueCodeableConcept")).toObject(), "text");
    } else {
        // A panel's grouping Observation (hasMember), or a result without a
        // value (dataAbsentReason): nothing to read.
        return;
    }
    collector.Add(SubjectOf(o, report, r), entry);
}

}  // namespace

bool LooksLikeFhir(const QByteArray& text)
{
    return text.startsWith('{');
}

TLabFile ReadFhir(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (document.isNull())
        RefuseLabFile(QStringLiteral("ce fichier JSON est illisible (position %1 : %2).")
                          .arg(error.offset)
                          .arg(error.errorString()));
    const QJsonObject root = document.object();
    const QString type = Str(root, "resourceType");
    if (type.isEmpty())
        RefuseLabFile(
            QStringLiteral("ce fichier JSON n'est pas une ressource FHIR (pas de « resourceType »)."));
    TFhirReading reading;
    Collect(root, QString(), reading);
    TLabCollector collector;
    for (const TFhirReading::TObservation& o : reading.Observations)
        AddObservation(o.Resource, ReportOf(o, reading), reading, collector);
    return collector.Finish();
}
