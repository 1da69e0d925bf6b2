// vermio-mousectl: inspects and edits the mouse's configuration files from a
// terminal.
#pragma once

namespace vermio {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunMouseCtl(int argc, char** argv);

}  // namespace vermio
