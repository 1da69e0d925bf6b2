/*
 * Watches and ends another process through a pidfd, which polls as readable once that process has
 * ended. The handle is opened first, then waited on, and only a process that outlives the wait is
 * checked with IsOwnProgram and killed. The wait and the signal go through the descriptor, while
 * the identity check reads /proc by process id. A failed open, wait or kill leaves a debug line
 * with the reason.
 */
#include "platform/instance/linux_process.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "base/log.h"

namespace vermio {

namespace {

constexpr char kWaitLinePrefix[] = "QorWindow_IsProcessExist---return ";

// Compares device and inode rather than paths, because stat follows the /proc exe links to the
// executables themselves. If either cannot be examined the answer is false.
bool SameFile(const char* a, const char* b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// True when the "Uid:" line of /proc/PID/status has uid as real and effective id.
bool RunsAsUser(pid_t pid, uid_t uid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) == 0) {
      std::istringstream fields(line.substr(4));
      long long real = -1;
      long long effective = -1;
      fields >> real >> effective;
      // The line lists the real id first and the effective id second. "1000 0" therefore fails for
      // uid 1000, and so does a line from which two numbers cannot be read.
      return fields && real == uid && effective == uid;
    }
  }
  return false;
}

}  // namespace

ProcessHandle::~ProcessHandle() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  // Without this test a self-move would close the descriptor and then lose it.
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = other.fd_;
    // Ownership moves here; otherwise both destructors would close the same descriptor.
    other.fd_ = -1;
  }
  return *this;
}

ProcessHandle OpenProcess(pid_t pid) {
  // Called through syscall() so that the C library need not know pidfd_open.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    LogDebug(Format("process %d cannot be opened: %s", static_cast<int>(pid), ::strerror(errno)));
    return ProcessHandle();
  }
  return ProcessHandle(fd);
}

bool IsProcessExist(int processFd, std::chrono::milliseconds timeout) {
  if (processFd < 0) {
    return false;
  }
  using Clock = std::chrono::steady_clock;
  // Fixed once, so a signal that interrupts poll does not restart the full wait: after 1200 ms of
  // a 3000 ms timeout, the next round waits at most 1800 ms.
  const Clock::time_point deadline = Clock::now() + timeout;
  pollfd entry{processFd, POLLIN, 0};
  int ready;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Clamped at zero because poll takes a negative timeout as "wait without limit".
    ready = ::poll(&entry, 1,
                   static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count())));
    if (ready >= 0 || errno != EINTR) {
      break;
    }
  }
  // poll reports a descriptor that is not open as a positive result with POLLNVAL, which would
  // otherwise pass for an ended process.
  if (ready > 0 && (entry.revents & POLLNVAL) != 0) {
    ready = -1;
    errno = EBADF;
  }
  if (ready < 0) {
    // Saved first, since the logging call may change errno.
    const int error = errno;
    LogDebug(std::string(kWaitLinePrefix) + "WAIT_FAIL");
    LogDebug(::strerror(error));
    return false;
  }
  if (ready == 0) {
    LogDebug(std::string(kWaitLinePrefix) + "WAIT_TIMEOUT");
    return true;
  }
  LogDebug(std::string(kWaitLinePrefix) + "WAIT_OBJECT_0");
  return false;
}

bool IsOwnProgram(pid_t pid) {
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  return pid > 0 && SameFile(exe.c_str(), "/proc/self/exe") && RunsAsUser(pid, ::geteuid());
}

bool KillProcess(const ProcessHandle& process) {
  if (::syscall(SYS_pidfd_send_signal, process.fd(), SIGKILL, nullptr, 0) != 0) {
    LogDebug(Format("process cannot be killed: %s", ::strerror(errno)));
    return false;
  }
  return true;
}

}  // namespace vermio
