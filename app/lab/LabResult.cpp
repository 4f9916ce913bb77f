#include "app/lab/LabResult.h"

#include <cmath>
#include <optional>

#include <QDate>
#include <QRegularExpression>

#include "assessment/Units.h"
#include "platform/Cp1252.h"

namespace {

// Lower case, no accents, words separated by single blanks. An
// abbreviation written with points ("H.D.L.", "T.G.") is one word.
QStringList Words(const QString& label)
{
    static const QRegularExpression dotted(
        QStringLiteral("(?<![\\p{L}\\d])\\p{L}(?:\\.\\p{L})+\\.?(?![\\p{L}\\d])"));
    QString joined = label;
    for (auto it = dotted.globalMatch(label); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        joined.replace(m.capturedStart(), m.capturedLength(),
                       m.captured().remove(u'.').leftJustified(m.capturedLength()));
    }
    const QString decomposed = joined.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        plain += c.isLetterOrNumber() ? c.toLower() : u' ';
    }
    return plain.split(u' ', Qt::SkipEmptyParts);
}

bool IsOneOf(const QString& word, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (word == QLatin1String(w))
            return true;
    return false;
}

bool StartsWithOneOf(const QString& word, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (word.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// A "/" between two names ("CT/HDL", "ApoB/ApoA1", "Cholesterin/HDL"): a
// ratio. A unit written in the label ("(g/l)", "mmol/L") is not one.
bool NamesARatio(const QString& label)
{
    static const QRegularExpression slash(QStringLiteral("([\\p{L}\\d]*)\\s*/\\s*([\\p{L}\\d]*)"));
    for (auto it = slash.globalMatch(label); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString before = m.captured(1).toLower(), after = m.captured(2).toLower();
        const bool unit = IsOneOf(before, {"g", "gr", "mg", "mmol", "µmol", "umol"}) &&
                          IsOneOf(after, {"l", "dl", "100", "100ml", "mmol"});
        if (!unit)
            return true;
    }
    return false;
}

}  // namespace

std::optional<TAnalyte> LabAnalyteOfLabel(const QString& label)
{
    const QStringList w = Words(label);
    if (w.isEmpty() || NamesARatio(label))
        return std::nullopt;
    for (const QString& x : w) {
        // A ratio or index; what Valorix computes (LDL, VLDL, non-HDL); a
        // lipoprotein(a); a fraction of a value (free or esterified
        // cholesterol, HDL subclasses); a specimen other than serum or
        // plasma.
        if (IsOneOf(x, {"ratio",      "rapport",  "indice",      "index",      "quotient", "quotienten",
                        "verhaltnis", "non",      "nonhdl",      "lp",         "lpa",      "idl",
                        "pleural",    "pleurale", "ascite",      "ascitique",  "liquide",  "fluid",
                        "punctat",    "punktat",  "urine",       "urines",     "urinaire", "urin",
                        "lcr",        "csf",      "epanchement", "peritoneal", "synovial", "drain",
                        "dialysat",   "selles",   "libre",       "free",       "frei",     "esterifie",
                        "esterified", "ester",    "verestert",   "hdl2",       "hdl3"}) ||
            StartsWithOneOf(x, {"ldl", "vldl", "lpa", "atherogen"}))
            return std::nullopt;
    }
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString& x = w[i];
        if (IsOneOf(x, {"apob", "apob100"}))
            return TAnalyte::ApoB;
        if (x.startsWith(QLatin1String("apo")))
            return i + 1 < w.size() && IsOneOf(w[i + 1], {"b", "b100"}) ? std::optional(TAnalyte::ApoB)
                                                                        : std::nullopt;  // A1, C3, E...
    }
    // The analytes' names decide wherever they stand.
    for (const QString& x : w)
        if (x.startsWith(QLatin1String("hdl")))
            return TAnalyte::HDL;
    for (const QString& x : w)
        if (StartsWithOneOf(x, {"triglycerid", "triglyzerid", "triacylglycerol"}))
            return TAnalyte::TG;
    for (const QString& x : w)
        if (StartsWithOneOf(x, {"cholesterol", "cholesterin", "gesamtcholesterin"}))
            return TAnalyte::CT;
    // An abbreviation ("CT", "TG", "Chol") decides only alone or with words
    // that name no other test: "Calcitonine (CT)", "Thyroglobuline (Tg)"
    // are not lipid values.
    std::optional<TAnalyte> abbreviated;
    for (const QString& x : w) {
        if (IsOneOf(x, {"ct", "tc", "chol", "cholest"}))
            abbreviated = TAnalyte::CT;
        else if (IsOneOf(x, {"tg", "trig", "trigl", "trigly"}))
            abbreviated = TAnalyte::TG;
        else if (!IsOneOf(x, {"total", "totale", "totaux", "serum", "serique", "plasma", "plasmatique", "s",
                              "p", "sang", "taux", "dosage", "gesamt"}))
            return std::nullopt;
    }
    return abbreviated;
}

namespace {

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

QString UnitKey(const QString& unit)
{
    QString key = unit.toLower();
    key.remove(u' ');
    return key;
}

// The units of a ratio or quotient line: never a measured value.
bool IsRatioUnit(const QString& unit)
{
    return IsOneOf(UnitKey(unit),
                   {"ratio", "quotient", "rapport", "index", "mmol/mmol", "g/g", "mg/mg", "{ratio}"});
}

std::optional<TUnit> UnitOf(const QString& unit)
{
    const QString key = UnitKey(unit);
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

QString RangeText()
{
    return QString::fromStdString(cp1252::ToUtf8(MeasuredRangeText()));
}

// Why a value text that is no accepted number is none, in words.
QString NotANumber(const QString& value)
{
    static const QRegularExpression negative(QStringLiteral("\\A-\\s*\\d+([.,]\\d+)?\\z"));
    static const QRegularExpression exponent(QStringLiteral("\\A\\d+([.,]\\d+)?[eE][+-]?\\d+\\z"));
    static const QRegularExpression digits(QStringLiteral("\\A(\\d+)(?:[.,](\\d+))?\\z"));
    if (negative.match(value).hasMatch())
        return QStringLiteral("est négatif : une valeur mesurée ne l'est jamais.");
    if (exponent.match(value).hasMatch()) {
        bool ok = false;
        const double v = QString(value).replace(u',', u'.').toDouble(&ok);
        if (ok && v >= 1)
            return QStringLiteral("est bien au-delà des valeurs acceptées (%1 g/l).").arg(RangeText());
        return QStringLiteral("est écrit avec un exposant ; une valeur mesurée s'écrit en chiffres.");
    }
    if (const QRegularExpressionMatch d = digits.match(value); d.hasMatch()) {
        if (d.captured(1).size() > 6)
            return QStringLiteral("est bien au-delà des valeurs acceptées (%1 g/l).").arg(RangeText());
        if (d.captured(2).size() > 6)
            return QStringLiteral("a plus de six décimales : une valeur mesurée en a bien moins.");
    }
    return QStringLiteral("n'est pas une valeur numérique.");
}

// The draft's absence after a result that gives no value: a result to
// come outweighs a withdrawn one.
TLabAbsence Outweighing(TLabAbsence kept, TLabStatus status)
{
    if (status == TLabStatus::Pending || kept == TLabAbsence::Pending)
        return TLabAbsence::Pending;
    return TLabAbsence::Cancelled;
}

}  // namespace

std::optional<TLabStatus> LabStatusOf(const QString& written)
{
    const QString s = written.trimmed().toLower();
    // HL7 OBX-11 and HPRIM: F final, U made final, C corrected; since HL7
    // 2.7, V verified, B appended to, A amended; P preliminary, R not
    // verified, S partial, I to come; D deleted, X not obtained, W wrong,
    // N not asked. FHIR's words beside them.
    if (s.isEmpty() || IsOneOf(s, {"f", "u", "v", "b", "final"}))
        return TLabStatus::Final;
    if (IsOneOf(s, {"c", "a", "corrected", "amended"}))
        return TLabStatus::Corrected;
    if (IsOneOf(s, {"p", "r", "s", "i", "preliminary", "registered"}))
        return TLabStatus::Pending;
    if (IsOneOf(s, {"d", "x", "w", "n", "cancelled", "entered-in-error"}))
        return TLabStatus::Cancelled;
    return std::nullopt;
}

QString LabAbsenceText(TLabAbsence absence)
{
    switch (absence) {
    case TLabAbsence::NotInFile:
        break;
    case TLabAbsence::Pending:
        return QStringLiteral("en attente");
    case TLabAbsence::Cancelled:
        return QStringLiteral("annulé");
    }
    return QStringLiteral("absent du fichier");
}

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

void KeyUnnamedSubject(TLabSubject& subject, const QString& where)
{
    if (subject.Key.trimmed().isEmpty() && subject.Family.trimmed().isEmpty() &&
        subject.Given.trimmed().isEmpty() && subject.BirthDate.Text.isEmpty() &&
        subject.BirthDate.Refusal.isEmpty())
        subject.Key = QStringLiteral("sans nom, ") + where;
}

bool IsLoincSystem(const QString& system)
{
    const QString s = system.trimmed().toLower();
    return IsOneOf(s, {"ln", "loinc", "http://loinc.org", "urn:oid:2.16.840.1.113883.6.1"});
}

std::optional<TAnalyte> LabAnalyteOf(const TLabEntry& entry)
{
    if (!entry.Loinc.trimmed().isEmpty()) {
        const TLoincCode* code = FindLoinc(entry.Loinc.trimmed().toStdString());
        return code ? MeasuredBy(code->Meaning) : std::nullopt;
    }
    for (const QString& label : entry.Labels) {
        if (label.trimmed().isEmpty())
            continue;
        return LabAnalyteOfLabel(label);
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
    for (const QString& unit : entry.Units)
        if (IsRatioUnit(unit))
            return;
    if (!entry.Withdrawn.isEmpty())
        RefuseLabFile(QStringLiteral("%1 : %2 ; ses résultats ne peuvent pas servir.")
                          .arg(Prefix(entry, analyte), entry.Withdrawn));
    const std::optional<TLabStatus> status = LabStatusOf(entry.Status);
    if (!status)
        RefuseLabFile(QStringLiteral("%1 : le statut « %2 » n'est pas connu ; seul un résultat final ou "
                                     "corrigé donne une valeur.")
                          .arg(Prefix(entry, analyte), entry.Status.trimmed()));

    // Found by a key of the subject: a batch of thousands of panels is read
    // in one pass.
    const QString key = QStringList{subject.Family.toCaseFolded(),
                                    subject.Given.toCaseFolded(),
                                    subject.BirthDate.Text,
                                    subject.BirthDate.Refusal,
                                    subject.CollectionDate.Text,
                                    subject.CollectionDate.Refusal,
                                    subject.Key}
                            .join(QChar(0));
    qsizetype d = draftOf_.value(key, -1);
    if (d < 0) {
        for (const QString& name : {subject.Family, subject.Given})
            if (!QStringView(name).isValidUtf16()) {
                QString shown = name;
                for (QChar& c : shown)
                    if (c.isSurrogate())
                        c = u'?';
                RefuseLabFile(
                    QStringLiteral("le nom « %1 » contient une moitié de paire de substitution UTF-16 "
                                   "seule (le « ? »), qui n'écrit aucun caractère.")
                        .arg(shown));
            }
        d = drafts_.size();
        draftOf_.insert(key, d);
        TDraft draft;
        draft.Panel.Family = LabNameText(subject.Family);
        draft.Panel.Given = LabNameText(subject.Given);
        draft.Panel.Identifiers = subject.Identifiers;
        draft.Panel.BirthDate = subject.BirthDate.Text;
        draft.Panel.BirthDateRefusal = subject.BirthDate.Refusal;
        draft.Panel.Sex = subject.Sex;
        draft.Panel.CollectionDate = subject.CollectionDate.Text;
        draft.Panel.CollectionDateRefusal = subject.CollectionDate.Refusal;
        drafts_.append(draft);
    }
    TDraft& draft = drafts_[d];
    TLabValue& kept = draft.Panel.Values[index];
    if (draft.Panel.Sex.isEmpty())
        draft.Panel.Sex = subject.Sex;

    // A result to come or withdrawn gives no value, whatever it writes.
    if (*status == TLabStatus::Pending || *status == TLabStatus::Cancelled || value == u'?') {
        if (!kept.Present)
            kept.Absence = Outweighing(kept.Absence, value == u'?' ? TLabStatus::Pending : *status);
        return;
    }
    // A final result without any value gives none: the value is absent,
    // as a FHIR Observation without one is.
    if (value.isEmpty() && entry.ValueParts <= 1)
        return;
    if (entry.ValueParts > 1)
        RefuseLabFile(QStringLiteral("%1 : « %2 » a plusieurs parties ; une valeur mesurée n'en a qu'une.")
                          .arg(Prefix(entry, analyte), written));
    static const QRegularExpression censored(QStringLiteral("\\A\\s*(<|>|≤|≥|<=|>=)"));
    if ((!entry.Comparator.isEmpty() && entry.Comparator != u'=') || censored.match(value).hasMatch())
        RefuseLabFile(QStringLiteral("%1 : « %2 » est une valeur censurée (au-delà d'un seuil de mesure), "
                                     "pas une valeur mesurée.")
                          .arg(Prefix(entry, analyte), written));
    const std::optional<TDecimal> number = ParseDecimal(value.toStdString());
    if (!number)
        RefuseLabFile(
            QStringLiteral("%1 : « %2 » %3").arg(Prefix(entry, analyte), written, NotANumber(value)));
    // A value without a unit is a ratio when its analyte has a result with
    // one (Finish decides).
    if (entry.Units.join(QString()).trimmed().isEmpty()) {
        if (draft.Unitless[index].isEmpty())
            draft.Unitless[index] = QStringLiteral("%1 : « %2 » est donné sans unité (g/l, mg/dl ou mmol/l).")
                                        .arg(Prefix(entry, analyte), written);
        return;
    }
    // ApoB has no molar form here: in mmol/l it is a unit this program does
    // not know for it, not one to read as g/l.
    std::optional<TUnit> unit;
    for (const QString& u : entry.Units) {
        unit = UnitOf(u);
        if (unit)
            break;
    }
    if (!unit || (analyte == TAnalyte::ApoB && *unit == TUnit::MillimolesPerLitre))
        RefuseLabFile(QStringLiteral("%1 : l'unité « %2 » n'est pas reconnue (g/l, mg/dl ou mmol/l).")
                          .arg(Prefix(entry, analyte), entry.Units.value(0)));
    const std::int64_t hundredths = ToHundredthsOfGramsPerLitre(*number, analyte, *unit);
    if (hundredths < kMinHundredths || hundredths > kMaxHundredths)
        RefuseLabFile(QStringLiteral("%1 : « %2 » donne %3 g/l, en dehors des valeurs acceptées (%4 g/l).")
                          .arg(Prefix(entry, analyte), written, HundredthsText(hundredths), RangeText()));

    // A corrected result replaces a final one; two results of the same
    // standing must agree. The same result written in a second unit
    // (g/l, then mmol/l) agrees when what its text stands for meets the
    // first's, give or take the spread of the factors laboratories convert
    // with (triglycerides: 0,875 to 0,8857 g/l per mmol/l): its conversion
    // may fall 0,01 away.
    const int rank = *status == TLabStatus::Corrected ? 2 : 1;
    int& keptRank = draft.Ranks[index];
    // Hundredths of g/l per unit, unrounded: a million units' divided by a million.
    constexpr std::int64_t kMillion = 1000000;
    const double perUnit =
        static_cast<double>(ToHundredthsOfGramsPerLitre({kMillion, 0}, analyte, *unit)) / kMillion;
    const double digit = perUnit / std::pow(10.0, number->Scale);
    const double at = static_cast<double>(number->Digits) * digit;
    // Half its last digit, at most a hundredth of g/l (a JSON number has
    // lost the zeros written after it).
    constexpr double kFactorSpread = 0.015;
    const double margin = std::min(digit / 2, 1.0) + at * kFactorSpread;
    const TDraft::TWriting writing{*unit, at - margin, at + margin};
    const TDraft::TWriting& keptWriting = draft.Writings[index];
    if (kept.Present && keptRank == rank && keptWriting.Unit != writing.Unit &&
        writing.Low <= keptWriting.High && keptWriting.Low <= writing.High)
        return;
    if (kept.Present && keptRank == rank && kept.Hundredths != hundredths)
        RefuseLabFile(
            QStringLiteral("%1 : deux valeurs différentes dans le même bilan, « %2 »%3 et « %4 »%5.")
                .arg(Noun(analyte), kept.Written,
                     kept.Where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(kept.Where), written,
                     entry.Where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(entry.Where)));
    if (kept.Present && keptRank >= rank)
        return;
    kept.Present = true;
    kept.Hundredths = hundredths;
    kept.Written = written;
    kept.Where = entry.Where;
    kept.Loinc = entry.Loinc.trimmed();
    kept.Label.clear();
    if (kept.Loinc.isEmpty())
        for (const QString& label : entry.Labels)
            if (!label.trimmed().isEmpty()) {
                kept.Label = label;
                break;
            }
    kept.Status = *status;
    keptRank = rank;
    draft.Writings[index] = writing;
}

TLabFile TLabCollector::Finish()
{
    // The panels move out of the drafts: a file of many panels is held once.
    TLabFile file;
    draftOf_.clear();
    file.Panels.reserve(drafts_.size());
    for (TDraft& d : drafts_) {
        for (std::size_t a = 0; a < d.Unitless.size(); ++a)
            if (!d.Unitless[a].isEmpty() && !d.Panel.Values[a].Present &&
                d.Panel.Values[a].Absence == TLabAbsence::NotInFile)
                RefuseLabFile(d.Unitless[a]);
        file.Panels.append(std::move(d.Panel));
    }
    drafts_.clear();
    return file;
}

TLabDate LabDate(const QString& written)
{
    const QString t = written.trimmed();
    if (t.isEmpty())
        return {};
    // YYYYMMDD[HHMM...], YYYY-MM-DD[Thh:mm...], JJ/MM/AAAA; and the partial
    // forms YYYY, YYYYMM, YYYY-MM, MM/AAAA.
    static const QRegularExpression day(QStringLiteral(
        "\\A(?:(\\d{4})(\\d{2})(\\d{2})(?:\\d|[+-]|\\z)|(\\d{4})-(\\d{2})-(\\d{2})(?:T|\\s|\\z)|"
        "(\\d{2})/(\\d{2})/(\\d{4})(?:\\s|\\z))"));
    static const QRegularExpression partial(
        QStringLiteral("\\A(?:\\d{4}(?:\\d{2})?|\\d{4}-\\d{2}|\\d{2}/\\d{4})(?:[+-]\\d{4})?\\z"));
    if (const QRegularExpressionMatch m = day.match(t); m.hasMatch()) {
        const int base = m.hasCaptured(1) ? 1 : m.hasCaptured(4) ? 4 : 7;
        const bool dayFirst = base == 7;
        const QDate date(m.captured(dayFirst ? 9 : base).toInt(), m.captured(base + 1).toInt(),
                         m.captured(dayFirst ? 7 : base + 2).toInt());
        if (date.isValid())
            return {date.toString(QStringLiteral("dd/MM/yyyy")), {}};
        return {{}, QStringLiteral("« %1 » n'est pas une date qui existe").arg(t)};
    }
    if (partial.match(t).hasMatch())
        return {{}, QStringLiteral("« %1 » n'a pas de jour (une année ou un mois seul)").arg(t)};
    return {{}, QStringLiteral("« %1 » n'est pas une date").arg(t)};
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

QString LabNameText(const QString& written)
{
    QString text = written;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text.simplified();
}
