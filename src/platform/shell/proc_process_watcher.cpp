#include "platform/shell/proc_process_watcher.h"

#include <system_error>
#include <utility>
#include <vector>

#include "platform/shell/proc_info.h"
#include "platform/shell/shell_log.h"

namespace vermio {

ProcProcessWatcher::ProcProcessWatcher(std::filesystem::path procRoot, uid_t uid,
                                       std::chrono::milliseconds interval)
    : procRoot_(std::move(procRoot)), uid_(uid) {
  timer_.setInterval(interval);
  timer_.callOnTimeout([this] { Scan(); });
}

bool ProcProcessWatcher::ReadProcesses(ProcessMap& out) const {
  std::error_code ec;
  std::filesystem::directory_iterator it(procRoot_, ec);
  if (ec) {
    qCWarning(lcShell, "cannot list %s: %s", procRoot_.c_str(), ec.message().c_str());
    return false;
  }
  out.clear();
  for (const std::filesystem::directory_entry& entry : it) {
    const std::optional<pid_t> pid = PidFromProcEntry(entry.path().filename().string());
    if (!pid || ProcessRealUid(procRoot_, *pid) != uid_) {
      continue;
    }
    // A process whose executable cannot be read (a zombie, a kernel thread)
    // counts as not running.
    std::string exe = ProcessExePath(procRoot_, *pid);
    if (!exe.empty()) {
      out.emplace(*pid, std::move(exe));
    }
  }
  return true;
}

bool ProcProcessWatcher::Activate() {
  if (active_) {
    return true;
  }
  if (!ReadProcesses(known_)) {
    return false;
  }
  active_ = true;
  timer_.start();
  qCDebug(lcShell, "watching %zu processes under %s", known_.size(), procRoot_.c_str());
  return true;
}

void ProcProcessWatcher::Deactivate() {
  active_ = false;
  ++generation_;
  timer_.stop();
  known_.clear();
}

void ProcProcessWatcher::Scan() {
  if (!active_) {
    return;
  }
  ProcessMap now;
  if (!ReadProcesses(now)) {
    return;  // keep what is known; the next scan tries again
  }
  struct Report {
    int message;
    pid_t pid;
    std::string exe;
  };
  std::vector<Report> created;
  std::vector<Report> destroyed;
  for (const auto& [pid, exe] : now) {
    const auto old = known_.find(pid);
    if (old == known_.end()) {
      created.push_back({kShellWindowCreated, pid, exe});
    } else if (old->second != exe) {
      // The process ran another program (exec), or the pid was reused.
      destroyed.push_back({kShellWindowDestroyed, pid, old->second});
      created.push_back({kShellWindowCreated, pid, exe});
    }
  }
  for (const auto& [pid, exe] : known_) {
    if (!now.contains(pid)) {
      destroyed.push_back({kShellWindowDestroyed, pid, exe});
    }
  }
  known_ = std::move(now);
  // Creations go first, so that a linked program replacing its own process
  // does not switch back and forth.
  created.insert(created.end(), destroyed.begin(), destroyed.end());
  const unsigned generation = generation_;
  for (const Report& report : created) {
    if (generation != generation_ || !callback_) {
      return;  // the callback switched the watcher off
    }
    callback_(report.message, HandleOf(report.pid), report.exe);
  }
}

}  // namespace vermio
