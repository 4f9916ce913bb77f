#include "app/BirthDate.h"

namespace {

struct TDateParts {
    QString Day, Month, Year;
    bool Empty() const { return Day.isEmpty() && Month.isEmpty() && Year.isEmpty(); }
    // The mask takes one or two digits of day and month, four of year.
    bool Complete() const { return !Day.isEmpty() && !Month.isEmpty() && Year.size() == 4; }
    QDate Date() const { return QDate(Year.toInt(), Month.toInt(), Day.toInt()); }
};

TDateParts PartsOf(const QString& text)
{
    // "05/ 3/1960" gives "05", "3" and "1960"; the separators at places 2 and 5 are skipped.
    return {text.mid(0, 2).trimmed(), text.mid(3, 2).trimmed(), text.mid(6, 4).trimmed()};
}

// No patient alive was born before.
constexpr int kFirstBirthYear = 1900;

}  // namespace

QDate DateOfField(const QString& text)
{
    const TDateParts parts = PartsOf(text);
    return parts.Complete() ? parts.Date() : QDate();
}

QString BirthDateProblem(const QString& birth, const QString& exam, bool typing)
{
    const TDateParts born = PartsOf(birth);
    if (born.Empty())
        return QString();
    if (!born.Complete())
        return typing ? QString() : QStringLiteral("La date de naissance est incomplète.");
    const QDate date = born.Date();
    if (!date.isValid())
        return QStringLiteral("La date de naissance %1 n'existe pas.").arg(birth.trimmed());
    if (date.year() < kFirstBirthYear)
        return QStringLiteral("La date de naissance %1 est antérieure à %2.")
            .arg(birth.trimmed(), QString::number(kFirstBirthYear));
    const QDate examined = DateOfField(exam);
    if (examined.isValid() && date > examined)
        return QStringLiteral("La date de naissance %1 est postérieure à la date de l'examen %2.")
            .arg(birth.trimmed(), exam.trimmed());
    return QString();
}
