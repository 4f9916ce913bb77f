#pragma once
// The libFuzzer entry point around one check: a broken property is printed
// and ends the run as a crash, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzChecks.h"

#define VALORIX_FUZZ_TARGET(check)                                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                   \
    {                                                                                                   \
        const std::string problem = check(std::string_view(reinterpret_cast<const char*>(data), size)); \
        if (!problem.empty()) {                                                                         \
            std::fprintf(stderr, "broken property: %s\n", problem.c_str());                             \
            std::abort();                                                                               \
        }                                                                                               \
        return 0;                                                                                       \
    }
