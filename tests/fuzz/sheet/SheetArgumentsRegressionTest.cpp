// The inputs kept for the valorix-sheet argument parser's fuzz target, replayed.

#include "../Replay.h"
#include "fuzz/SheetArgumentsCheck.h"

namespace {

TEST(FuzzRegressions, SheetArguments) { fuzztest::Replay("sheet_arguments", fuzzcheck::CheckSheetArguments); }

}  // namespace
