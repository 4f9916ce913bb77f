// libFuzzer entry: fuzzcheck::CheckSheetArguments on each input.
#include "fuzz/FuzzTarget.h"
#include "fuzz/SheetArgumentsCheck.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckSheetArguments)
