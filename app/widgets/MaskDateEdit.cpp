/*
 * Builds a date mask around the given separator and reads the field back with spaces in the
 * unfilled places.
 */
#include "app/widgets/MaskDateEdit.h"

#include <string>

#include "app/sheet/AnsiText.h"

namespace {

constexpr QChar kBlank = u'_';

}  // namespace

QString TMaskDateEdit::DateMask(char dateSeparator)
{
    QString sep = FromAnsi(std::string(1, dateSeparator));
    // Characters that mean something in a Qt mask are escaped.
    if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};").contains(sep))
        sep.prepend(u'\\');
    // A '#' separator, escaped above, gives 99\#99\#0000;_ as the mask.
    return QStringLiteral("99") + sep + QStringLiteral("99") + sep + QStringLiteral("0000;") + kBlank;
}

TMaskDateEdit::TMaskDateEdit(char dateSeparator, QWidget* parent) : TFlatEdit(parent)
{
    setInputMask(DateMask(dateSeparator));
}

QString TMaskDateEdit::MaskText() const
{
    // Unlike text(), displayText() keeps the mask's blanks, so each part stays in its column.
    QString text = displayText();
    text.replace(kBlank, u' ');
    return text;
}
