/*
 * Runs a program's body and turns an exception that escapes it into one line on the given stream
 * and status 1.
 */
#include "base/exception_guard.h"

#include <exception>
#include <new>
#include <string>

#include "base/text.h"

namespace vermio {

namespace {

void Tell(std::string_view program, std::string_view what, std::FILE* to) {
  const std::string line = std::string(program) +
                           ": stopped by an unexpected error: " + PrintableText(what) +
                           ". Run the command again with -v, and report the error if it stays.\n";
  std::fputs(line.c_str(), to);
  // Flushed at once, so the message does not wait in a buffered stream.
  std::fflush(to);
}

}  // namespace

int RunReportingExceptions(std::string_view program, const std::function<int()>& body,
                           std::FILE* to) {
  try {
    // std::bad_alloc derives from std::exception, so its handler has to come first.
    return body();
  } catch (const std::bad_alloc&) {
    Tell(program, "out of memory", to);
  } catch (const std::exception& e) {
    Tell(program, e.what(), to);
  } catch (...) {
    Tell(program, "an exception of an unknown kind", to);
  }
  return 1;
}

}  // namespace vermio
