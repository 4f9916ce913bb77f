#pragma once
// The properties of the laboratory file readers (see FuzzChecks.h).

#include <string>
#include <string_view>

namespace fuzzcheck {

// Gives the input to the reader of the format `id` (a row of
// app/lab/LabFormats.h: "fhir", "hl7"...). The reader refuses with its own
// error or returns at least one panel whose every value is one it promises:
// present values in 0,09..9,99 g/l, dates empty or a real JJ/MM/AAAA day,
// the sex empty, "Masculin" or "Féminin".
std::string CheckLabReader(std::string_view id, std::string_view input);

}  // namespace fuzzcheck
