/*
 * Picks the launch mode by exact comparison of a single word, so "hide" or "Hide Hide" falls
 * through to a normal start.
 */
#include "platform/instance/launch_mode.h"

namespace vermio {

LaunchMode ClassifyCommandLine(std::span<const std::string> arguments) {
  if (arguments.size() != 1) {
    return LaunchMode::Normal;
  }
  if (arguments[0] == "Destroy") {
    return LaunchMode::Destroy;
  }
  if (arguments[0] == "Hide") {
    return LaunchMode::Hide;
  }
  return LaunchMode::Normal;
}

}  // namespace vermio
