#pragma once
// The window program's own options, answered before anything needs a
// display (a terminal without one, a packaging check, a script asking for
// the version), and the form of its messages on standard error.

#include <QString>

// Exit statuses of the window program besides its window's.
inline constexpr int kWindowNoDisplay = 1;

// What --help and --version print (French, like the program).
QString WindowHelp();
QString WindowVersion();

// When the arguments before "--" hold --help/-h or --version/-V (the first
// of them counts), prints its text on standard output and returns the exit
// status (0, or 1 when the text could not be written); returns -1 when the
// program must go on. Qt's own options are left to Qt.
int AnswerWindowOptions(int argc, char** argv);

// Prints "valorix : <message>" on standard error, as the program's messages
// read there, and routes Qt's warnings through the same form.
void SayOnStandardError(const QString& message);
void RouteQtMessagesToStandardError();
