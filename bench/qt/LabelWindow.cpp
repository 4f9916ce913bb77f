// A second baseline of the program's start: a window holding one line of
// text and nothing else. Beside the empty window it shows what Qt's text
// set-up costs on its own (fontconfig's configuration, Qt's font list, one
// font engine), which every window showing text pays before its first frame.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("VALORIX 3.0"));
    window.show();
    return app.exec();
}
