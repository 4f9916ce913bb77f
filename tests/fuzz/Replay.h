#pragma once
// Replays the inputs kept in fuzz/ through the check of a fuzz target.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tests/support/TestSupport.h"

namespace fuzztest {

// Runs `check` on every file of fuzz/corpus/<name> and fuzz/regressions/<name>:
// the seeds and every input that once broke a property.
inline void Replay(const std::string& name, const std::function<std::string(std::string_view)>& check)
{
    namespace fs = std::filesystem;
    int inputs = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path folder = fs::path(VALORIX_SOURCE_DIR) / "fuzz" / kind / name;
        if (!fs::is_directory(folder))
            continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            ++inputs;
            EXPECT_EQ(check(testsupport::ReadFile(entry.path())), "") << entry.path();
        }
    }
    EXPECT_GT(inputs, 0) << "no input kept for " << name;
}

}  // namespace fuzztest
