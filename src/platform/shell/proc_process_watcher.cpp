#include "platform/shell/proc_process_watcher.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/shell/proc_info.h"
#include "platform/shell/shell_log.h"

namespace vermio {

namespace {

// Scans a process stays young for, and how often every process is looked at.
constexpr unsigned kYoungScans = 10;
constexpr unsigned kFullScanEvery = 10;

}  // namespace

ProcProcessWatcher::ProcProcessWatcher(std::filesystem::path procRoot, uid_t uid,
                                       std::chrono::milliseconds interval)
    : procRoot_(std::move(procRoot)), uid_(uid) {
  timer_.setInterval(interval);
  timer_.callOnTimeout([this] { Scan(); });
}

std::optional<std::vector<pid_t>> ProcProcessWatcher::ListProcesses() const {
  std::error_code ec;
  std::filesystem::directory_iterator it(procRoot_, ec);
  if (ec) {
    qCWarning(lcShell, "cannot list %s: %s", procRoot_.c_str(), ec.message().c_str());
    return std::nullopt;
  }
  std::vector<pid_t> pids;
  for (const std::filesystem::directory_entry& entry : it) {
    if (const std::optional<pid_t> pid = PidFromProcEntry(entry.path().filename().string())) {
      pids.push_back(*pid);
    }
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

std::string ProcProcessWatcher::OwnExecutable(pid_t pid) const {
  if (ProcessRealUid(procRoot_, pid) != uid_) {
    return {};
  }
  // A process whose executable cannot be read (a zombie, a kernel thread)
  // counts as not running.
  return ProcessExePath(procRoot_, pid);
}

std::string ProcProcessWatcher::LoadMark() const {
  // "0.20 0.18 0.12 1/80 11206": the fourth field's task count and the
  // newest process id change whenever a process starts or ends.
  std::ifstream loadavg(procRoot_ / "loadavg");
  std::string one, five, fifteen, tasks, newest;
  if (!(loadavg >> one >> five >> fifteen >> tasks >> newest)) {
    return {};
  }
  const std::size_t slash = tasks.find('/');
  return (slash == std::string::npos ? tasks : tasks.substr(slash + 1)) + " " + newest;
}

bool ProcProcessWatcher::Young(const Process& process) const {
  return scan_ - process.firstScan < kYoungScans;
}

bool ProcProcessWatcher::Activate() {
  if (active_) {
    return true;
  }
  const std::optional<std::vector<pid_t>> pids = ListProcesses();
  if (!pids) {
    return false;
  }
  known_.clear();
  passedOver_.clear();
  scan_ = 0;
  loadMark_ = LoadMark();
  for (const pid_t pid : *pids) {
    std::string exe = OwnExecutable(pid);
    if (exe.empty()) {
      passedOver_.push_back(pid);
    } else {
      known_.emplace(pid, Process{std::move(exe), scan_});
    }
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
  passedOver_.clear();
}

void ProcProcessWatcher::RecheckExecutables(bool all, std::vector<Report>& created,
                                            std::vector<Report>& destroyed) {
  for (auto it = known_.begin(); it != known_.end();) {
    Process& process = it->second;
    if (!all && !Young(process)) {
      ++it;
      continue;
    }
    std::string exe = ProcessExePath(procRoot_, it->first);
    if (exe.empty()) {
      destroyed.push_back({kShellWindowDestroyed, it->first, std::move(process.exe)});
      it = known_.erase(it);
      continue;
    }
    if (exe != process.exe) {
      // The process ran another program (exec), or the pid was reused.
      destroyed.push_back({kShellWindowDestroyed, it->first, std::move(process.exe)});
      created.push_back({kShellWindowCreated, it->first, exe});
      process = Process{std::move(exe), scan_};
    }
    ++it;
  }
}

void ProcProcessWatcher::Scan() {
  if (!active_) {
    return;
  }
  ++scan_;
  const bool full = scan_ % kFullScanEvery == 0;
  std::vector<Report> created;
  std::vector<Report> destroyed;
  const std::string mark = LoadMark();
  if (!full && !mark.empty() && mark == loadMark_) {
    // No process started or ended since the last scan.
    RecheckExecutables(false, created, destroyed);
    Deliver(std::move(created), std::move(destroyed));
    return;
  }
  const std::optional<std::vector<pid_t>> pids = ListProcesses();
  if (!pids) {
    return;  // keep what is known; the next scan tries again
  }
  loadMark_ = mark;
  // Processes that ended.
  for (auto it = known_.begin(); it != known_.end();) {
    if (!std::binary_search(pids->begin(), pids->end(), it->first)) {
      destroyed.push_back({kShellWindowDestroyed, it->first, std::move(it->second.exe)});
      it = known_.erase(it);
    } else {
      ++it;
    }
  }
  RecheckExecutables(full, created, destroyed);
  // Processes that started; those passed over before stay so until the next
  // full scan.
  std::vector<pid_t> passedOver;
  for (const pid_t pid : *pids) {
    if (known_.contains(pid)) {
      continue;
    }
    if (!full && std::binary_search(passedOver_.begin(), passedOver_.end(), pid)) {
      passedOver.push_back(pid);
      continue;
    }
    std::string exe = OwnExecutable(pid);
    if (exe.empty()) {
      passedOver.push_back(pid);
      continue;
    }
    created.push_back({kShellWindowCreated, pid, exe});
    known_.emplace(pid, Process{std::move(exe), scan_});
  }
  passedOver_ = std::move(passedOver);
  Deliver(std::move(created), std::move(destroyed));
}

void ProcProcessWatcher::Deliver(std::vector<Report> created, std::vector<Report> destroyed) {
  // Creations go first, so that a linked program replacing its own process
  // does not switch back and forth; each kind in process id order.
  const auto byPid = [](const Report& a, const Report& b) { return a.pid < b.pid; };
  std::stable_sort(created.begin(), created.end(), byPid);
  std::stable_sort(destroyed.begin(), destroyed.end(), byPid);
  created.insert(created.end(), std::make_move_iterator(destroyed.begin()),
                 std::make_move_iterator(destroyed.end()));
  const unsigned generation = generation_;
  for (const Report& report : created) {
    if (generation != generation_ || !callback_) {
      return;  // the callback switched the watcher off
    }
    callback_(report.message, HandleOf(report.pid), report.exe);
  }
}

}  // namespace vermio
