/*
 * Collects the simulation options in two steps. ParseSimOption is called once per argument and
 * stores what it recognises in a SimCommandLine; MakeSimOptions then turns the collected values
 * into the simulated mouse's options. The fault list is kept as text until that second step, so a
 * mistake in it surfaces only there.
 */
#include "sim/sim_command_line.h"

namespace vermio {

namespace {

// The value of "--name=value" when arg has that form.
std::optional<std::string_view> OptionValue(std::string_view arg, std::string_view name) {
  // The strict size comparison makes the read at name.size() valid. "--simulate=" gives an empty
  // value, while "--simulated=x" does not match because a 'd' stands where '=' is needed.
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  return std::nullopt;
}

bool ParseMicroseconds(std::string_view text, std::chrono::microseconds& value) {
  // Nine digits are at most 999999999, which fits even a 32-bit long, so the sum below cannot
  // overflow. Signs and spaces are refused, and value changes only on success.
  if (text.empty() || text.size() > 9) {
    return false;
  }
  long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    n = n * 10 + (c - '0');
  }
  value = std::chrono::microseconds(n);
  return true;
}

}  // namespace

// A const pointer is local to its source file by default; the extern declaration in the header is
// what makes it visible elsewhere.
const char* const kSimOptionsHelp =
    "  --simulate[=MEMFILE]    talk to a simulated mouse; MEMFILE keeps its memory between runs\n"
    "  --sim-log=FILE          write each command the simulated mouse receives to FILE\n"
    "  --sim-latency-us=N      delay each reply of the simulated mouse by N microseconds\n"
    "  --sim-fault=KIND:N,...  inject faults at command N: noack, unplug, short, stray-status,\n"
    "                          bad-size, bad-id, stall (the write blocks for 5 s)\n";

// A repeated option overwrites the earlier value. NotMine leaves line and error untouched, so the
// caller can try the argument elsewhere.
SimOptionParse ParseSimOption(std::string_view arg, SimCommandLine& line, std::string& error) {
  if (arg == "--simulate") {
    line.simulate = true;
  } else if (const auto memory = OptionValue(arg, "--simulate")) {
    line.simulate = true;
    line.memoryFile = std::string(*memory);
  } else if (const auto log = OptionValue(arg, "--sim-log")) {
    line.logFile = std::string(*log);
  } else if (const auto latency = OptionValue(arg, "--sim-latency-us")) {
    if (!ParseMicroseconds(*latency, line.latency)) {
      error = "--sim-latency-us takes a number of microseconds";
      return SimOptionParse::Invalid;
    }
  } else if (const auto faults = OptionValue(arg, "--sim-fault")) {
    line.faults = std::string(*faults);
  } else {
    return SimOptionParse::NotMine;
  }
  return SimOptionParse::Taken;
}

// Does not look at line.simulate; whether to simulate at all is the caller's decision.
std::optional<SimOptions> MakeSimOptions(const SimCommandLine& line, std::uint32_t vid,
                                         std::uint32_t pid, std::string& error) {
  SimOptions options;
  // Only the low 16 bits of each id are kept.
  options.vid = static_cast<std::uint16_t>(vid);
  options.pid = static_cast<std::uint16_t>(pid);
  options.memoryFile = line.memoryFile;
  options.commandLogFile = line.logFile;
  options.latency = line.latency;
  const auto faults = ParseSimFaults(line.faults);
  if (!faults) {
    error = "cannot read the fault list '" + line.faults + "'";
    return std::nullopt;
  }
  options.faults = *faults;
  return options;
}

}  // namespace vermio
