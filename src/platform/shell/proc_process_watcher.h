// The watcher for desktops whose windows cannot be listed (Wayland, or an X11
// window manager without a client list): every process of the user stands in
// for a window. A scan of the /proc tree once a second reports each new
// process as a window created and each process that ended as one destroyed.
//
// A tray program scans for hours, so a scan does as little as it can: when
// the kernel's newest process id and task count (loadavg) are as before, no
// process came or went and only the young processes are looked at again; the
// owner of a process is read once; the executable of a process is read again
// each scan while it is young (a launcher that runs the game in its own
// process does so at once) and on every tenth scan for all.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
  struct Process {
    std::string exe;
    unsigned firstScan = 0;  // the scan that first saw it, or saw it run another program
  };
  // pid -> every process of ours whose executable is readable.
  using ProcessMap = std::map<pid_t, Process>;
  struct Report {
    int message;
    pid_t pid;
    std::string exe;
  };

  // The ids of the process folders, in ascending order; nothing when the
  // tree cannot be listed.
  [[nodiscard]] std::optional<std::vector<pid_t>> ListProcesses() const;
  // pid's executable when pid is a process of ours with a readable one.
  [[nodiscard]] std::string OwnExecutable(pid_t pid) const;
  // The newest process id and the task count, or empty where the tree has
  // no loadavg.
  [[nodiscard]] std::string LoadMark() const;
  bool Young(const Process& process) const;
  // Reads the executable of each known process (the young ones only unless
  // all): one that runs another program is reported as a new window, one
  // without an executable as ended.
  void RecheckExecutables(bool all, std::vector<Report>& created, std::vector<Report>& destroyed);
  void Deliver(std::vector<Report> created, std::vector<Report> destroyed);

  std::filesystem::path procRoot_;
  uid_t uid_;
  QTimer timer_;
  ShellMessageCallback callback_;
  bool active_ = false;
  // Counts deactivations, so that a scan stops reporting when its callback
  // switched the watcher off, even if it switched it on again.
  unsigned generation_ = 0;
  ProcessMap known_;
  // Processes listed at the last listing that are not ours or have no
  // readable executable; looked at again only on every tenth scan.
  std::vector<pid_t> passedOver_;
  std::string loadMark_;
  unsigned scan_ = 0;
};

}  // namespace vermio
