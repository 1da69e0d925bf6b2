// Switching profiles by application: while a linked application has windows
// open, the mouse runs that application's profile; when the last of them has
// gone, it returns to the profile the user confirmed.
//
// The desktop watcher (ShellHook) reports windows created and destroyed;
// CountDesktopWindow counts the windows of each linked application in a
// LaunchWatch and says which profile a report calls for. AppSwitching joins
// the watcher to the mouse session: it keeps the watcher on while the mouse
// is connected and off while the session writes, and asks the session for
// each switch, which waits its turn in the session's queue like any request
// from outside the window.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "model/profile_record.h"
#include "platform/shell/shell_hook.h"
#include "session/mouse_session.h"
#include "session/session_listener.h"

namespace vermio {

// What the watcher of linked applications keeps: the linked path of each
// profile as it was last taken over from the profiles, and the count of that
// application's windows seen since.
struct LaunchWatch {
  std::array<std::array<std::uint8_t, kProfileExePathBytes>, kProfileCount> paths{};
  std::array<int, kProfileCount> counters{};

  // Forgets every path and count.
  void Clear();
  // Takes over each profile's linked path whose bytes changed, resetting that
  // profile's count; unchanged paths keep their counts.
  void Refresh(const ProfileSet& profiles);
  // The first profile whose path equals exePath, comparing each UTF-16 unit
  // upper-cased; -1 when none does. An empty path never matches.
  int FindProfile(std::u16string_view exePath) const;
};

// Counts a window of a linked application created (kShellWindowCreated) or
// destroyed (kShellWindowDestroyed) and returns the switch it calls for: to
// the application's profile on every creation, to confirmedProfile when a
// destruction leaves no linked window counted. Reports about ownWindow, and
// paths shorter than two characters (not found out), are ignored.
std::optional<int> CountDesktopWindow(LaunchWatch& watch, int confirmedProfile,
                                      ShellWindowHandle ownWindow, int message,
                                      ShellWindowHandle window, std::string_view exePath);

class AppSwitching final : public QObject, public SessionListener {
  Q_OBJECT

 public:
  // report hears how each switch ended. The watcher may be none: switching
  // is then off.
  AppSwitching(MouseSession& session, ShellHook* hook, ShellWindowHandle ownWindow,
               std::function<void(const RequestOutcome&)> report, QObject* parent = nullptr);
  ~AppSwitching() override;

  const LaunchWatch& Watch() const { return watch_; }

  // SessionListener
  void OnMouseArrived(const HidDeviceInfo& info, const WriteOutcome& sync) override;
  void OnMouseLeft() override;
  void OnBusyChanged(bool busy) override;
  void OnProfilesChanged() override;
  void OnProfileFileChanged(int profile) override;

 private:
  void OnShellMessage(int message, ShellWindowHandle window, const std::string& exePath);
  void SetWatching(bool on);

  MouseSession& session_;
  ShellHook* hook_;
  ShellWindowHandle ownWindow_;
  std::function<void(const RequestOutcome&)> report_;
  LaunchWatch watch_;
  bool busy_ = false;
};

}  // namespace vermio
