#include "app/cli/SheetFhir.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "app/lab/FhirWriter.h"
#include "app/sheet/AnsiText.h"
#include "assessment/PanelResult.h"
#include "platform/Exception.h"

namespace {

QDateTime Instant(const TWritingTime& at)
{
    const DateTimeParts& p = at.Parts;
    return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second),
                     QTimeZone(static_cast<int>(at.OffsetSeconds)));
}

}  // namespace

QByteArray SheetFhirBundle(const TSheetRequest& request, const FormatSettings& fs, const TWritingTime& at)
{
    const std::optional<TLipidValues> values = LipidValuesOf(request.Texts, fs);
    if (!values)
        throw EConvertError(ToAnsi(QStringLiteral("--fhir : les valeurs mesurées ne sont pas des nombres.")));
    TFhirSubject subject;
    subject.Family = request.Surname;
    subject.Given = request.FirstName;
    // The identity's texts are UTF-8 (assessment/LipidPanel.h).
    subject.BirthDate = QString::fromStdString(request.Identity.BirthDate);
    subject.Sex = QString::fromStdString(request.Identity.Sex);
    subject.ExamDate = QString::fromStdString(request.Identity.ExamDate);
    subject.Identifiers = request.Identifiers;
    // Without a laboratory or batch file, the Bundle's own file.
    subject.Source = request.Source.isEmpty() ? QFile::decodeName(request.Fhir) : request.Source;
    return FhirResultBundle(subject, EvaluatePanel(*values, request.Identity.Risk), Instant(at));
}

bool FhirBundleWritingTime(std::string_view bundle, TWritingTime& at)
{
    const QJsonObject object =
        QJsonDocument::fromJson(QByteArray::fromRawData(bundle.data(), static_cast<qsizetype>(bundle.size())))
            .object();
    if (object.value(QStringLiteral("resourceType")) != QStringLiteral("Bundle"))
        return false;
    const QDateTime instant =
        QDateTime::fromString(object.value(QStringLiteral("timestamp")).toString(), Qt::ISODate);
    if (!instant.isValid())
        return false;
    const QDate day = instant.date();
    const QTime time = instant.time();
    at.Parts = {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()};
    at.OffsetSeconds = instant.offsetFromUtc();
    return true;
}
