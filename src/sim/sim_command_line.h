// The simulation options both programs take on their command line:
// --simulate[=MEMFILE], --sim-log=FILE, --sim-latency-us=N, --sim-fault=SPEC.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/sim_mouse.h"

namespace vermio {

struct SimCommandLine {
  bool simulate = false;
  std::string memoryFile;
  std::string logFile;
  std::chrono::microseconds latency{0};
  std::string faults;
};

enum class SimOptionParse { NotMine, Taken, Invalid };

// Takes arg when it is one of the simulation options; Invalid leaves a
// message in error.
SimOptionParse ParseSimOption(std::string_view arg, SimCommandLine& line, std::string& error);

// The simulated mouse's options for the settings' device ids, or nothing with
// a message when the fault list cannot be read.
std::optional<SimOptions> MakeSimOptions(const SimCommandLine& line, std::uint32_t vid,
                                         std::uint32_t pid, std::string& error);

// The help lines of the options.
extern const char* const kSimOptionsHelp;

}  // namespace vermio
