#pragma once
// The properties of the batch's CSV reader (see FuzzChecks.h).

#include <string>
#include <string_view>

namespace fuzzcheck {

// The input's first byte picks a chunk size, the rest is read as CSV.
// Read in chunks of that size, of one byte and all at once, the records are
// the same; no record keeps more than the reader's limit, a record over it
// keeps no fields, lines and offsets only grow; and the fields read, written
// back in quotes, read back the same.
std::string CheckCsvReader(std::string_view input);

}  // namespace fuzzcheck
