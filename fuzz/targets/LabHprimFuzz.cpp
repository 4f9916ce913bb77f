// libFuzzer entry: fuzzcheck::CheckHprimReader on each input.
#include "fuzz/FuzzTarget.h"
#include "fuzz/LabFileCheck.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckHprimReader)
