// Runs "Imprimer" of the real main window once, answering "&Oui", with the
// real report template and its real printer side, and says what the user
// was shown: "printed" when no box came up, otherwise "error: " and the
// box's text. With "--submit QUEUE" it hands a one-page PDF straight to
// that queue instead, for queues that the window never names (a missing
// one, or one whose server has gone): "submitted" or "error: " and the
// message. Driven by cups-print.sh against a CUPS server of its own.
// VALORIX_PRINT_SURNAME and VALORIX_PRINT_FIRSTNAME, when set, are typed in
// the name fields first (pictures of long names on paper).
#include <cstdio>
#include <cstring>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "AppTest.h"
#include "MainWindowParts.h"
#include "app/Impression.h"
#include "app/Principal.h"
#include "app/PrintSpooler.h"
#include "app/Program.h"
#include "app/widgets/Image.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

int Submit(const QString& queue)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter pdf(file);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("Valorix"));
    }
    try {
        TPrintSpooler().Submit(queue, file, QStringLiteral("Valorix"), 1);
        std::puts("submitted");
    } catch (const Exception& e) {
        std::printf("error: %s\n", cp1252::ToUtf8(e.Message()).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--submit") == 0)
        return Submit(QString::fromLocal8Bit(argv[2]));
    TRecordingServices services(app);
    services.Answer = mrYes;
    TProgram program(app.Services());
    TForm1& form = program.Form1();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    if (qEnvironmentVariableIsSet("VALORIX_PRINT_SURNAME"))
        EditNOM(&form)->setText(qEnvironmentVariable("VALORIX_PRINT_SURNAME"));
    if (qEnvironmentVariableIsSet("VALORIX_PRINT_FIRSTNAME"))
        EditPRENOM(&form)->setText(qEnvironmentVariable("VALORIX_PRINT_FIRSTNAME"));
    QTest::mouseClick(Image11(&form), Qt::LeftButton, {}, Image11(&form)->rect().center());
    if (services.Questions != QStringList{PrintQuestion()}) {
        std::puts("the print question was not asked");
        return 1;
    }
    if (services.Errors.empty() && services.Messages.empty())
        std::puts("printed");
    for (const auto& [title, text] : services.Errors)
        std::printf("error: %s\n", text.toUtf8().constData());
    for (const auto& [title, text] : services.Messages)
        std::printf("message: %s\n", text.toUtf8().constData());
    return 0;
}
