// vermio-mousectl: inspects the configuration files and talks to the mouse
// from a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/settings.h"
#include "platform/home/home_folders.h"
#include "sim/sim_command_line.h"

namespace vermio {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // no mouse, or a command to it failed
constexpr int kExitUsage = 2;    // bad command line or settings

struct Options {
  std::optional<std::string> home;
  bool verbose = false;
  SimCommandLine sim;
  std::string command;
  std::vector<std::string> arguments;
};

// What every command starts from: the options, the folders and the settings.
struct Context {
  Options options;
  HomeFolders folders;
  Settings settings;
};

int RunMouseCtl(int argc, char** argv);

// Commands that talk to the mouse (device_commands.cpp).
int CommandList(const Context& context);
int CommandStatus(const Context& context);
int CommandRead(const Context& context);
int CommandApply(const Context& context);

}  // namespace vermio
