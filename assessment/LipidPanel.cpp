#include "assessment/LipidPanel.h"

#include "assessment/Decimal.h"
#include "platform/Cp1252.h"

std::string MeasuredRangeText()
{
    // Only the literal needs converting from UTF-8 here.
    return GramsText(kMinMeasured, FormatSettings{}) + cp1252::FromUtf8(" à ") +
           GramsText(kMaxMeasured, FormatSettings{});
}

bool NotMeasured(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

PatientIdentity StartIdentity(const std::string& today)
{
    PatientIdentity id;
    id.Surname = "DURAND";
    id.FirstName = "Claire";
    id.BirthDate = "12/09/1974";
    id.ExamDate = today;
    // Left in UTF-8, as identity texts are not Windows-1252.
    id.Sex = "Féminin";
    return id;
}

LipidFieldTexts StartFieldTexts(const FormatSettings& fs)
{
    LipidFieldTexts f;
    f.CT = FormatFloat("0.00", 2.15, fs);
    f.HDL = FormatFloat("0.00", 0.45, fs);
    f.TG = FormatFloat("0.00", 1.25, fs);
    f.APOB = FormatFloat("0.00", 0.95, fs);
    return f;
}
