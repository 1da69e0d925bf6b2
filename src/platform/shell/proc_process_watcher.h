// The watcher for desktops whose windows cannot be listed (Wayland, or an X11
// window manager without a client list): every process of the user stands in
// for a window. A scan of the /proc tree once a second reports each new
// process as a window created and each process that ended as one destroyed.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "platform/shell/shell_hook.h"

namespace vermio {

class ProcProcessWatcher final : public ShellHook {
 public:
  // Watches the processes under procRoot whose real user id is uid.
  explicit ProcProcessWatcher(std::filesystem::path procRoot = "/proc", uid_t uid = ::getuid(),
                              std::chrono::milliseconds interval = std::chrono::seconds(1));

  void SetOnShellMessage(ShellMessageCallback callback) override {
    callback_ = std::move(callback);
  }
  [[nodiscard]] bool Activate() override;
  void Deactivate() override;
  bool Active() const override { return active_; }
  std::string_view Kind() const override { return "processes"; }

  // One pass over the tree, reporting what changed since the last one; the
  // timer runs it while the watcher is active.
  void Scan();

  static ShellWindowHandle HandleOf(pid_t pid) {
    return kProcessHandleTag | static_cast<ShellWindowHandle>(pid);
  }

 private:
  // pid -> executable of every process of ours whose executable is readable.
  using ProcessMap = std::map<pid_t, std::string>;
  [[nodiscard]] bool ReadProcesses(ProcessMap& out) const;

  std::filesystem::path procRoot_;
  uid_t uid_;
  QTimer timer_;
  ShellMessageCallback callback_;
  bool active_ = false;
  // Counts deactivations, so that a scan stops reporting when its callback
  // switched the watcher off, even if it switched it on again.
  unsigned generation_ = 0;
  ProcessMap known_;
};

}  // namespace vermio
