#include "fuzz/LabFileCheck.h"

#include <exception>

#include <QDate>

#include "app/lab/LabFormats.h"
#include "assessment/Units.h"

namespace fuzzcheck {
namespace {

// An empty date passes as not given. The calendar is checked as well as the form: 31/02/2024 is
// refused.
bool IsDate(const QString& text)
{
    return text.isEmpty() || QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid();
}

std::string Check(std::string_view input, const TLabFormat& format)
{
    TLabFile file;
    try {
        file = ReadLabAs(format, QByteArray(input.data(), static_cast<qsizetype>(input.size())));
    } catch (const ELabFileError&) {
        return {};
    } catch (const std::exception& e) {
        return std::string("not the readers' own error: ") + e.what();
    }
    if (file.Panels.isEmpty())
        return "a file read without a panel";
    for (const TLabPanel& p : file.Panels) {
        if (!IsDate(p.BirthDate) || !IsDate(p.CollectionDate))
            return "a date that is no JJ/MM/AAAA day: " + p.BirthDate.toStdString() + " " +
                   p.CollectionDate.toStdString();
        if (!p.Sex.isEmpty() && p.Sex != QLatin1String("Masculin") && p.Sex != QStringLiteral("Féminin"))
            return "a sex of another kind: " + p.Sex.toStdString();
        for (const QString& name : {p.Family, p.Given}) {
            if (!QStringView(name).isValidUtf16())
                return "a name with half a surrogate pair: " + name.toStdString();
            for (const QChar c : name)
                if (c.category() == QChar::Other_Control)
                    return "a name with a control character: " + name.toStdString();
        }
        if ((!p.BirthDateRefusal.isEmpty() && !p.BirthDate.isEmpty()) ||
            (!p.CollectionDateRefusal.isEmpty() && !p.CollectionDate.isEmpty()))
            return "a date beside the reason it has none";
        bool any = false, said = false;
        for (const TAnalyteFacts& facts : kAnalytes) {
            const TLabValue& v = p.Value(facts.Analyte);
            said = said || v.Absence != TLabAbsence::NotInFile;
            if (!v.Present)
                continue;
            any = true;
            if (v.Hundredths < kMinHundredths || v.Hundredths > kMaxHundredths)
                return "a value outside 0,09..9,99 g/l: " + std::to_string(v.Hundredths);
            // Every value used came from a final result with a lipid code
            // or, without a code, a lipid label.
            if (v.Status != TLabStatus::Final && v.Status != TLabStatus::Corrected)
                return std::string("a value from a result that is not final: ") + facts.Key;
            const TLoincCode* code = FindLoinc(v.Loinc.toStdString());
            const std::optional<TAnalyte> named = v.Loinc.isEmpty() ? LabAnalyteOfLabel(v.Label)
                                                  : code            ? MeasuredBy(code->Meaning)
                                                                    : std::nullopt;
            if (named != facts.Analyte)
                return std::string("a value of ") + facts.Key + " from code \"" + v.Loinc.toStdString() +
                       "\", label \"" + v.Label.toStdString() + "\"";
        }
        if (!any && !said)
            return "a panel without any value or reason";
    }
    return {};
}

}  // namespace

std::string CheckLabReader(std::string_view id, std::string_view input)
{
    for (const TLabFormat& format : LabFormats())
        if (id == format.Id)
            return Check(input, format);
    return "no laboratory format " + std::string(id);
}

}  // namespace fuzzcheck
