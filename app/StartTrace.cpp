/*
 * Writes timed start steps to standard error when the environment asks for it.
 */
#include "app/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

void StartTrace(const char* step)
{
    // Looked up once, at the first call.
    static const bool enabled = std::getenv("VALORIX_START_TRACE") != nullptr;
    if (!enabled)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "valorix start: %.3f %s\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6, step);
}
