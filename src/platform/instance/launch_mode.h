// What the words on the command line ask this start to do.
#pragma once

#include <span>
#include <string>

namespace vermio {

enum class LaunchMode {
  Normal,   // serve, and show the window on the first arrival of the mouse
  Hide,     // serve, but keep the window hidden on the first arrival
  Destroy,  // ask a running instance to close, forcing it if need be; never serve
};

// arguments are what is left of the command line after the program name and
// the program's own options (--home DIR, --simulate, --help, --version and
// their values). Only exactly one argument is looked at, and it must be
// "Destroy" or "Hide" exactly, case included; anything else is a normal start.
LaunchMode ClassifyCommandLine(std::span<const std::string> arguments);

}  // namespace vermio
