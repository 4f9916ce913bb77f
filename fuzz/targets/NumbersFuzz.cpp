// libFuzzer entry: fuzzcheck::CheckNumbers on each input.
#include "fuzz/FuzzTarget.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckNumbers)
