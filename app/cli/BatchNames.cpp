#include "app/cli/BatchNames.h"

#include <algorithm>

#include "app/sheet/SheetName.h"

namespace {

std::uint64_t NameHash(const QString& name)
{
    // FNV-1a over the UTF-16 units: eight bytes a name, whatever its length.
    std::uint64_t h = 14695981039346656037ull;
    for (const QChar c : name)
        h = (h ^ c.unicode()) * 1099511628211ull;
    return h;
}

// The name of a batch's sheet: the proposal for the names in their
// canonical form, without dots at the start (a surname "." or ".." would
// make a hidden file).
QString BatchName(const QString& surname, const QString& firstName, TDateTime day, const FormatSettings& fs,
                  int number)
{
    QString name = ProposedFileName(CanonicalName(surname), CanonicalName(firstName), day, fs, number);
    for (qsizetype i = 0; i < name.size() && name[i] == u'.'; ++i)
        name[i] = u'-';
    return name;
}

}  // namespace

bool THashSet::Insert(std::uint64_t hash)
{
    hash = hash ? hash : 1;  // 0 marks a free slot
    if (2 * (count_ + 1) > slots_.size())
        Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots_[i] == hash)
            return false;
        if (slots_[i] == 0) {
            slots_[i] = hash;
            ++count_;
            return true;
        }
    }
}

void THashSet::Grow()
{
    std::vector<std::uint64_t> old(std::max<std::size_t>(1024, slots_.size() * 2), 0);
    old.swap(slots_);
    count_ = 0;
    for (const std::uint64_t hash : old)
        if (hash)
            Insert(hash);
}

QString TNames::Take(const QString& surname, const QString& firstName, TDateTime day,
                     const FormatSettings& fs)
{
    QString proposed = BatchName(surname, firstName, day, fs, 1);
    const std::uint64_t base = NameHash(proposed);
    if (used_.Insert(base))
        return proposed;
    int& next = next_.try_emplace(base, 2).first->second;
    for (;; ++next) {
        QString candidate = BatchName(surname, firstName, day, fs, next);
        if (used_.Insert(NameHash(candidate))) {
            ++next;
            return candidate;
        }
    }
}
