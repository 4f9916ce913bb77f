#pragma once
// The property of the valorix-sheet argument parser (see FuzzChecks.h).

#include <string>
#include <string_view>

namespace fuzzcheck {

// The input is the argument list, NUL-separated bytes. The parser refuses
// with its own error or returns a request whose every field keeps its
// promise: values and dates of their exact form, the -o path byte for byte,
// and a proposed file name that a file system takes.
std::string CheckSheetArguments(std::string_view input);

}  // namespace fuzzcheck
