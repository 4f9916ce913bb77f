// Runs "Imprimer" of the real main window once, answering "&Oui", with the
// real report template and its real printer side, and says what the user
// was shown: "printed" when no box came up, otherwise "error: " and the
// box's text. Driven by cups-print.sh against a CUPS server of its own.
#include <cstdio>

#include "AppTest.h"
#include "MainWindowParts.h"
#include "app/Impression.h"
#include "app/Principal.h"
#include "app/Program.h"
#include "app/widgets/Image.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TRecordingServices services(app);
    services.Answer = mrYes;
    TProgram program(app.Services());
    TForm1& form = program.Form1();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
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
