#include "app/sheet/SheetName.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include "app/sheet/AnsiText.h"

namespace {

// The longest name a file can have: 255 bytes, as the file system stores it.
constexpr qsizetype kNameMax = 255;

// The longest start of `text` that takes at most `bytes` bytes in a file
// name, ending at a character boundary (never inside a letter and its
// accents, nor inside a character of several bytes).
QString FittingStart(const QString& text, qsizetype bytes)
{
    if (QFile::encodeName(text).size() <= bytes)
        return text;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0, used = 0;
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        used += QFile::encodeName(text.mid(fits, at - fits)).size();
        if (used > bytes)
            break;
        fits = at;
    }
    return text.left(fits);
}

}  // namespace

QString UpperCaseLetters(QString text)
{
    for (QChar& c : text)
        c = c.toUpper();
    return text;
}

QString CanonicalName(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name.normalized(QString::NormalizationForm_C))
        if (c.category() != QChar::Other_Format)
            shown += c;
    return shown;
}

QString SafeFileName(QString name)
{
    for (QChar& c : name) {
        const bool refused =
            c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c);
        if (refused)
            c = u'-';
    }
    return name;
}

QString ProposedFileName(const QString& surname, const QString& firstName, TDateTime today,
                         const FormatSettings& fs, int number, TNameBlank blank)
{
    FormatSettings blanks = fs;
    blanks.DateSeparator = ' ';
    // Long names give way: the date, the number and the extension always
    // stay whole.
    const QString numbered = number > 1 ? QStringLiteral(" (%1)").arg(number) : QString();
    const QString tail =
        SafeFileName(u'_' + FromAnsi(DateToStr(today, blanks)) + numbered + QStringLiteral(".pdf"));
    QString names = surname + u' ' + firstName;
    if (blank == nbBetweenNames)
        names = names.trimmed();
    names = SafeFileName(names);
    return FittingStart(names, kNameMax - QFile::encodeName(tail).size()) + tail;
}
