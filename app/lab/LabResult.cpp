#include "app/lab/LabResult.h"

#include <optional>

#include <QDate>
#include <QRegularExpression>

#include "assessment/Units.h"
#include "platform/Cp1252.h"

namespace {

// Lower case, no accents, words separated by single blanks.
QStringList Words(const QString& label)
{
    const QString decomposed = label.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        plain += c.isLetterOrNumber() ? c.toLower() : u' ';
    }
    return plain.split(u' ', Qt::SkipEmptyParts);
}

std::optional<TAnalyte> AnalyteOfLabel(const QString& label)
{
    const QStringList w = Words(label);
    if (w.isEmpty())
        return std::nullopt;
    const auto has = [&](const char* word) { return w.contains(QLatin1String(word)); };
    const auto starts = [&](const char* prefix) {
        for (const QString& x : w)
            if (x.startsWith(QLatin1String(prefix)))
                return true;
        return false;
    };
    // What Valorix computes, or another test: never one of the four.
    if (has("ratio") || has("rapport") || has("indice") || has("index") || has("non") || has("nonhdl") ||
        starts("ldl") || starts("vldl") || has("lp") || starts("lpa"))
        return std::nullopt;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString& x = w[i];
        if (x == QLatin1String("apob") || x == QLatin1String("apob100"))
            return TAnalyte::ApoB;
        if (x.startsWith(QLatin1String("apo")) && i + 1 < w.size() &&
            (w[i + 1] == QLatin1String("b") || w[i + 1] == QLatin1String("b100")))
            return TAnalyte::ApoB;
        if (x.startsWith(QLatin1String("apo")))
            return std::nullopt;  // A1, C3, E...
    }
    if (starts("hdl"))
        return TAnalyte::HDL;
    if (starts("triglycerid") || has("tg") || has("trig") || starts("triacylglycerol"))
        return TAnalyte::TG;
    if (starts("cholesterol") || has("ct") || has("tc") || has("chol"))
        return TAnalyte::CT;
    return std::nullopt;
}

struct TUnitName {
    const char* Name;
    TUnit Unit;
};
// Compared in lower case without blanks: UCUM ("g/L", "mg/dL", "mmol/L")
// and the spellings of laboratory systems.
constexpr TUnitName kUnits[] = {
    {"g/l", TUnit::GramsPerLitre},
    {"gr/l", TUnit::GramsPerLitre},
    {"g.l-1", TUnit::GramsPerLitre},
    {"mg/dl", TUnit::MilligramsPerDecilitre},
    {"mg/100ml", TUnit::MilligramsPerDecilitre},
    {"mg.dl-1", TUnit::MilligramsPerDecilitre},
    {"mmol/l", TUnit::MillimolesPerLitre},
    {"mmol.l-1", TUnit::MillimolesPerLitre},
};

std::optional<TUnit> UnitOf(const QString& unit)
{
    QString key = unit.toLower();
    key.remove(u' ');
    for (const TUnitName& u : kUnits)
        if (key == QLatin1String(u.Name))
            return u.Unit;
    return std::nullopt;
}

QString Noun(TAnalyte analyte)
{
    return QString::fromUtf8(AnalyteFacts(analyte).Noun);
}

QString Prefix(const TLabEntry& entry, TAnalyte analyte)
{
    return (entry.Where.isEmpty() ? QString() : entry.Where + QStringLiteral(" : ")) + Noun(analyte);
}

}  // namespace

ELabFileError::ELabFileError(const QString& text)
    : Exception(cp1252::FromUtf8(text.toStdString())), text_(text)
{
}

void RefuseLabFile(const QString& message)
{
    throw ELabFileError(message);
}

QString TLabPanel::Caption() const
{
    QString name = (Family.toUpper() + u' ' + Given).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("patient sans nom");
    if (!BirthDate.isEmpty())
        name += QStringLiteral(" (né(e) le %1)").arg(BirthDate);
    return name + (CollectionDate.isEmpty() ? QStringLiteral(", prélèvement sans date")
                                            : QStringLiteral(", prélèvement du %1").arg(CollectionDate));
}

QString HundredthsText(std::int64_t hundredths, QChar separator)
{
    return QString::number(static_cast<qlonglong>(hundredths / 100)) + separator +
           QStringLiteral("%1").arg(static_cast<qlonglong>(hundredths % 100), 2, 10, QChar(u'0'));
}

TLabIdentifier LabIdentifier(const QString& value, const QString& system, const QString& assigner,
                             const QString& type)
{
    static const QRegularExpression oid(QStringLiteral("\\A[0-2](\\.[0-9]+)+\\z"));
    TLabIdentifier id;
    id.Value = value.trimmed();
    const QString s = system.trimmed();
    if (oid.match(s).hasMatch())
        id.System = QStringLiteral("urn:oid:") + s;
    else if (s.contains(u':'))
        id.System = s;
    id.Assigner = assigner.trimmed();
    // INS-NIR, INS-NIA, and the NIR of tests and demonstrations.
    static const QStringList kInsSystems{
        QStringLiteral("urn:oid:1.2.250.1.213.1.4.8"), QStringLiteral("urn:oid:1.2.250.1.213.1.4.9"),
        QStringLiteral("urn:oid:1.2.250.1.213.1.4.10"), QStringLiteral("urn:oid:1.2.250.1.213.1.4.11")};
    const QString t = type.trimmed().toUpper();
    id.Ins =
        kInsSystems.contains(id.System) || t == QLatin1String("INS") || t.startsWith(QLatin1String("INS-"));
    return id;
}

std::optional<TAnalyte> LabAnalyteOf(const TLabEntry& entry)
{
    if (const TLoincCode* code = FindLoinc(entry.Loinc.toStdString()))
        return MeasuredBy(code->Meaning);
    for (const QString& label : entry.Labels) {
        if (label.trimmed().isEmpty())
            continue;
        return AnalyteOfLabel(label);
    }
    return std::nullopt;
}

void TLabCollector::Add(const TLabSubject& subject, const TLabEntry& entry)
{
    const std::optional<TAnalyte> found = LabAnalyteOf(entry);
    if (!found)
        return;
    const TAnalyte analyte = *found;
    const auto index = static_cast<std::size_t>(analyte);
    const QString value = entry.Value.trimmed();
    const QString written = (entry.Comparator + value + u' ' + entry.Units.value(0)).trimmed();
    static const QRegularExpression censored(QStringLiteral("\\A\\s*(<|>|≤|≥|<=|>=)"));
    if (!entry.Comparator.isEmpty() && entry.Comparator != u'=')
        RefuseLabFile(QStringLiteral("%1 : « %2 » est une valeur censurée (au-delà d'un seuil de mesure), "
                                     "pas une valeur mesurée.")
                          .arg(Prefix(entry, analyte), written));
    if (censored.match(value).hasMatch())
        RefuseLabFile(QStringLiteral("%1 : « %2 » est une valeur censurée (au-delà d'un seuil de mesure), "
                                     "pas une valeur mesurée.")
                          .arg(Prefix(entry, analyte), written));
    const std::optional<TDecimal> number = ParseDecimal(value.toStdString());
    if (!number)
        RefuseLabFile(QStringLiteral("%1 : « %2 » n'est pas une valeur numérique.")
                          .arg(Prefix(entry, analyte), written));
    std::optional<TUnit> unit;
    for (const QString& u : entry.Units) {
        unit = UnitOf(u);
        if (unit)
            break;
    }
    // ApoB has no molar form: an ApoB in mmol/l is a unit this program does
    // not know for it, not one to read as g/l.
    if (entry.Units.join(QString()).trimmed().isEmpty())
        RefuseLabFile(QStringLiteral("%1 : « %2 » est donné sans unité (g/l, mg/dl ou mmol/l).")
                          .arg(Prefix(entry, analyte), written));
    if (!unit || (analyte == TAnalyte::ApoB && *unit == TUnit::MillimolesPerLitre))
        RefuseLabFile(QStringLiteral("%1 : l'unité « %2 » n'est pas reconnue (g/l, mg/dl ou mmol/l).")
                          .arg(Prefix(entry, analyte), entry.Units.value(0)));
    const std::int64_t hundredths = ToHundredthsOfGramsPerLitre(*number, analyte, *unit);
    if (hundredths < kMinHundredths || hundredths > kMaxHundredths)
        RefuseLabFile(QStringLiteral("%1 : « %2 » donne %3 g/l, en dehors des valeurs acceptées (%4 g/l).")
                          .arg(Prefix(entry, analyte), written, HundredthsText(hundredths),
                               QString::fromStdString(cp1252::ToUtf8(MeasuredRangeText()))));

    // Found by a key of the subject: a batch of thousands of panels is read
    // in one pass.
    const QString key = QStringList{subject.Family.toCaseFolded(), subject.Given.toCaseFolded(),
                                    subject.BirthDate, subject.CollectionDate, subject.Key}
                            .join(QChar(0));
    qsizetype d = draftOf_.value(key, -1);
    if (d < 0) {
        d = drafts_.size();
        draftOf_.insert(key, d);
        TDraft draft;
        draft.Subject = subject;
        draft.Panel.Family = subject.Family;
        draft.Panel.Given = subject.Given;
        draft.Panel.Identifiers = subject.Identifiers;
        draft.Panel.BirthDate = subject.BirthDate;
        draft.Panel.Sex = subject.Sex;
        draft.Panel.CollectionDate = subject.CollectionDate;
        drafts_.append(draft);
    }
    TDraft& draft = drafts_[d];
    TLabValue& kept = draft.Panel.Values[index];
    int& rank = draft.Ranks[index];
    if (draft.Panel.Sex.isEmpty())
        draft.Panel.Sex = subject.Sex;
    // A corrected result replaces a final one, a final one a preliminary
    // one; two results of the same standing must agree.
    if (kept.Present && rank == entry.Rank && kept.Hundredths != hundredths)
        RefuseLabFile(
            QStringLiteral("%1 : deux valeurs différentes dans le même bilan, « %2 »%3 et « %4 »%5.")
                .arg(Noun(analyte), kept.Written,
                     kept.Where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(kept.Where), written,
                     entry.Where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(entry.Where)));
    if (kept.Present && rank >= entry.Rank)
        return;
    kept.Present = true;
    kept.Hundredths = hundredths;
    kept.Written = written;
    kept.Where = entry.Where;
    rank = entry.Rank;
}

TLabFile TLabCollector::Finish()
{
    TLabFile file;
    for (const TDraft& d : drafts_)
        file.Panels.append(d.Panel);
    return file;
}

QString LabDate(const QString& written)
{
    static const QRegularExpression compact(QStringLiteral("\\A(\\d{4})(\\d{2})(\\d{2})"));
    static const QRegularExpression iso(QStringLiteral("\\A(\\d{4})-(\\d{2})-(\\d{2})"));
    QRegularExpressionMatch m = compact.match(written.trimmed());
    if (!m.hasMatch())
        m = iso.match(written.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString LabSex(const QString& written)
{
    const QString s = written.trimmed().toLower();
    if (s == u'm' || s == QLatin1String("male"))
        return QStringLiteral("Masculin");
    if (s == u'f' || s == QLatin1String("female"))
        return QStringLiteral("Féminin");
    return {};
}
