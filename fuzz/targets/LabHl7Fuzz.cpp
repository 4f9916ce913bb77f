// libFuzzer entry: fuzzcheck::CheckHl7Reader on each input.
#include "fuzz/FuzzTarget.h"
#include "fuzz/LabFileCheck.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckHl7Reader)
