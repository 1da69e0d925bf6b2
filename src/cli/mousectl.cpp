#include "cli/mousectl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/log.h"
#include "model/button_label.h"
#include "model/function_row.h"
#include "model/macro_list.h"
#include "model/profile_files.h"
#include "model/profile_record.h"
#include "model/settings.h"
#include "platform/home/home_folders.h"

namespace vermio {

namespace {

constexpr const char* kUsage =
    "Usage: vermio-mousectl [OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  profiles          print the five profiles: name, linked application, button functions\n"
    "  macros            print the stored macros with their event counts\n"
    "  list              list the mouse configuration interfaces present\n"
    "  status            connect without writing; print report rate, DPI stage and DPI table\n"
    "  read [--raw FILE] connect without writing, read the mouse's memory and summarise it;\n"
    "                    --raw writes the 4156-byte memory image to FILE\n"
    "  apply N [--force] connect as on plugging in, then write profile N (1..5) to the mouse\n"
    "                    and make it the active profile; --force rewrites every block\n"
    "\n"
    "Options:\n"
    "  --home DIR              keep config.ini and config/ in DIR, and config-set.ini when DIR has "
    "skins/\n"
    "  -v                      print debug messages on stderr\n"
    "  --help                  print this help\n"
    "  --version               print the version\n";

void PrintUsage(std::FILE* to) {
  std::fputs(kUsage, to);
  std::fputs(kSimOptionsHelp, to);
}

// Parses the command line; returns nothing after printing a usage error.
std::optional<Options> ParseOptions(int argc, char** argv, bool& done) {
  Options options;
  std::string error;
  done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options.command.empty()) {
      options.arguments.emplace_back(arg);
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      done = true;
      return options;
    } else if (arg == "--version") {
      std::printf("vermio-mousectl %s\n", VERMIO_VERSION);
      done = true;
      return options;
    } else if (arg == "-v" || arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--home") {
      if (i + 1 >= argc) {
        std::fputs("vermio-mousectl: --home needs a folder\n", stderr);
        return std::nullopt;
      }
      options.home = argv[++i];
    } else if (arg.rfind("--home=", 0) == 0) {
      options.home = std::string(arg.substr(7));
    } else if (const SimOptionParse sim = ParseSimOption(arg, options.sim, error);
               sim != SimOptionParse::NotMine) {
      if (sim == SimOptionParse::Invalid) {
        std::fprintf(stderr, "vermio-mousectl: %s\n", error.c_str());
        return std::nullopt;
      }
    } else if (!arg.empty() && arg.front() == '-') {
      std::fprintf(stderr, "vermio-mousectl: unknown option %s\n", argv[i]);
      return std::nullopt;
    } else {
      options.command = arg;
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
  return context;
}

int CommandProfiles(const Context& context) {
  ModelState state;
  state.ActiveProfile = state.BaseProfile = state.EditedProfile = context.settings.currentProfile;
  LoadProfiles(state, context.folders.ConfigFolder(), -1);
  for (int p = 0; p < kProfileCount; ++p) {
    const ProfileRecord& record = state.Profiles[static_cast<std::size_t>(p)];
    const std::u16string path = ProfileExePath(record);
    std::printf("Profile %d: %s%s\n", p + 1, Utf16ToUtf8(ProfileName(record)).c_str(),
                p == state.ActiveProfile ? " (active)" : "");
    std::printf("  Application: %s\n", path.empty() ? "(none)" : Utf16ToUtf8(path).c_str());
    for (int b = 0; b < kButtonCount; ++b) {
      std::printf("  Button %d: %s\n", b + 1, ButtonLabel(ProfileSlot(record, b, 0)).c_str());
    }
  }
  return kExitOk;
}

int CommandMacros(const Context& context) {
  MacroList macros(context.folders.ConfigFolder());
  if (!macros.LoadMacros(true)) {
    LogDebug("the macro file was missing or damaged; an empty one was written");
  }
  if (macros.Count() == 0) {
    std::puts("No macros.");
  }
  for (int i = 0; i < macros.Count(); ++i) {
    // A row holds at most 125 events; a larger stored count is damage, and
    // only the events the row holds are shown, edited and bound.
    const int stored = macros.MacroEventCount(i);
    const int used = std::min(stored, static_cast<int>(kRowMaxWords));
    const std::string name = Utf16ToUtf8(macros.MacroName(i));
    if (used == stored) {
      std::printf("%d: %s (%d %s)\n", i + 1, name.c_str(), stored,
                  stored == 1 ? "event" : "events");
    } else {
      std::printf("%d: %s (%d events stored, %d used)\n", i + 1, name.c_str(), stored, used);
    }
  }
  return kExitOk;
}

struct Command {
  std::string_view name;
  int (*run)(const Context&);
  std::size_t maxArguments;
};

constexpr Command kCommands[] = {
    {"profiles", CommandProfiles, 0}, {"macros", CommandMacros, 0}, {"list", CommandList, 0},
    {"status", CommandStatus, 0},     {"read", CommandRead, 2},     {"apply", CommandApply, 2},
};

}  // namespace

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
  if (options->verbose) {
    SetLogSink([](LogLevel, std::string_view line) {
      std::fprintf(stderr, "debug: %.*s\n", static_cast<int>(line.size()), line.data());
    });
  }
  for (const Command& command : kCommands) {
    if (command.name != options->command) {
      continue;
    }
    if (options->arguments.size() > command.maxArguments) {
      std::fprintf(stderr, "vermio-mousectl: too many arguments for %s\n",
                   options->command.c_str());
      return kExitUsage;
    }
    const std::optional<Context> context = OpenContext(*options);
    if (!context) {
      return kExitUsage;
    }
    return command.run(*context);
  }
  std::fprintf(stderr, "vermio-mousectl: unknown command %s\n", options->command.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}

}  // namespace vermio
