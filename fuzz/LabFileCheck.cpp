#include "fuzz/LabFileCheck.h"

#include <exception>

#include <QDate>

#include "app/lab/LabFormats.h"
#include "assessment/Units.h"

namespace fuzzcheck {
namespace {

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

std::string CheckLabReader(std::string_view id, std::string_view input)
{
    for (const TLabFormat& format : LabFormats())
        if (id == format.Id)
            return Check(input, format);
    return "no laboratory format " + std::string(id);
}

}  // namespace fuzzcheck
