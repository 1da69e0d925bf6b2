// The entry of vermio-mousectl. Every failure the tool knows of is told by the
// command that meets it; anything else that escapes becomes a message and exit
// status 1 here.
#include "base/exception_guard.h"
#include "cli/mousectl.h"

int main(int argc, char** argv) {
  return vermio::RunReportingExceptions("vermio-mousectl",
                                        [&] { return vermio::RunMouseCtl(argc, argv); });
}
