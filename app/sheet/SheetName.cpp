#include "app/sheet/SheetName.h"

#include "app/sheet/AnsiText.h"

QString UpperCaseLetters(QString text)
{
    for (QChar& c : text)
        c = c.toUpper();
    return text;
}

QString SafeFileName(QString name)
{
    for (QChar& c : name) {
        const bool refused = c.category() == QChar::Other_Control ||
                             QStringLiteral("\\/:*?\"<>|").contains(c);
        if (refused)
            c = u'-';
    }
    return name;
}

QString ProposedFileName(const QString& surname, const QString& firstName, TDateTime today,
                         const FormatSettings& fs)
{
    FormatSettings blanks = fs;
    blanks.DateSeparator = ' ';
    return SafeFileName(surname + u' ' + firstName + u'_' + FromAnsi(DateToStr(today, blanks)) +
                        QStringLiteral(".pdf"));
}
