// The watcher for X11 desktops: the window manager lists the top-level client
// windows in the root window's _NET_CLIENT_LIST property; each change of that
// list is compared with the windows seen so far. New entries are windows
// created, entries gone are windows destroyed.
//
// The watcher holds its own connection to the display, opened on activation
// and closed on deactivation, and reads it from the event loop through a
// socket notifier. A window's process comes from the X-Resource extension
// (the server knows the pid of each local client) or, without it, from the
// window's _NET_WM_PID when the window was made on this machine; its
// executable is PROC/PID/exe.
#pragma once

#include <sys/types.h>

#include <QSocketNotifier>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/shell_hook.h"

struct xcb_connection_t;

namespace vermio {

class X11WindowWatcher final : public ShellHook {
 public:
  // displayName: as for XOpenDisplay; empty means $DISPLAY.
  explicit X11WindowWatcher(std::string displayName = {}, std::filesystem::path procRoot = "/proc");
  ~X11WindowWatcher() override;
  X11WindowWatcher(const X11WindowWatcher&) = delete;
  X11WindowWatcher& operator=(const X11WindowWatcher&) = delete;

  void SetOnShellMessage(ShellMessageCallback callback) override {
    callback_ = std::move(callback);
  }
  [[nodiscard]] bool Activate() override;
  void Deactivate() override;
  bool Active() const override { return connection_ != nullptr; }
  std::string_view Kind() const override { return "X11 windows"; }

  // Whether the window manager on the display announces _NET_CLIENT_LIST in
  // _NET_SUPPORTED. False when the display cannot be opened.
  static bool DisplayListsClients(const std::string& displayName);

  // Whether the process of each window is asked from the X-Resource
  // extension (true) or read from _NET_WM_PID (false). Meaningful while active.
  bool UsesResourceExtension() const { return hasResourceExtension_; }

 private:
  struct Report {
    int message;
    std::uint32_t window;
    std::string exe;
  };

  void HandleEvents();
  [[nodiscard]] bool ReadClientList(std::vector<std::uint32_t>& windows);
  std::vector<Report> Update();
  std::string ExePathOfWindow(std::uint32_t window);
  std::optional<pid_t> PidFromResourceExtension(std::uint32_t window);
  std::optional<pid_t> PidFromWindowProperty(std::uint32_t window);
  void CloseConnection();

  std::string displayName_;
  std::filesystem::path procRoot_;
  ShellMessageCallback callback_;
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint32_t clientListAtom_ = 0;
  std::uint32_t wmPidAtom_ = 0;
  bool hasResourceExtension_ = false;
  std::string hostName_;
  std::unique_ptr<QSocketNotifier> notifier_;
  // Each window listed, with its executable as found when it appeared.
  std::map<std::uint32_t, std::string> known_;
  // Counts deactivations; see HandleEvents.
  unsigned generation_ = 0;
};

}  // namespace vermio
