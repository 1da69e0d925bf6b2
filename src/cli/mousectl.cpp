/*
 * Turns a command line into one call of a command function and an exit status. RunMouseCtl parses
 * the options, looks the command up in kCommands and hands it to RunCommand, which builds a
 * Context from the settings, settles who works on the files and only then calls the function. The
 * Context carries the result of those steps: with program set the work can go over D-Bus, with
 * program null the command has to manage without it. A step that fails prints its own message, so
 * its caller only has to choose or pass on the exit code.
 */
#include "cli/mousectl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "cli/own_session.h"
#include "model/profile_files.h"
#include "model/profile_keys.h"
#include "platform/home/home_folders.h"

namespace vermio {

namespace {

// PrintUsage adds kSimOptionsHelp straight after this text, so the options have to stay its last
// section. The command list is plain text: a change to kCommands has to be repeated here by hand.
constexpr const char* kUsage =
    "Usage: vermio-mousectl [OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  profiles          print the five profiles: name, linked application, button functions\n"
    "  macros            print the stored macros with their event counts\n"
    "  functions         list the functions a button can be given by name\n"
    "  get [PROFILE] [KEY...]\n"
    "                    print settings of profile PROFILE (1..5; the active profile when left\n"
    "                    out) as KEY=VALUE lines: all of them, or the keys named\n"
    "  set PROFILE KEY=VALUE... | set PROFILE --from-json FILE\n"
    "                    change settings of a profile and save it; the mouse receives the change\n"
    "                    at once when the profile is the active one. --from-json reads a file\n"
    "                    written by get --json (\"-\" reads standard input)\n"
    "  activate N        make profile N (1..5) the active profile and write it to the mouse\n"
    "  list [--verbose]  list the mouse configuration interfaces present; --verbose lists every\n"
    "                    hidraw node of the mouse with its collections and report ids, whether\n"
    "                    it opens (and why not), who holds it, and which one is claimed\n"
    "  status            connect without writing; print report rate, DPI stage and DPI table\n"
    "  read [--raw FILE] connect without writing, read the mouse's memory and summarise it;\n"
    "                    --raw writes the 4156-byte memory image to FILE\n"
    "  apply N [--force] connect as on plugging in, then write profile N (1..5) to the mouse\n"
    "                    and make it the active profile; --force rewrites every block\n"
    "\n"
    "While vermio-mouse runs for the same files, it owns the mouse: get, set, activate, apply,\n"
    "list, status and read then ask it over D-Bus.\n"
    "\n"
    "Options:\n"
    "  --home DIR              keep config.ini and config/ in DIR, and config-set.ini when DIR has "
    "skins/\n"
    "  --json                  print JSON instead of text (profiles, macros, functions, get,\n"
    "                          list, status, read)\n"
    "  -v                      print debug messages on stderr\n"
    "  --help                  print this help\n"
    "  --version               print the version\n";

// Stands apart from kUsage because the key list is printed between the two. The numbers repeat
// kExitOk, kExitFailure and kExitUsage and have to change with them.
constexpr const char* kExitStatus =
    "\n"
    "Exit status: 0 success; 1 the mouse is absent, a command to it or a write failed;\n"
    "2 a usage error, an unknown key, a bad value or JSON file, or a settings value that\n"
    "is not a number.\n";

// "dpi.2.enabled" -> "dpi.N.enabled" with its number 2.
std::string NumberedPattern(const std::string& name, int& number) {
  // Stays -1 when no part is a number; with several numeric parts the last one is reported.
  number = -1;
  std::string pattern;
  std::size_t start = 0;
  // The <= keeps an empty last part, so "a." comes back with its dot. For "dpi.2.enabled" (13
  // characters) start goes 0, 4, 6 and then 14, which ends the loop.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('.', start), name.size());
    const std::string part = name.substr(start, end - start);
    // Only a part made of digits throughout is a number; one such as "x2" stays in the pattern as
    // it is.
    const bool digits = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    pattern += (start > 0 ? "." : "") + (digits ? std::string("N") : part);
    if (digits) {
      number = std::stoi(part);
    }
    start = end + 1;
  }
  return pattern;
}

// The keys of get and set, numbered keys folded into one line each.
void PrintKeys(std::FILE* to) {
  // One printed line: first and last are the numbers of the first and the latest key folded into
  // it, both -1 for a key without a number. The values text comes from the first key alone.
  struct Line {
    std::string pattern;
    int first = -1;
    int last = -1;
    std::string values;
  };
  std::vector<Line> lines;
  for (const ProfileKey& key : ProfileKeys()) {
    int number = 0;
    const std::string pattern = NumberedPattern(key.name, number);
    bool seen = false;
    for (Line& line : lines) {
      if (line.pattern == pattern) {
        // Takes the latest number without comparing, so the range is right only while ProfileKeys
        // lists numbered keys in rising order: 1, 2, 3 give "N = 1..3".
        line.last = number;
        seen = true;
      }
    }
    if (!seen) {
      lines.push_back({pattern, number, number, key.values});
    }
  }
  std::fputs("\nKeys of get and set:\n", to);
  for (const Line& line : lines) {
    const std::string range =
        line.first < 0 ? std::string() : Format(" (N = %d..%d)", line.first, line.last);
    std::fprintf(to, "  %-26s %s\n", (line.pattern + range).c_str(), line.values.c_str());
  }
}

// The key list is built from ProfileKeys at each call, so a new key shows up in the help without a
// change to the text.
void PrintUsage(std::FILE* to) {
  std::fputs(kUsage, to);
  std::fputs(kSimOptionsHelp, to);
  PrintKeys(to);
  std::fputs(kExitStatus, to);
}

// Options before the command, and --json anywhere.
enum class Parse { Continue, Done, Failed };

// Handles one argument met before the command. i is a reference because --home in two words also
// uses up the next argument, and the loop in ParseOptions has to go on after it. The order of the
// tests matters: ParseSimOption gets its look before anything else with a leading dash is refused
// as unknown.
Parse ParseOption(std::string_view arg, int& i, int argc, char** argv, Options& options) {
  std::string error;
  if (arg == "--help" || arg == "-h") {
    PrintUsage(stdout);
    return Parse::Done;
  }
  if (arg == "--version") {
    std::printf("vermio-mousectl %s\n", VERMIO_VERSION);
    return Parse::Done;
  }
  if (arg == "-v" || arg == "--verbose") {
    options.verbose = true;
  } else if (arg == "--home") {
    if (i + 1 >= argc) {
      std::fputs("vermio-mousectl: --home needs a folder\n", stderr);
      return Parse::Failed;
    }
    options.home = argv[++i];
  } else if (arg.rfind("--home=", 0) == 0) {
    // "--home=" is 7 characters long, so "--home=/tmp/m" leaves "/tmp/m".
    options.home = std::string(arg.substr(7));
  } else if (const SimOptionParse sim = ParseSimOption(arg, options.sim, error);
             sim != SimOptionParse::NotMine) {
    if (sim == SimOptionParse::Invalid) {
      std::fprintf(stderr, "vermio-mousectl: %s\n", error.c_str());
      return Parse::Failed;
    }
  } else if (!arg.empty() && arg.front() == '-') {
    std::fprintf(stderr, "vermio-mousectl: unknown option %s\n", argv[i]);
    return Parse::Failed;
  } else {
    options.command = arg;
  }
  return Parse::Continue;
}

// Parses the command line; returns nothing after printing a usage error.
std::optional<Options> ParseOptions(int argc, char** argv, bool& done) {
  Options options;
  done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Tested before the command is looked at, so that --json does not end up among the arguments:
    // "get --json 2" leaves just "2".
    if (arg == "--json") {
      options.json = true;
    } else if (!options.command.empty()) {
      // Nothing after the command is interpreted here: "list --verbose" passes --verbose on to the
      // command, while "--verbose list" turns on debug messages.
      options.arguments.emplace_back(arg);
    } else {
      const Parse parse = ParseOption(arg, i, argc, argv, options);
      // The options returned with done may hold no command, so RunMouseCtl has to test done before
      // it uses them.
      if (parse == Parse::Done) {
        done = true;
        return options;
      }
      if (parse == Parse::Failed) {
        return std::nullopt;
      }
    }
  }
  if (options.command.empty()) {
    std::fputs("vermio-mousectl: no command given\n", stderr);
    return std::nullopt;
  }
  return options;
}

// Reads the settings as the program does at start; prints the message and
// returns nothing when a value is not a number.
std::optional<Context> OpenContext(const Options& options) {
  Context context;
  context.options = options;
  std::optional<std::filesystem::path> home;
  if (options.home) {
    home = std::filesystem::path(*options.home);
  }
  context.folders = ResolveHomeFolders(home, CurrentHomeEnvironment());
  const SettingsResult result =
      ReadSettings(context.folders.SettingsFile(), context.folders.TemplateSettingsFile());
  if (result.error) {
    std::fprintf(stderr, "vermio-mousectl: %s\n", result.error->c_str());
    return std::nullopt;
  }
  context.settings = result.settings;
  // A replaced settings file is told but does not stop the command; only result.error does, and
  // RunCommand turns that into exit status 2.
  if (result.replaced) {
    std::fprintf(stderr, "vermio-mousectl: %s\n",
                 ReplacedFileMessage(*result.replaced).Text().c_str());
  }
  return context;
}

// How a command stands to a running program that owns the files.
enum class Ownership {
  None,     // touches no file
  Files,    // works on the files itself (under the change lock)
  Reads,    // asks the program when it can, else reads the files itself
  Changes,  // changes the files or talks to the mouse: through the program only
};

// A row of the command table. RunCommand checks maxArguments and printsJson before it calls run;
// there is no lower limit here, so run has to notice missing arguments itself.
struct Command {
  std::string_view name;
  int (*run)(const Context&);
  std::size_t maxArguments;
  bool printsJson;
  Ownership ownership;
};

// The largest std::size_t, which no argument count can exceed, so the check in RunCommand never
// refuses.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// status and read count as Changes although they write nothing to the mouse: they connect to it,
// and a running program is its one owner. list is Reads, so it still goes ahead when that program
// cannot be reached.
constexpr Command kCommands[] = {
    {"profiles", CommandProfiles, 0, true, Ownership::Files},
    {"macros", CommandMacros, 0, true, Ownership::Files},
    {"functions", CommandFunctions, 0, true, Ownership::None},
    {"get", CommandGet, kAny, true, Ownership::Reads},
    {"set", CommandSet, kAny, false, Ownership::Changes},
    {"activate", CommandActivate, 1, false, Ownership::Changes},
    {"list", CommandList, 1, true, Ownership::Reads},
    {"status", CommandStatus, 0, true, Ownership::Changes},
    {"read", CommandRead, 2, true, Ownership::Changes},
    {"apply", CommandApply, 2, false, Ownership::Changes},
};

// How long the tool waits for another tool's work on the same files.
constexpr auto kChangeLockWait = std::chrono::seconds(30);

// Settles who works on the files: with the change lock held, a folder that
// a running program owns goes to that program (the lock is let go, as the
// program may want it while it starts); otherwise the tool keeps the lock
// for the whole command. A non-zero exit code when the command cannot run.
int SettleOwnership(const Command& command, Context& context) {
  // Returns before the lock is asked for, so functions does not wait for another tool.
  if (command.ownership == Ownership::None) {
    return kExitOk;
  }
  const std::filesystem::path& folder = context.folders.settingsDir;
  // Has to be held before RemoveWriteLeftovers runs below, which could otherwise take away a file
  // that another tool is still writing.
  context.changeLock = FolderLock::ForChanges(folder, kChangeLockWait);
  if (!context.changeLock) {
    return Complain(kExitFailure, "another vermio-mousectl kept working on the files in " +
                                      folder.string() + "; try again when it has finished");
  }
  const std::optional<pid_t> owner = FolderOwner(folder);
  if (!owner) {
    // The tool works on the files alone: what an interrupted write of an
    // earlier run left goes.
    static_cast<void>(
        RemoveWriteLeftovers(context.folders.SettingsFile(), context.folders.ConfigFolder()));
  }
  // A Files command stays on the files even when a program owns them, and keeps the lock while it
  // does.
  if (!owner || command.ownership == Ownership::Files) {
    return kExitOk;
  }
  const std::string who =
      Format("vermio-mouse (process %d) owns the files in %s", *owner, folder.c_str());
  // The simulated mouse lives in this process, so the program cannot answer for it. A Reads
  // command goes on alone with the lock held; a Changes command is refused, as it would work on
  // files the program owns.
  if (context.options.sim.simulate) {
    return command.ownership == Ownership::Reads
               ? kExitOk
               : Complain(kExitFailure,
                          who +
                              "; a simulated mouse of the tool's own needs files of its own "
                              "(--home another folder)");
  }
  context.changeLock.reset();
  context.program = ConnectToProgram(context.folders.ConfigFolder());
  // A Reads command goes on without a connection: program is null then, which sends get to the
  // files.
  if (context.program || command.ownership == Ownership::Reads) {
    return kExitOk;
  }
  return Complain(kExitFailure,
                  who +
                      " but cannot be reached over D-Bus from here (no session bus, or "
                      "another one). Run the command in the desktop session where the program "
                      "runs, or close the program (its tray menu's \"Exit\") first.");
}

int RunCommand(const Command& command, const Options& options) {
  // Both checks need nothing but the command line, so they come before any file is read and before
  // the wait for the lock, which can last 30 seconds.
  if (options.arguments.size() > command.maxArguments) {
    return Complain(kExitUsage, "too many arguments for " + options.command);
  }
  if (options.json && !command.printsJson) {
    return Complain(kExitUsage, options.command + " prints no JSON");
  }
  std::optional<Context> context = OpenContext(options);
  if (!context) {
    return kExitUsage;
  }
  if (const int refused = SettleOwnership(command, *context); refused != kExitOk) {
    return refused;
  }
  // Has to exist before run is called: OpenSession registers it with the session by plain pointer,
  // and the context keeps it alive until run has returned.
  context->notices = std::make_shared<ToolNotices>();
  const int code = command.run(*context);
  // An unwritten file only turns success into failure: 0 becomes 1, while a 2 from the command
  // stays 2.
  return code == kExitOk && context->notices->Unwritten() ? kExitFailure : code;
}

}  // namespace

// Hands code back unchanged, so that a caller can report and return in one statement. The line end
// is added here, not by the caller.
int Complain(int code, const std::string& message) {
  std::fprintf(stderr, "vermio-mousectl: %s\n", message.c_str());
  return code;
}

// Success prints nothing, so set is silent when the program has taken the change.
int ExitOfOutcome(const BusOutcome& outcome) {
  if (outcome.Ok()) {
    return kExitOk;
  }
  return Complain(outcome.kind == BusOutcome::Kind::Refused ? kExitUsage : kExitFailure,
                  outcome.message);
}

// Compares the character instead of converting the text, so "", "03", "+3" and "6" are all
// refused. "3" gives '3' - '0' = 3, still counted from 1; a session counts profiles from 0, so its
// callers subtract 1.
std::optional<int> ProfileArgument(const std::string& text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '5') {
    return text[0] - '0';
  }
  Complain(kExitUsage, "'" + text + "' is not a profile number from 1 to 5");
  return std::nullopt;
}

// The pointer is borrowed from the context and must not outlive it. It is also null when a program
// owns the files but was not asked or not reached.
ProgramClient* RunningProgram(const Context& context) {
  return context.program.get();
}

int RunMouseCtl(int argc, char** argv) {
  bool done = false;
  const std::optional<Options> options = ParseOptions(argc, argv, done);
  if (done) {
    return kExitOk;
  }
  if (!options) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  // Set before the command runs, so that its debug messages are caught from the start. The length
  // goes with the text because a string_view need not end in a null character.
  if (options->verbose) {
    SetLogSink([](LogLevel, std::string_view line) {
      std::fprintf(stderr, "debug: %.*s\n", static_cast<int>(line.size()), line.data());
    });
  }
  for (const Command& command : kCommands) {
    if (command.name == options->command) {
      return RunCommand(command, *options);
    }
  }
  std::fprintf(stderr, "vermio-mousectl: unknown command %s\n", options->command.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}

}  // namespace vermio
