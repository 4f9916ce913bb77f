#include "app/lab/FhirReader.h"

#include <cmath>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const QString kUcumSystem = QStringLiteral("http://unitsofmeasure.org");

// What the first pass finds. ReportOfResult holds positions in Reports, which stay valid because
// reports are only appended.
struct TFhirReading {
    QHash<QString, QJsonObject> Patients;  // by "Patient/id" and by fullUrl
    QList<QJsonObject> Reports;
    // The report that lists a result, by the result's reference.
    QHash<QString, qsizetype> ReportOfResult;
    struct TObservation {
        QJsonObject Resource;
        // Kept with the observation because a contained resource belongs to the report around it
        // and is not looked up by reference.
        QJsonObject Report;  // the report it is contained in, or empty
        QString FullUrl;     // its Bundle entry's, or empty
    };
    QList<TObservation> Observations;
};

// A missing key or a value that is not a string gives an empty string, which the callers take as
// absent.
QString Str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

// The line of a position in the text, for a message.
int LineOf(const QByteArray& text, qsizetype at)
{
    return static_cast<int>(QByteArrayView(text).first(std::min(at, text.size())).count('\n')) + 1;
}

// What Qt's JSON parser found, in French.
QString ParseErrorText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("un objet n'est pas refermé");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("il manque « : » après un nom");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("un tableau n'est pas refermé");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("il manque une virgule entre deux valeurs");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("une valeur est mal écrite");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("le texte s'arrête au milieu d'un nombre");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("un nombre est mal écrit");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("une séquence d'échappement est invalide");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("un texte n'est pas de l'UTF-8 valide");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("un texte entre guillemets n'est pas refermé");
    case QJsonParseError::MissingObject:
        return QStringLiteral("le document n'est pas un objet");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("les objets sont imbriqués trop profondément");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("le document est trop grand");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("du texte suit la fin du document");
    case QJsonParseError::NoError:
        break;
    }
    return QStringLiteral("erreur de syntaxe");
}

// What Qt's parser lets through silently, in a text it accepted: a name
// given twice in one object (Qt keeps the last) and a \u escape of half a
// surrogate pair (Qt writes "?" for it). Refused, naming the line.
void CheckJsonText(const QByteArray& text)
{
    // One set of names per open object; arrays push nothing to check.
    QList<QSet<QString>> names;
    QList<bool> isObject;
    bool expectName = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            isObject.append(c == '{');
            names.append(QSet<QString>());
            expectName = c == '{';
        } else if (c == '}' || c == ']') {
            if (!isObject.isEmpty()) {
                isObject.removeLast();
                names.removeLast();
            }
            expectName = false;
        } else if (c == ',') {
            expectName = !isObject.isEmpty() && isObject.last();
        } else if (c == '"') {
            const qsizetype start = i;
            QString value;
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] != '\\' || i + 1 >= n) {
                    value += QChar::fromLatin1(text[i]);  // bytes: enough to tell names apart
                    continue;
                }
                ++i;
                if (text[i] != 'u' || i + 4 >= n) {
                    value += QChar::fromLatin1(text[i]);
                    continue;
                }
                const char16_t unit = static_cast<char16_t>(text.mid(i + 1, 4).toUShort(nullptr, 16));
                i += 4;
                const QChar ch(unit);
                const bool paired =
                    ch.isHighSurrogate() && i + 6 < n && text[i + 1] == '\\' && text[i + 2] == 'u' &&
                    QChar(static_cast<char16_t>(text.mid(i + 3, 4).toUShort(nullptr, 16))).isLowSurrogate();
                if (ch.isSurrogate() && !paired)
                    RefuseLabFile(
                        QStringLiteral("ligne %1 : « \\u%2 » est une moitié de paire de substitution "
                                       "UTF-16 seule, qui n'écrit aucun caractère.")
                            .arg(LineOf(text, start))
                            .arg(QString::fromLatin1(text.mid(i - 3, 4))));
                if (paired) {
                    value += ch;
                    value += QChar(static_cast<char16_t>(text.mid(i + 3, 4).toUShort(nullptr, 16)));
                    i += 6;
                } else {
                    value += ch;
                }
            }
            if (expectName && !names.isEmpty()) {
                if (names.last().contains(value))
                    RefuseLabFile(
                        QStringLiteral("ligne %1 : le nom « %2 » apparaît deux fois dans le même objet "
                                       "JSON ; on ne sait pas laquelle de ses valeurs vaut.")
                            .arg(LineOf(text, start))
                            .arg(QString::fromUtf8(text.mid(start + 1, i - start - 1))));
                names.last().insert(value);
                expectName = false;
            }
        }
    }
}

void AddPatient(TFhirReading& r, const QString& key, const QJsonObject& patient)
{
    if (r.Patients.contains(key))
        RefuseLabFile(
            QStringLiteral("deux ressources Patient portent la même référence « %1 » : on ne sait pas "
                           "à laquelle appartiennent les résultats.")
                .arg(key));
    r.Patients.insert(key, patient);
}

void Collect(const QJsonObject& resource, const QString& fullUrl, TFhirReading& r)
{
    const QString type = Str(resource, "resourceType");
    if (type == QLatin1String("Patient")) {
        if (resource.contains(QLatin1String("id")))
            AddPatient(r, QStringLiteral("Patient/") + Str(resource, "id"), resource);
        if (!fullUrl.isEmpty())
            AddPatient(r, fullUrl, resource);
    } else if (type == QLatin1String("DiagnosticReport")) {
        r.Reports.append(resource);
        for (const QJsonValue v : resource.value(QLatin1String("result")).toArray())
            r.ReportOfResult.insert(Str(v.toObject(), "reference"), r.Reports.size() - 1);
        for (const QJsonValue v : resource.value(QLatin1String("contained")).toArray()) {
            const QJsonObject c = v.toObject();
            if (Str(c, "resourceType") == QLatin1String("Observation"))
                r.Observations.append({c, resource, QString()});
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
        return Str(o, "effectiveDateTime");
    return Str(o.value(QLatin1String("effectivePeriod")).toObject(), "start");
}

// A report's results that are bundled beside it carry no date or subject of
// their own at times: they take the report's.
QJsonObject ReportOf(const TFhirReading::TObservation& o, const TFhirReading& r)
{
    if (!o.Report.isEmpty())
        return o.Report;
    // A report may list its result as "Observation/42" or by the entry's fullUrl, so both are
    // tried. With no match an empty object is returned, whose fields then read as absent.
    qsizetype at = r.ReportOfResult.value(QStringLiteral("Observation/") + Str(o.Resource, "id"), -1);
    if (at < 0 && !o.FullUrl.isEmpty())
        at = r.ReportOfResult.value(o.FullUrl, -1);
    return at >= 0 ? r.Reports[at] : QJsonObject();
}

// A "#id" reference names a resource contained in the one that refers (or
// in its report): contained identifiers belong to their container only.
QJsonObject ContainedPatient(const QString& id, const QJsonObject& observation, const QJsonObject& report)
{
    for (const QJsonObject& container : {observation, report})
        for (const QJsonValue v : container.value(QLatin1String("contained")).toArray()) {
            QJsonObject c = v.toObject();
            if (Str(c, "resourceType") == QLatin1String("Patient") && Str(c, "id") == id)
                return c;
        }
    return {};
}

TLabSubject SubjectOf(const QJsonObject& observation, const QJsonObject& report, const TFhirReading& r)
{
    TLabSubject s;
    QString ref = Str(observation.value(QLatin1String("subject")).toObject(), "reference");
    if (ref.isEmpty())
        ref = Str(report.value(QLatin1String("subject")).toObject(), "reference");
    const QJsonObject patient =
        ref.startsWith(u'#') ? ContainedPatient(ref.mid(1), observation, report) : r.Patients.value(ref);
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
        // A name written only whole goes to the surname, never lost.
        if (s.Family.trimmed().isEmpty() && s.Given.trimmed().isEmpty())
            s.Family = Str(name, "text");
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
    // Results of subjects known only by reference must not make one panel;
    // a contained patient belongs to its report.
    if (patient.isEmpty())
        s.Key = ref;
    else if (ref.startsWith(u'#'))
        s.Key = Str(report, "id") + ref;
    else
        s.Key = QStringLiteral("Patient/") + Str(patient, "id");
    s.CollectionDate = LabDate(DateOf(observation));
    if (s.CollectionDate.Text.isEmpty() && s.CollectionDate.Refusal.isEmpty())
        s.CollectionDate = LabDate(DateOf(report));
    return s;
}

QString NumberText(const QJsonValue& value)
{
    if (!value.isDouble())
        return value.toVariant().toString();
    const double v = value.toDouble();
    if (!std::isfinite(v) || v < 0 || v >= 1e6)
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    // The shortest text that reads back as the same number: "1.25", never
    // "1.2499999999999999".
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// An interpretation "<" or ">" (off scale low or high): a censored value.
QString OffScale(const QJsonObject& o)
{
    for (const QJsonValue i : o.value(QLatin1String("interpretation")).toArray())
        for (const QJsonValue c : i.toObject().value(QLatin1String("coding")).toArray())
            if (QString code = Str(c.toObject(), "code"); code == u'<' || code == u'>')
                return code;
    return {};
}

void AddObservation(const QJsonObject& o, const QJsonObject& report, const TFhirReading& r,
                    TLabCollector& collector)
{
    TLabEntry entry;
    const QString id = Str(o, "id");
    entry.Where = id.isEmpty() ? QStringLiteral("Observation") : QStringLiteral("Observation « %1 »").arg(id);
    entry.Status = Str(o, "status");
    // A withdrawn report withdraws its results, whatever their own status.
    if (const QString status = Str(report, "status");
        status == QLatin1String("entered-in-error") || status == QLatin1String("cancelled")) {
        const QString reportId = Str(report, "id");
        entry.Withdrawn =
            QStringLiteral("le compte rendu%1 qui le donne est retiré (statut « %2 »)")
                .arg(reportId.isEmpty() ? QString() : QStringLiteral(" « %1 »").arg(reportId), status);
    }
    const QJsonObject code = o.value(QLatin1String("code")).toObject();
    for (const QJsonValue v : code.value(QLatin1String("coding")).toArray()) {
        const QJsonObject coding = v.toObject();
        if (IsLoincSystem(Str(coding, "system")) && entry.Loinc.isEmpty())
            entry.Loinc = Str(coding, "code");
    }
    entry.Labels << Str(code, "text");
    for (const QJsonValue v : code.value(QLatin1String("coding")).toArray())
        entry.Labels << Str(v.toObject(), "display");
    entry.Comparator = OffScale(o);
    if (o.contains(QLatin1String("valueQuantity"))) {
        const QJsonObject q = o.value(QLatin1String("valueQuantity")).toObject();
        entry.Value = NumberText(q.value(QLatin1String("value")));
        if (const QString comparator = Str(q, "comparator"); !comparator.isEmpty())
            entry.Comparator = comparator;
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
    } else if (const std::optional<TLabStatus> status = LabStatusOf(entry.Status);
               status == TLabStatus::Final || status == TLabStatus::Corrected) {
        // A panel's grouping Observation (hasMember), or a result without a
        // value (dataAbsentReason): nothing to read. One to come or
        // withdrawn says so.
        return;
    }
    collector.Add(SubjectOf(o, report, r), entry);
}

}  // namespace

// Tests the first byte, so a byte order mark or leading blanks must be removed beforehand, as
// LabInputRows does. Any JSON object passes; ReadFhir checks for a resourceType.
bool LooksLikeFhir(const QByteArray& text)
{
    return text.startsWith('{');
}

TLabFile ReadFhir(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (document.isNull())
        RefuseLabFile(QStringLiteral("ce fichier JSON est illisible (ligne %1, position %2 : %3).")
                          .arg(LineOf(text, error.offset))
                          .arg(error.offset)
                          .arg(ParseErrorText(error.error)));
    CheckJsonText(text);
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
