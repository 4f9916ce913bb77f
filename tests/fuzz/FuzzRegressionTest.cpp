// The inputs kept in fuzz/: the seeds and every input that once broke a
// property, replayed through the checks of the fuzz targets.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "fuzz/FuzzChecks.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs `check` on every file of fuzz/corpus/<name> and fuzz/regressions/<name>.
void Replay(const std::string& name, const std::function<std::string(std::string_view)>& check)
{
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

TEST(FuzzRegressions, Cp1252) { Replay("cp1252", fuzzcheck::CheckCp1252); }
TEST(FuzzRegressions, PdfEscapes) { Replay("pdf_escapes", fuzzcheck::CheckPdfEscapes); }
TEST(FuzzRegressions, Numbers) { Replay("numbers", fuzzcheck::CheckNumbers); }
TEST(FuzzRegressions, Jpeg) { Replay("jpeg", fuzzcheck::CheckJpeg); }

}  // namespace
