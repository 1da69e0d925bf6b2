// vermio-mousectl: reads and changes the configuration and talks to the mouse
// from a terminal or a script. While the tray program runs, every change and
// every request that talks to the mouse goes to the program over D-Bus, so
// that the mouse has one owner; otherwise the tool works on the files and the
// mouse itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/settings.h"
#include "platform/bus/program_client.h"
#include "platform/home/folder_lock.h"
#include "platform/home/home_folders.h"
#include "sim/sim_command_line.h"

namespace vermio {

class ToolNotices;

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // no mouse, a command to it failed, or a file not written
constexpr int kExitUsage = 2;    // bad command line, key, value, JSON file or settings

struct Options {
  std::optional<std::string> home;
  bool verbose = false;
  bool json = false;
  SimCommandLine sim;
  std::string command;
  std::vector<std::string> arguments;
};

// What every command starts from: the options, the folders and the settings.
struct Context {
  Options options;
  HomeFolders folders;
  Settings settings;
  // Held for the whole command while the tool works on the files itself.
  std::shared_ptr<FolderLock> changeLock;
  // The running program that owns the files, when one does and it could be
  // reached.
  std::shared_ptr<ProgramClient> program;
  // What the tool's own sessions told of the files, on stderr.
  std::shared_ptr<ToolNotices> notices;
};

int RunMouseCtl(int argc, char** argv);

// The running program that owns the files and the mouse, when one does;
// null when the tool works on them itself.
ProgramClient* RunningProgram(const Context& context);

// Prints a message after "vermio-mousectl: " on stderr and returns code.
int Complain(int code, const std::string& message);

// The exit status of what the running program answered: a refusal is a
// usage error (2), any other failure 1; both print the program's message.
int ExitOfOutcome(const BusOutcome& outcome);

// Profile numbers as the command line gives them, "1".."5"; nothing (after
// saying why) for anything else.
std::optional<int> ProfileArgument(const std::string& text);

// Commands on the files (profile_commands.cpp).
int CommandProfiles(const Context& context);
int CommandMacros(const Context& context);
int CommandFunctions(const Context& context);
int CommandGet(const Context& context);
int CommandSet(const Context& context);

// Commands that talk to the mouse (device_commands.cpp).
int CommandList(const Context& context);
int CommandStatus(const Context& context);
int CommandRead(const Context& context);
int CommandApply(const Context& context);
int CommandActivate(const Context& context);
// set without the program. A change of the active profile connects as on
// plugging in, then changes the profile and writes it to the mouse, saving
// the files; a change of another profile saves its file. A mouse that is not
// there is no failure: the change is saved, and the mouse receives it when it
// is next connected, but for the report rate and DPI stage, which the mouse
// keeps as it runs them (it reports them then, and they win).
int SetOnOwn(const Context& context, int profile, const KeyValues& values);

}  // namespace vermio
