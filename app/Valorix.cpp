// Program entry. The windows are still being built; until then the program
// says so instead of failing silently.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("VALORIX 3.0");
    QMessageBox::information(nullptr, "VALORIX 3.0",
                             QString::fromUtf8("La fenêtre principale de Valorix n'est pas encore disponible."));
    return 0;
}
