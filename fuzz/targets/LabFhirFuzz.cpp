// libFuzzer entry: fuzzcheck::CheckFhirReader on each input.
#include "fuzz/FuzzTarget.h"
#include "fuzz/LabFileCheck.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckFhirReader)
