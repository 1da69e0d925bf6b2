// The desktop implementations of PointerSettings and the factory that picks
// one for the running session.
//
// Each implementation reads the desktop's current value of a setting first
// and writes only those that differ, so applying the same values twice writes
// nothing the second time. Values outside their ranges are left out and the
// desktop keeps its own: pointer speed 1..20, double-click time 200..900 ms,
// wheel lines 1..11.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/pointer/pointer_settings.h"

namespace vermio {

class DesktopPointerSettings : public PointerSettings {
 public:
  void Apply(const PointerValues& values) override;

  // Applies the values and returns how many settings were written; a setting
  // that could not be read or written is logged and not counted.
  [[nodiscard]] virtual int ApplyCounted(const PointerValues& values) = 0;
};

// GNOME's pointer settings through GSettings (schema
// org.gnome.desktop.peripherals.mouse in the default schema source and
// backend); nothing when that schema is not installed.
std::unique_ptr<DesktopPointerSettings> MakeGnomePointerSettings();

// KDE Plasma's kdeglobals and kcminputrc in the given configuration folder,
// followed by a change notice on the session bus. In a Wayland session
// (kwinBus given: a bus address, empty for the session bus) the pointers'
// acceleration goes to KWin over D-Bus instead of kcminputrc's X11 keys.
std::unique_ptr<DesktopPointerSettings> MakeKdePointerSettings(
    std::string configHome, std::optional<std::string> kwinBus = std::nullopt);

// The XInput properties of the X server's libinput pointers; they last until
// the server restarts or the desktop sets them again. Nothing when no X
// display can be opened or it has no libinput mouse.
std::unique_ptr<DesktopPointerSettings> MakeX11LibinputPointerSettings();

// The input settings of sway (and compositors that speak its IPC) over the
// socket at socketPath; they last until the compositor reloads its
// configuration.
std::unique_ptr<DesktopPointerSettings> MakeSwayPointerSettings(std::string socketPath);

// The implementation for this session: KDE Plasma when XDG_CURRENT_DESKTOP
// names KDE, GNOME when it names GNOME and the schema is installed, sway's
// IPC when SWAYSOCK names its socket, the X11 libinput properties when the
// display has a libinput pointer, otherwise the null implementation. Logs
// which one it chose, and says on stderr when it is the null one.
std::unique_ptr<PointerSettings> MakeDesktopPointerSettings();

// Speed in the desktops' -1..1 scale for a pointer speed of 1..20.
double DesktopPointerSpeed(int pointerSpeed);

bool PointerSpeedInRange(int pointerSpeed);
bool DoubleClickTimeInRange(int milliseconds);
bool WheelScrollLinesInRange(int lines);

}  // namespace vermio
