#include "app/cli/SheetCommand.h"

#include <QFile>
#include <QIODevice>
#include <QTextStream>

#include "app/cli/SheetFhir.h"
#include "app/cli/SheetWriter.h"
#include "app/cli/ValueOptions.h"
#include "app/sheet/FailureText.h"
#include "app/sheet/SheetName.h"

int RunSheetRequest(const TSheetRequest& request, QIODevice& out, QTextStream& err, const FormatSettings& fs)
{
    try {
        const QByteArray path = request.Output.isEmpty()
                                    ? QFile::encodeName(ProposedFileName(request.Surname, request.FirstName,
                                                                         ExamDay(request), fs))
                                    : request.Output;
        const TPanelResult result = WriteSheet(request, path, fs);
        // Success is the file written and its path printed: a caller that
        // never sees the path has lost the sheet.
        QByteArray printed = path + '\n';
        if (!request.Fhir.isEmpty()) {
            SaveSheet(request.Fhir, SheetFhirBundle(request, fs).toStdString());
            printed += request.Fhir + '\n';
        }
        if (request.Results)
            for (const QString& line : ResultLineTexts(result, fs))
                printed += line.toUtf8() + '\n';
        if (out.write(printed) != printed.size()) {
            err << "valorix-sheet : "
                << QStringLiteral("la fiche %1 est écrite, mais son chemin n'a pas pu être affiché : %2.")
                       .arg(QFile::decodeName(path), out.errorString())
                << "\n";
            err.flush();
            return kSheetWriteFailed;
        }
        return kSheetOk;
    } catch (...) {
        err << "valorix-sheet : " << FailureText(std::current_exception(), QStringLiteral("erreur interne."))
            << "\n";
    }
    err.flush();
    return kSheetWriteFailed;
}
