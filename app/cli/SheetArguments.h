#pragma once
// valorix-sheet's command line: GNU option syntax, the single sheet's
// arguments read into a request, and the message of a refused one.

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/cli/SheetRequest.h"
#include "platform/FormatSettings.h"

class QTextStream;

// An option of the command line that takes a value: its bytes as given (a
// path is the file system's), the same decoded from the locale.
struct TOptionValue {
    explicit TOptionValue(const char* option) : Option(option) {}
    const char* Option;
    QByteArray Bytes;
    QString Text;
    bool Given = false;
};

// When `arguments[i]` names one of `options`, reads its value in any of the
// GNU spellings: the next argument ("--ct 2,15", "-o FILE"), after "=" for a
// long option ("--ct=2,15", "--nom=" for an empty one), or right after a
// short one ("-oFILE"). Moves `i` onto the last argument read and returns
// true; a repeated option or a missing value is refused. Returns false for
// any other argument.
bool ReadOptionValue(const QList<QByteArray>& arguments, qsizetype& i, const QList<TOptionValue*>& options);

// The option an argument spells, without its value: "--ct" for "--ct=2,15",
// "-o" for "-ofiche.pdf"; the argument itself when it is no option.
QString OptionName(const QByteArray& arg);

// "--" ends the options: every argument after it is an operand, even one
// that begins with "-". Neither form of valorix-sheet takes operands, so
// the first one is refused (as an unexpected argument, never as an
// unknown option); nothing after "--" is refused when it is the last.
bool EndsOptions(const QByteArray& arg);
void RefuseOperands(const QList<QByteArray>& arguments, qsizetype end);

// Refuses an argument that the command does not know (an unknown option, or
// a word where none is expected).
[[noreturn]] void RefuseArgument(const QString& arg);

// Reads the arguments as the program got them (without the program name):
// texts are decoded from the locale, the -o path stays as bytes. A refused
// command line throws EConvertError with a French message.
TSheetRequest ParseSheetArguments(const QList<QByteArray>& arguments, const FormatSettings& fs);

// Prints a refused command line's message and the hint to --help on
// `err`; returns kSheetUsage.
int ReportUsageError(QTextStream& err, const QString& message);
