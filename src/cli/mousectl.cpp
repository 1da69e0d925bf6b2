#include "cli/mousectl.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/log.h"
#include "model/settings.h"
#include "platform/home/home_folders.h"

namespace vermio {

namespace {

constexpr const char* kUsage =
    "Usage: vermio-mousectl [--home DIR] [-v] COMMAND\n"
    "\n"
    "Commands:\n"
    "  profiles   print the five profiles: name, linked application, button functions\n"
    "  macros     print the stored macros with their event counts\n"
    "\n"
    "Options:\n"
    "  --home DIR  keep config.ini and config/ in DIR and read the data files from it\n"
    "  -v          print debug messages on stderr\n"
    "  --help      print this help\n"
    "  --version   print the version\n";

struct Options {
  std::optional<std::string> home;
  bool verbose = false;
  std::string command;
  std::vector<std::string> arguments;
};

// Parses the command line; returns nothing after printing a usage error.
std::optional<Options> ParseOptions(int argc, char** argv, bool& done) {
  Options options;
  done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options.command.empty()) {
      options.arguments.emplace_back(arg);
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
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

}  // namespace

int RunMouseCtl(int argc, char** argv) {
  bool done = false;
  const std::optional<Options> options = ParseOptions(argc, argv, done);
  if (done) {
    return kExitOk;
  }
  if (!options) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  if (options->verbose) {
    SetLogSink([](LogLevel, std::string_view line) {
      std::fprintf(stderr, "debug: %.*s\n", static_cast<int>(line.size()), line.data());
    });
  }
  std::fprintf(stderr, "vermio-mousectl: unknown command %s\n", options->command.c_str());
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

}  // namespace vermio
