// valorix-sheet --fhir: the results of the sheet as a FHIR R4 Bundle
// (SheetFhirBundle, declared in SheetCommand.h).
#include <QDateTime>
#include <QFile>

#include "app/cli/SheetCommand.h"
#include "app/lab/FhirWriter.h"
#include "app/sheet/AnsiText.h"
#include "assessment/PanelResult.h"
#include "platform/Exception.h"

QByteArray SheetFhirBundle(const TSheetRequest& request, const FormatSettings& fs)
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
    return FhirResultBundle(subject, EvaluatePanel(*values), QDateTime::currentDateTime());
}
