/*
 * Picks a value for QT_QPA_PLATFORM from three environment variables, with the decision kept in a
 * function that reads nothing itself.
 */
#include "app/window_system.h"

#include <cstdlib>

namespace vermio {

namespace {

// An unset variable and an empty one both come back as an empty string.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::optional<std::string> PlatformPluginChoice(const WindowSystemEnvironment& environment) {
  if (!environment.qtPlatform.empty()) {
    return std::nullopt;
  }
  if (!environment.waylandDisplay.empty() || environment.sessionType == "wayland") {
    // Qt tries the plugins in order: X11 when Wayland cannot start.
    return std::string("wayland;xcb");
  }
  return std::nullopt;
}

void ChooseWindowSystem() {
  const WindowSystemEnvironment environment{Environment("QT_QPA_PLATFORM"),
                                            Environment("WAYLAND_DISPLAY"),
                                            Environment("XDG_SESSION_TYPE")};
  // Overwriting matters: the variable may exist but be empty, and setenv would otherwise leave it
  // so.
  if (const auto plugin = PlatformPluginChoice(environment)) {
    ::setenv("QT_QPA_PLATFORM", plugin->c_str(), 1);
  }
}

}  // namespace vermio
