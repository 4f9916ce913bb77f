// libFuzzer entry: fuzzcheck::CheckHprimMedecinReader on each input.
#include "fuzz/FuzzTarget.h"
#include "fuzz/LabFileCheck.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckHprimMedecinReader)
