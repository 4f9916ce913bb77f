#pragma once
// The names of a batch's sheets: the name the main window proposes, for
// the names in Unicode's composed form without format characters and with
// no dot at the start, and for the later rows of one name " (2)", " (3)"...
// before ".pdf".

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

// A set of 64-bit hashes in one open-addressed table, never more than half
// full: 16 to 32 bytes a name, whatever its length. (Two names of one hash
// would take a number they need not; with 64 bits that is out of reach.)
class THashSet {
public:
    // False when `hash` was there already.
    bool Insert(std::uint64_t hash);

private:
    void Grow();

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

// The names given so far, so that two rows never get the same one: the
// second row proposing a name gets " (2)" before ".pdf", the third " (3)"...
// Only hashes are kept: memory stays small for any number of rows.
class TNames {
public:
    // The name for a sheet of `surname` and `firstName` (as typed, surname
    // in capitals) examined on `day`.
    QString Take(const QString& surname, const QString& firstName, TDateTime day, const FormatSettings& fs);

private:
    THashSet used_;
    std::unordered_map<std::uint64_t, int> next_;  // only names given more than once
};
