// libFuzzer entry: fuzzcheck::CheckPdfEscapes on each input.
#include "fuzz/FuzzTarget.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckPdfEscapes)
