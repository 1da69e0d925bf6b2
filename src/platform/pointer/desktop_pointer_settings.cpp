/*
 * Picks the pointer-settings implementation for the running session from environment variables
 * and, for GNOME and X11, from whether their factories return an object. The order of the tests is
 * the priority: KDE is settled by the desktop's name alone, while a GNOME session whose factory
 * returns null goes on to the sway and X11 tests. The null implementation ends the chain. The
 * range checks and the speed conversion are kept here for the implementations to share.
 */
#include "platform/pointer/desktop_pointer_settings.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/ini_file.h"
#include "base/log.h"

namespace vermio {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string ConfigHome() {
  const std::string xdg = Environment("XDG_CONFIG_HOME");
  // The XDG base directory rules tell programs to ignore a relative path here, so one is treated
  // like an unset variable.
  if (!xdg.empty() && xdg.front() == '/') {
    return xdg;
  }
  return Environment("HOME") + "/.config";
}

// XDG_CURRENT_DESKTOP is a colon-separated list such as "ubuntu:GNOME".
bool CurrentDesktopIs(std::string_view name) {
  const std::string desktops = Environment("XDG_CURRENT_DESKTOP");
  std::string_view rest = desktops;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    if (EqualsIgnoreCase(rest.substr(0, colon), name)) {
      return true;
    }
    // The last entry has no colon, and npos + 1 wraps to 0, which would yield the same text again
    // and loop forever; hence the explicit empty view. For "ubuntu:GNOME" the entries are
    // "ubuntu", then "GNOME", then the end.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

}  // namespace

void DesktopPointerSettings::Apply(const PointerValues& values) {
  // The count serves the tests; every write and failure is logged on the way.
  static_cast<void>(ApplyCounted(values));
}

// 10 is the neutral middle: 1 gives -0.9, 10 gives 0 and 20 gives 1. The divisor must stay a
// double, or the steps between would truncate to 0.
double DesktopPointerSpeed(int pointerSpeed) {
  return (pointerSpeed - 10) / 10.0;
}

bool PointerSpeedInRange(int pointerSpeed) {
  return pointerSpeed >= 1 && pointerSpeed <= 20;
}

bool DoubleClickTimeInRange(int milliseconds) {
  return milliseconds >= 200 && milliseconds <= 900;
}

bool WheelScrollLinesInRange(int lines) {
  return lines >= 1 && lines <= 11;
}

std::unique_ptr<PointerSettings> MakeDesktopPointerSettings() {
  if (CurrentDesktopIs("KDE")) {
    if (!Environment("WAYLAND_DISPLAY").empty()) {
      LogDebug("pointer settings: KDE Plasma configuration files and KWin's input devices");
      return MakeKdePointerSettings(ConfigHome(), std::string());
    }
    LogDebug("pointer settings: KDE Plasma configuration files");
    return MakeKdePointerSettings(ConfigHome());
  }
  if (CurrentDesktopIs("GNOME")) {
    if (auto gnome = MakeGnomePointerSettings()) {
      LogDebug("pointer settings: GNOME settings");
      return gnome;
    }
  }
  if (const std::string sway = Environment("SWAYSOCK"); !sway.empty()) {
    LogDebug("pointer settings: the compositor's IPC at " + sway);
    return MakeSwayPointerSettings(sway);
  }
  if (auto x11 = MakeX11LibinputPointerSettings()) {
    LogDebug("pointer settings: X11 libinput device properties");
    return x11;
  }
  std::fputs(
      "vermio-mouse: this desktop offers no way to set the pointer; the pointer settings of the "
      "profiles are left alone\n",
      stderr);
  return MakeNullPointerSettings();
}

}  // namespace vermio
