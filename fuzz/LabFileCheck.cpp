#include "fuzz/LabFileCheck.h"

#include <exception>
#include <functional>

#include <QDate>

#include "app/lab/FhirReader.h"
#include "app/lab/Hl7Reader.h"
#include "app/lab/HprimMedecinReader.h"
#include "app/lab/HprimReader.h"
#include "assessment/Units.h"

namespace fuzzcheck {
namespace {

bool IsDate(const QString& text)
{
    return text.isEmpty() || QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid();
}

std::string Check(std::string_view input, const std::function<TLabFile(const QByteArray&)>& read)
{
    TLabFile file;
    try {
        file = read(QByteArray(input.data(), static_cast<qsizetype>(input.size())));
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
        bool any = false;
        for (const TLabValue& v : p.Values) {
            if (!v.Present)
                continue;
            any = true;
            if (v.Hundredths < kMinHundredths || v.Hundredths > kMaxHundredths)
                return "a value outside 0,09..9,99 g/l: " + std::to_string(v.Hundredths);
        }
        if (!any)
            return "a panel without any value";
    }
    return {};
}

}  // namespace

std::string CheckFhirReader(std::string_view input)
{
    return Check(input, ReadFhir);
}
std::string CheckHl7Reader(std::string_view input)
{
    return Check(input, ReadHl7);
}
std::string CheckHprimReader(std::string_view input)
{
    return Check(input, [](const QByteArray& bytes) { return ReadHprim(bytes); });
}
std::string CheckHprimMedecinReader(std::string_view input)
{
    return Check(input, [](const QByteArray& bytes) { return ReadHprimMedecin(bytes); });
}

}  // namespace fuzzcheck
