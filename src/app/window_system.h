// Which of Qt's platform plugins the program asks for.
//
// Qt on its own runs through X11 (XWayland) in many Wayland sessions, where
// the program would see only the X11 clients and could not shape its windows
// for the compositor. The program therefore asks for the Wayland plugin when
// the session is a Wayland one, falling back to X11 when that plugin or the
// compositor is not there. A QT_QPA_PLATFORM set by the user always wins.
#pragma once

#include <optional>
#include <string>

namespace vermio {

struct WindowSystemEnvironment {
  std::string qtPlatform;      // QT_QPA_PLATFORM
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string sessionType;     // XDG_SESSION_TYPE
};

// The value for QT_QPA_PLATFORM, or nothing to leave Qt's own choice.
std::optional<std::string> PlatformPluginChoice(const WindowSystemEnvironment& environment);

// Reads the environment and sets QT_QPA_PLATFORM when a choice is made. Runs
// before the application object exists.
void ChooseWindowSystem();

}  // namespace vermio
