#include "app/lab/FhirWriter.h"

#include <stdexcept>

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include "assessment/Analytes.h"
#include "assessment/ResultTable.h"
#include "assessment/Verdict.h"
#include "platform/Cp1252.h"

namespace {

const QString kLoinc = QStringLiteral("http://loinc.org");
const QString kUcum = QStringLiteral("http://unitsofmeasure.org");
const QString kIdentifierType = QStringLiteral("http://terminology.hl7.org/CodeSystem/v2-0203");

// QJsonDocument writes a number in its shortest form (2.5, 1): a quantity
// goes in as a string that begins with this character and is written back
// as the number with the row's places (2.50, 1.00). No text of the Bundle
// holds it: control characters are taken out of the file's texts (Clean).
constexpr QChar kDecimalMark(0x1F);

// A text of the patient's, without control characters (which FHIR strings
// may not hold either).
QString Clean(const QString& text)
{
    QString clean;
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            clean += c;
    return clean.trimmed();
}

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

// The UCUM code of a unit as the result table writes it.
QString UcumUnit(const char* unit)
{
    static const QHash<QString, QString> kCodes{{QStringLiteral("g/l"), QStringLiteral("g/L")},
                                                {QStringLiteral("mg/dl"), QStringLiteral("mg/dL")},
                                                {QStringLiteral("mmol/l"), QStringLiteral("mmol/L")}};
    QString code = kCodes.value(QString::fromLatin1(unit));
    if (code.isEmpty())
        throw std::logic_error(std::string("no UCUM code for the unit ") + unit);
    return code;
}

// The identifiers of one Bundle's entries: name-based UUIDs of what each
// entry is about. The Patient's comes from the patient's identity alone, so
// that every Bundle about one patient names the same Patient; the others
// from the identity, the examination date, the four measured values and
// the entry's number. The same results give the same file, and two
// patients' or two panels' Bundles never share an identifier, which a
// receiver keeping resources by identifier would otherwise mix up. A
// patient with neither name nor identifier is known by the results' source.
class TEntryIds {
public:
    TEntryIds(const TFhirSubject& subject, const TPanelResult& result)
    {
        QStringList who{subject.Family.toCaseFolded(), subject.Given.toCaseFolded(),
                        FhirDate(subject.BirthDate)};
        for (const TLabIdentifier& id : subject.Identifiers)
            who << id.System << id.Assigner << id.Value;
        if (subject.Family.trimmed().isEmpty() && subject.Given.trimmed().isEmpty() &&
            subject.Identifiers.isEmpty())
            who << subject.Source;
        patient_ = who.join(u'\x1f').toUtf8();
        const TLipidValues& v = result.Measured;
        about_ = patient_ + QStringList{QString(),
                                        subject.ExamDate,
                                        QString::number(v.CT),
                                        QString::number(v.HDL),
                                        QString::number(v.TG),
                                        v.ApoB ? QString::number(*v.ApoB) : QString()}
                                .join(u'\x1f')
                                .toUtf8();
    }

    QString Patient() const { return Url(patient_ + "#patient"); }
    QString Url(int n) const { return Url(about_ + '#' + QByteArray::number(n)); }

private:
    static QString Url(const QByteArray& name)
    {
        static const QUuid kNamespace(QStringLiteral("6b1f0c1e-7a35-4d6e-9c2b-4f0a8d3e5c71"));
        return QStringLiteral("urn:uuid:") +
               QUuid::createUuidV5(kNamespace, name).toString(QUuid::WithoutBraces);
    }

    QByteArray patient_, about_;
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

QJsonObject Concept(const QJsonObject& coding, const QString& text = QString())
{
    QJsonObject c{{QStringLiteral("coding"), QJsonArray{coding}}};
    if (!text.isEmpty())
        c.insert(QStringLiteral("text"), text);
    return c;
}

QJsonArray LaboratoryCategory()
{
    return {Concept(Coding(QStringLiteral("http://terminology.hl7.org/CodeSystem/observation-category"),
                           QStringLiteral("laboratory"), QStringLiteral("Laboratory")))};
}

QJsonObject DataAbsent(const char* code, const char* display)
{
    return Concept(Coding(QStringLiteral("http://terminology.hl7.org/CodeSystem/data-absent-reason"),
                          QString::fromLatin1(code), QString::fromLatin1(display)));
}

QJsonObject Identifier(const TLabIdentifier& id)
{
    // The INS is the national identifier; any other the laboratory's own
    // number for the patient.
    QJsonObject o{{QStringLiteral("type"),
                   id.Ins ? Concept(Coding(kIdentifierType, QStringLiteral("NI"),
                                           QStringLiteral("National unique individual identifier")),
                                    QStringLiteral("INS"))
                          : Concept(Coding(kIdentifierType, QStringLiteral("PI"),
                                           QStringLiteral("Patient internal identifier")))},
                  {QStringLiteral("value"), Clean(id.Value)}};
    if (id.Ins)
        o.insert(QStringLiteral("use"), QStringLiteral("official"));
    if (!id.System.isEmpty())
        o.insert(QStringLiteral("system"), Clean(id.System));
    if (!Clean(id.Assigner).isEmpty())
        o.insert(QStringLiteral("assigner"), QJsonObject{{QStringLiteral("display"), Clean(id.Assigner)}});
    return o;
}

QJsonObject PatientResource(const TFhirSubject& subject)
{
    QJsonObject patient{{QStringLiteral("resourceType"), QStringLiteral("Patient")}};
    QJsonArray identifiers;
    for (const TLabIdentifier& id : subject.Identifiers)
        if (!Clean(id.Value).isEmpty())
            identifiers.append(Identifier(id));
    if (!identifiers.isEmpty())
        patient.insert(QStringLiteral("identifier"), identifiers);
    QJsonObject name;
    if (!Clean(subject.Family).isEmpty())
        name.insert(QStringLiteral("family"), Clean(subject.Family));
    // Each first name is an entry of its own.
    QJsonArray given;
    for (const QString& g : Clean(subject.Given).split(u' ', Qt::SkipEmptyParts))
        given.append(g);
    if (!given.isEmpty())
        name.insert(QStringLiteral("given"), given);
    if (!name.isEmpty())
        patient.insert(QStringLiteral("name"), QJsonArray{name});
    if (subject.Sex == QLatin1String("Masculin"))
        patient.insert(QStringLiteral("gender"), QStringLiteral("male"));
    else if (subject.Sex == QStringLiteral("Féminin"))
        patient.insert(QStringLiteral("gender"), QStringLiteral("female"));
    if (!FhirDate(subject.BirthDate).isEmpty())
        patient.insert(QStringLiteral("birthDate"), FhirDate(subject.BirthDate));
    return patient;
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
    return alert.DoubtsFriedewald ? &ResultRow("LDL") : nullptr;
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The report's narrative: the date and verdict, the measured values, the
// alerts, the LDL goal of the risk chosen.
QJsonObject Narrative(const TFhirSubject& subject, const TPanelResult& result)
{
    const FormatSettings fs;
    QString verdict = FromAnsi(VerdictText(result.Verdict));
    QString html = QStringLiteral("<div xmlns=\"http://www.w3.org/1999/xhtml\"><p>Bilan lipidique");
    if (!FhirDate(subject.ExamDate).isEmpty())
        html += QStringLiteral(" du ") + Escaped(subject.ExamDate.trimmed());
    html += verdict.isEmpty() ? QStringLiteral(".") : QStringLiteral(" : ") + Escaped(verdict) + u'.';
    html += QStringLiteral("</p><p>");
    QStringList values;
    for (const TResultRow& row : ResultRows())
        if (row.Kind == rkMeasured)
            values << Escaped(QString::fromUtf8(row.Label) + QStringLiteral(" : ") +
                              FromAnsi(ResultValueText(row, result, fs)));
    html += values.join(QStringLiteral(" ; ")) + QStringLiteral(".</p>");
    for (const TAlertRow* alert : result.Alerts)
        html += QStringLiteral("<p>") + Escaped(FromAnsi(AlertSentence(*alert))) + QStringLiteral("</p>");
    if (result.Goal)
        for (const std::string& line : GoalLines(*result.Goal))
            html += QStringLiteral("<p>") + Escaped(FromAnsi(line)) + QStringLiteral("</p>");
    return {{QStringLiteral("status"), QStringLiteral("generated")},
            {QStringLiteral("div"), html + QStringLiteral("</div>")}};
}

// The Bundle's text with each marked quantity written as its number.
QByteArray WithDecimals(const QByteArray& json)
{
    static const QRegularExpression marked(QStringLiteral("\"\\\\u001f(-?[0-9]+(?:\\.[0-9]+)?)\""));
    return QString::fromUtf8(json).replace(marked, QStringLiteral("\\1")).toUtf8();
}

}  // namespace

QByteArray FhirResultBundle(const TFhirSubject& subject, const TPanelResult& result, const QDateTime& issued)
{
    const TEntryIds ids(subject, result);
    const QString patientUrl = ids.Patient(), reportUrl = ids.Url(2);
    const QString effective = FhirDate(subject.ExamDate);
    QJsonArray entries;
    entries.append(QJsonObject{{QStringLiteral("fullUrl"), patientUrl},
                               {QStringLiteral("resource"), PatientResource(subject)}});

    // The alerts' sentences, by the row they are about; one that is about
    // no row (no rule of the table holds) is said in the report's
    // conclusion.
    QHash<const TResultRow*, QJsonArray> notes;
    QStringList conclusion;
    if (const QString verdict = FromAnsi(VerdictText(result.Verdict)); !verdict.isEmpty())
        conclusion << verdict;
    for (const TAlertRow* alert : result.Alerts) {
        const QString sentence = FromAnsi(AlertSentence(*alert));
        if (const TResultRow* row = AlertRow(*alert))
            notes[row].append(QJsonObject{{QStringLiteral("text"), sentence}});
        else
            conclusion << sentence;
    }

    const FormatSettings point = [] {
        FormatSettings fs;
        fs.DecimalSeparator = '.';
        return fs;
    }();
    QJsonArray results;
    QHash<QString, QString> urlOfKey;
    int n = 3;
    for (const TResultRow& row : ResultRows()) {
        if (row.Kind != rkMeasured && row.Kind != rkDerived)
            continue;
        // A value not measured (an ApoB "non dosée") is no result.
        if (row.Kind == rkMeasured && !row.Value(result))
            continue;
        const QString url = ids.Url(n++);
        urlOfKey.insert(QString::fromLatin1(row.Key), url);
        QJsonArray codings;
        if (*row.Loinc)
            codings.append(
                Coding(kLoinc, QString::fromLatin1(row.Loinc),
                       QString::fromLatin1(FindLoinc(row.Loinc) ? FindLoinc(row.Loinc)->Display : "")));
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
        QJsonArray rowNotes = notes.value(&row);
        const std::optional<double> value = row.Value(result);
        if (value && *value < 0) {
            // A concentration below zero is no result: the measured values
            // do not go together (HDL above the total cholesterol).
            o.insert(QStringLiteral("dataAbsentReason"), DataAbsent("error", "Error"));
            rowNotes.prepend(QJsonObject{
                {QStringLiteral("text"),
                 QStringLiteral("Valeur calculée impossible (%1 %2) : vérifiez les valeurs mesurées.")
                     .arg(QString::fromStdString(row.Texts(result, FormatSettings{}).front()),
                          QString::fromLatin1(row.Unit))}});
        } else if (value) {
            o.insert(QStringLiteral("valueQuantity"),
                     QJsonObject{
                         {QStringLiteral("value"),
                          kDecimalMark + QString::fromStdString(FormatFloat(
                                             "0." + std::string(static_cast<std::size_t>(row.Decimals), '0'),
                                             *value, point))},
                         {QStringLiteral("unit"), QString::fromLatin1(row.Unit)},
                         {QStringLiteral("system"), kUcum},
                         {QStringLiteral("code"), UcumUnit(row.Unit)}});
        } else {
            // Not calculable for this panel (the triglycerides are too high,
            // or the ApoB it needs was not measured).
            o.insert(QStringLiteral("dataAbsentReason"), DataAbsent("not-applicable", "Not Applicable"));
        }
        if (row.Kind == rkDerived) {
            // The measured values the formula uses, those measured.
            QJsonArray from;
            for (const QString& key : QString::fromLatin1(row.From).split(u' ', Qt::SkipEmptyParts))
                if (urlOfKey.contains(key))
                    from.append(Reference(urlOfKey.value(key)));
            if (!from.isEmpty())
                o.insert(QStringLiteral("derivedFrom"), from);
        }
        if (!rowNotes.isEmpty())
            o.insert(QStringLiteral("note"), rowNotes);
        results.append(Reference(url));
        entries.append(QJsonObject{{QStringLiteral("fullUrl"), url}, {QStringLiteral("resource"), o}});
    }
    // The risk category the physician chose, for the LDL goal: an
    // Observation of its own, after the values.
    if (result.Goal) {
        const TResultRow& row = ResultRow("RISQUE");
        const TRiskGoal& risk = RiskGoal(result.Goal->Risk);
        const QString url = ids.Url(n++);
        QJsonObject o{
            {QStringLiteral("resourceType"), QStringLiteral("Observation")},
            {QStringLiteral("status"), QStringLiteral("final")},
            {QStringLiteral("code"),
             Concept(Coding(QString::fromLatin1(kValorixResultSystem), QString::fromLatin1(row.Key),
                            QString::fromUtf8(row.Label)),
                     QString::fromUtf8(row.Label))},
            {QStringLiteral("subject"), Reference(patientUrl)},
            {QStringLiteral("valueCodeableConcept"),
             Concept(Coding(QString::fromLatin1(kValorixRiskSystem), QString::fromLatin1(risk.Name),
                            QString::fromUtf8(risk.Label)),
                     QString::fromUtf8(risk.Label))},
            {QStringLiteral("note"),
             QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Choisi par le médecin.")}}}}};
        if (!effective.isEmpty())
            o.insert(QStringLiteral("effectiveDateTime"), effective);
        results.append(Reference(url));
        entries.append(QJsonObject{{QStringLiteral("fullUrl"), url}, {QStringLiteral("resource"), o}});
    }

    QJsonObject report{
        {QStringLiteral("resourceType"), QStringLiteral("DiagnosticReport")},
        {QStringLiteral("text"), Narrative(subject, result)},
        {QStringLiteral("status"), QStringLiteral("final")},
        {QStringLiteral("category"),
         QJsonArray{Concept(Coding(QStringLiteral("http://terminology.hl7.org/CodeSystem/v2-0074"),
                                   QStringLiteral("LAB"), QStringLiteral("Laboratory")))}},
        {QStringLiteral("code"), Concept(Coding(kLoinc, QStringLiteral("24331-1"),
                                                QStringLiteral("Lipid 1996 panel - Serum or Plasma")),
                                         QStringLiteral("Bilan lipidique"))},
        {QStringLiteral("subject"), Reference(patientUrl)},
        {QStringLiteral("issued"), Instant(issued)},
        {QStringLiteral("result"), results}};
    if (!effective.isEmpty())
        report.insert(QStringLiteral("effectiveDateTime"), effective);
    // Where the LDL stands against the goal of the risk chosen ends the
    // conclusion.
    if (result.Goal)
        for (const std::string& line : GoalLines(*result.Goal))
            conclusion << FromAnsi(line);
    // FHIR allows no empty text: without anything to say, no conclusion.
    if (!conclusion.isEmpty())
        report.insert(QStringLiteral("conclusion"), conclusion.join(u'\n'));
    entries.insert(1,
                   QJsonObject{{QStringLiteral("fullUrl"), reportUrl}, {QStringLiteral("resource"), report}});

    const QJsonObject bundle{{QStringLiteral("resourceType"), QStringLiteral("Bundle")},
                             {QStringLiteral("type"), QStringLiteral("collection")},
                             {QStringLiteral("timestamp"), Instant(issued)},
                             {QStringLiteral("entry"), entries}};
    return WithDecimals(QJsonDocument(bundle).toJson(QJsonDocument::Indented));
}
