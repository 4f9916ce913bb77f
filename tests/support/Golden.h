#pragma once
// Expected files: an output compared byte for byte with a file kept in the
// tree (tests/*/data). With VALORIX_UPDATE_GOLDEN set, the file is written
// anew from the output instead, for a change that is meant; look at
// `git diff` before committing it (DEVELOPING.md, Tests).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testsupport {

// `relative` under the source tree.
inline std::filesystem::path SourceFile(const std::string& relative)
{
#ifdef VALORIX_SOURCE_DIR
    return std::filesystem::path(VALORIX_SOURCE_DIR) / relative;
#else
    return relative;
#endif
}

// Empty when the expected file `relative` holds `actual` (or was just
// written from it); else which file, which line and how they differ.
inline std::string GoldenDifference(const std::string& relative, std::string_view actual)
{
    const std::filesystem::path file = SourceFile(relative);
    if (std::getenv("VALORIX_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
        if (!out)
            return "cannot write " + file.string();
        std::fprintf(stderr, "expected file written: %s\n", relative.c_str());
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return relative + " is missing: VALORIX_UPDATE_GOLDEN=1 writes it";
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (expected == actual)
        return {};
    // The first line that differs, in both.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const std::size_t begin = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = begin == std::string::npos || at == 0 ? 0 : begin + 1;
    const auto lineOf = [start](std::string_view text) {
        const std::size_t end = text.find('\n', start);
        return std::string(
            text.substr(std::min(start, text.size()), end == std::string_view::npos ? end : end - start));
    };
    std::size_t line = 1;
    for (std::size_t i = 0; i < start; ++i)
        line += expected[i] == '\n';
    return relative + " line " + std::to_string(line) + ": expected \"" + lineOf(expected) + "\", got \"" +
           lineOf(actual) + "\" (VALORIX_UPDATE_GOLDEN=1 writes the file anew from the output)";
}

}  // namespace testsupport
