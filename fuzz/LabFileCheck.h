#pragma once
// The properties of the laboratory file readers (see FuzzChecks.h).

#include <string>
#include <string_view>

namespace fuzzcheck {

// Each check gives the input to one reader. The reader refuses with its own
// error or returns at least one panel whose every value is one it promises:
// present values in 0,09..9,99 g/l, dates empty or a real JJ/MM/AAAA day,
// the sex empty, "Masculin" or "Féminin".
std::string CheckFhirReader(std::string_view input);
std::string CheckHl7Reader(std::string_view input);
std::string CheckHprimReader(std::string_view input);
std::string CheckHprimMedecinReader(std::string_view input);

}  // namespace fuzzcheck
