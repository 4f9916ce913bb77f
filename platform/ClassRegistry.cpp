/*
 * Keeps named factories in one list behind one mutex and finds them by linear search. Both are
 * function-local statics, built on first use, so static initialisers elsewhere can register in any
 * order. Lookup takes no lock itself; the public functions hold it around the call. Entries are
 * not removed or replaced, which keeps a reference from Find valid after the lock is released.
 */
#include "platform/ClassRegistry.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/Cp1252.h"

EClassNotFound EClassNotFound::ForName(std::string_view name)
{
    return EClassNotFound(FormatMessage(cp1252::FromUtf8("Classe %s non trouvée"), std::string(name)));
}

namespace ClassRegistry {
namespace {

struct Entry {
    std::string name;
    TPersistentFactory factory;
};

// A deque: Find hands out references to factories, which must stay where
// they are when later names are added.
std::deque<Entry>& Entries()
{
    static std::deque<Entry> entries;
    return entries;
}

// Registration may come from several static initialisers or test threads.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Passing both ends makes different lengths unequal, so a prefix does not match. Only A to Z
    // are folded; other bytes must be identical.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

const Entry* Lookup(std::string_view name)
{
    for (const Entry& e : Entries())
        if (SameName(e.name, name))
            return &e;
    return nullptr;
}

}  // namespace

void Register(const std::string& name, TPersistentFactory factory)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (!Lookup(name))
        Entries().push_back({name, std::move(factory)});
}

const TPersistentFactory& Find(std::string_view name)
{
    std::lock_guard<std::mutex> guard(Lock());
    if (const Entry* e = Lookup(name))
        return e->factory;
    throw EClassNotFound::ForName(name);
}

std::unique_ptr<TPersistent> Create(std::string_view name)
{
    // Find has released the lock before the factory runs, so a factory may itself use the registry
    // without locking the mutex twice.
    return Find(name)();
}

bool IsRegistered(std::string_view name)
{
    std::lock_guard<std::mutex> guard(Lock());
    return Lookup(name) != nullptr;
}

std::vector<std::string> Names()
{
    std::lock_guard<std::mutex> guard(Lock());
    std::vector<std::string> names;
    for (const Entry& e : Entries())
        names.push_back(e.name);
    return names;
}

}  // namespace ClassRegistry
