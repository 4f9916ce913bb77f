// libFuzzer entry: fuzzcheck::CheckLabReader on each input, for the format
// VALORIX_LAB_FORMAT names (one target per format, fuzz/CMakeLists.txt).
#include "fuzz/FuzzTarget.h"
#include "fuzz/LabFileCheck.h"

namespace {
std::string CheckFormat(std::string_view input)
{
    return fuzzcheck::CheckLabReader(VALORIX_LAB_FORMAT, input);
}
}  // namespace

VALORIX_FUZZ_TARGET(CheckFormat)
