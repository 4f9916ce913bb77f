/*
 * Folds the text to a lower-case word without accents and looks it up in two lists of exact
 * spellings, which must therefore be written in that folded form.
 */
#include "app/sheet/SexName.h"

namespace {

// Lower case without accents: "FÉMININ" and "feminin" read alike.
QString Folded(const QString& text)
{
    QString folded;
    // Form D splits É into E and a combining accent, which the category test drops.
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    return folded.toCaseFolded();
}

}  // namespace

QString SexCaption(const QString& text)
{
    const QString word = Folded(text);
    for (const char* male : {"m", "h", "masculin", "homme"})
        if (word == QLatin1String(male))
            return QStringLiteral("Masculin");
    for (const char* female : {"f", "feminin", "femme"})
        if (word == QLatin1String(female))
            return QStringLiteral("Féminin");
    return QString();
}
