// libFuzzer entry: fuzzcheck::CheckCp1252 on each input.
#include "fuzz/FuzzTarget.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckCp1252)
