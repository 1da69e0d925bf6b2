// Watching the desktop for top-level windows of other programs: the event
// source behind switching profiles by application.
//
// A watcher reports each top-level window that appears (message 1) or goes
// away (message 2) with an opaque handle and the full path of the executable
// that owns it. A window that disappears is reported with the path it had
// when it appeared, since it can no longer be asked. Windows that existed
// when the watcher was activated are not reported as created, but their
// destruction is. Reports arrive on the thread that owns the watcher (the
// main thread), from its event loop, and only while the watcher is active.
//
// Implementations: x11_window_watcher (X11 desktops that keep a client list)
// and proc_process_watcher (everything else: processes stand in for windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vermio {

// The two shell event codes a watcher reports.
constexpr int kShellWindowCreated = 1;
constexpr int kShellWindowDestroyed = 2;

// Identifies one window (or, for the process watcher, one process). Handles of
// the process watcher carry kProcessHandleTag so that they never equal an X11
// window id, which has at most 29 bits.
using ShellWindowHandle = std::uint64_t;
constexpr ShellWindowHandle kProcessHandleTag = ShellWindowHandle{1} << 32;

// message: kShellWindowCreated or kShellWindowDestroyed. exePath: the owning
// process's executable, empty when it could not be found out.
using ShellMessageCallback =
    std::function<void(int message, ShellWindowHandle window, const std::string& exePath)>;

class ShellHook {
 public:
  virtual ~ShellHook() = default;

  // Where the reports go; replaces the previous callback.
  virtual void SetOnShellMessage(ShellMessageCallback callback) = 0;

  // Starts watching; what exists at this moment is taken as already there.
  // False (with a log line) when the desktop could not be watched.
  [[nodiscard]] virtual bool Activate() = 0;
  // Stops watching and forgets every window seen. Does nothing when inactive.
  virtual void Deactivate() = 0;
  virtual bool Active() const = 0;

  // What is watched, for log lines: "X11 windows" or "processes".
  virtual std::string_view Kind() const = 0;
};

struct ShellHookOptions {
  // The Qt platform in use ("xcb", "wayland", "offscreen", ...).
  std::string platformName;
  // The X display to watch; empty means $DISPLAY.
  std::string displayName;
  // Where process information is read.
  std::filesystem::path procRoot = "/proc";
};

// The X11 window watcher when the platform is xcb and the window manager keeps
// _NET_CLIENT_LIST, otherwise the process watcher. Logs which one it chose.
std::unique_ptr<ShellHook> CreateShellHook(const ShellHookOptions& options);

// The same for the running application: its platform, $DISPLAY and /proc.
std::unique_ptr<ShellHook> CreateShellHook();

}  // namespace vermio
