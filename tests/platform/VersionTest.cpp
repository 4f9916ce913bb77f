// Every text that names the program's version names the one CMake sets
// (platform/Version.h): the windows' titles and the pages written in code,
// the help pages, the manual pages and the README.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/Version.h"

namespace {

namespace fs = std::filesystem;

// The versions a text names: "VALORIX 3.0", "Valorix 3.0", "Version 3.0".
TEST(Version, EveryTextNamesTheProjectsVersion)
{
    const std::regex named(R"((VALORIX|Valorix|Version) ([0-9]+\.[0-9]+))");
    int found = 0;
    const fs::path root = VALORIX_SOURCE_DIR;
    for (const char* place : {"app", "resources/help", "docs/man", "README.md"}) {
        const fs::path start = root / place;
        auto check = [&](const fs::path& file) {
            const std::string ext = file.extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".html" && ext != ".1" && ext != ".md")
                return;
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), named), end; it != end; ++it) {
                ++found;
                EXPECT_EQ((*it)[2].str(), kVersion) << file.string() << ": " << (*it)[0].str();
            }
        };
        if (fs::is_regular_file(start))
            check(start);
        else
            for (const auto& entry : fs::recursive_directory_iterator(start))
                if (entry.is_regular_file())
                    check(entry.path());
    }
    // The scan itself must see the texts it checks.
    EXPECT_GT(found, 10);
    EXPECT_EQ(std::string(kProgramTitle), std::string("VALORIX ") + kVersion);
}

}  // namespace
