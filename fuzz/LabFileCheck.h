#pragma once
// The properties of the laboratory file readers (see FuzzChecks.h).

#include <string>
#include <string_view>

namespace fuzzcheck {

// Gives the input to the reader of the format `id` (a row of
// app/lab/LabFormats.h: "fhir", "hl7"...). The reader refuses with its own
// error or returns at least one panel whose every value is one it promises:
// present values in 0,09..9,99 g/l, each from a final or corrected result
// with a LOINC code of the lipid table or, without a code, a lipid label;
// dates empty or a real JJ/MM/AAAA day, never beside the reason there is
// none; names without control characters or half surrogate pairs; the sex
// empty, "Masculin" or "Féminin"; a panel without any value says why.
std::string CheckLabReader(std::string_view id, std::string_view input);

}  // namespace fuzzcheck
