// Baseline of valorix-sheet: a bare Qt Gui application that starts and ends.
#include <QGuiApplication>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return 0;
}
