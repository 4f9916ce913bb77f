#pragma once
// A trace of the program's start, for measuring where the time to the first
// frame goes: with VALORIX_START_TRACE set, each step writes its name and the
// monotonic clock in milliseconds to standard error (the clock of an outside
// watcher such as bench/tools/mapwatch, so both can be put side by side).
// Without the variable a step costs one test of a flag.

void StartTrace(const char* step);
