// libFuzzer entry: fuzzcheck::CheckCsvReader on each input.
#include "fuzz/CsvReaderCheck.h"
#include "fuzz/FuzzTarget.h"

VALORIX_FUZZ_TARGET(fuzzcheck::CheckCsvReader)
