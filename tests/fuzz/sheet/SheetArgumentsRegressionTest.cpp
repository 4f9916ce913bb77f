// The inputs kept for valorix-sheet's fuzz targets (argument parser, CSV reader), replayed.

#include "../Replay.h"
#include "fuzz/CsvReaderCheck.h"
#include "fuzz/SheetArgumentsCheck.h"

namespace {

TEST(FuzzRegressions, SheetArguments)
{
    fuzztest::Replay("sheet_arguments", fuzzcheck::CheckSheetArguments);
}
TEST(FuzzRegressions, CsvReader)
{
    fuzztest::Replay("csv_reader", fuzzcheck::CheckCsvReader);
}

}  // namespace
