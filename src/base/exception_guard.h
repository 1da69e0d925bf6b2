// The last line of defence of a program's main: an exception that nothing
// caught becomes a message and exit status 1, not an abort with a core dump.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace vermio {

// Runs body and returns what it returns. An exception that escapes it is
// told on to ("PROGRAM: stopped by an unexpected error: WHAT ..."), and the
// result is 1.
[[nodiscard]] int RunReportingExceptions(std::string_view program, const std::function<int()>& body,
                                         std::FILE* to = stderr);

}  // namespace vermio
