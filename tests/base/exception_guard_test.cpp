// The guard around the tool's main: every kind of escaping exception becomes
// one line naming it and exit status 1; a normal end passes its status on.
#include "base/exception_guard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vermio {
namespace {

struct Ended {
  int status;
  std::string told;
};

// Runs the body under the guard with a temporary file in place of the error stream, then reads
// back what was written.
Ended Guard(const std::function<int()>& body) {
  std::FILE* to = std::tmpfile();
  const int status = RunReportingExceptions("tool", body, to);
  // The stream stands behind the text just written, and C requires repositioning between writing
  // and reading.
  std::rewind(to);
  std::string told;
  // An int can hold EOF apart from every byte value; a char could confuse it with the byte 0xFF.
  for (int c; (c = std::fgetc(to)) != EOF;) {
    told += static_cast<char>(c);
  }
  std::fclose(to);
  return {status, told};
}

TEST(ExceptionGuardTest, AnEscapingExceptionBecomesAMessageAndStatusOne) {
  // Begins with the full stop that closes the error's own text, so it is appended without a space.
  const std::string advice = ". Run the command again with -v, and report the error if it stays.\n";
  struct Case {
    const char* what;
    std::function<int()> body;
    std::string told;
  };
  const Case cases[] = {
      {"runtime error", []() -> int { throw std::runtime_error("disk on fire"); },
       "tool: stopped by an unexpected error: disk on fire" + advice},
      {"system error",
       []() -> int { throw std::system_error(std::make_error_code(std::errc::is_a_directory)); },
       "tool: stopped by an unexpected error: Is a directory" + advice},
      {"no memory", []() -> int { throw std::bad_alloc(); },
       "tool: stopped by an unexpected error: out of memory" + advice},
      {"not an exception", []() -> int { throw 42; },
       "tool: stopped by an unexpected error: an exception of an unknown kind" + advice},
      {"a message that would drive the terminal",
       []() -> int { throw std::runtime_error("bad\x1b[2Jname"); },
       "tool: stopped by an unexpected error: bad\\u001B[2Jname" + advice},
  };
  for (const Case& c : cases) {
    const Ended ended = Guard(c.body);
    EXPECT_EQ(ended.status, 1) << c.what;
    EXPECT_EQ(ended.told, c.told) << c.what;
  }
  // Neither status is 1, so a passed-on status cannot be mistaken for the guard's own.
  for (const int status : {0, 2}) {
    const Ended ended = Guard([status] { return status; });
    EXPECT_EQ(ended.status, status);
    EXPECT_EQ(ended.told, "");
  }
}

}  // namespace
}  // namespace vermio
