// libFuzzer entry: fuzzcheck::CheckJpeg on each input.
#include "fuzz/FuzzTarget.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckJpeg)
