// Watching and ending another process of this program, by process id.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace vermio {

// A pidfd: a handle on one process that cannot come to stand for another
// process while it is open, even when the process id is reused.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  explicit ProcessHandle(int fd) : fd_(fd) {}
  ~ProcessHandle();
  ProcessHandle(ProcessHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A handle on pid; an invalid one (with a debug line) when the process is gone
// or cannot be opened.
ProcessHandle OpenProcess(pid_t pid);

// Waits up to timeout for the process behind processFd to end; true means it
// still runs after the timeout. A negative fd gives false without waiting.
// Every wait writes one line to the debug log, "QorWindow_IsProcessExist---return"
// followed by WAIT_OBJECT_0 (ended), WAIT_TIMEOUT (still running) or WAIT_FAIL
// (the wait itself failed; a second line gives the reason).
bool IsProcessExist(int processFd, std::chrono::milliseconds timeout);

// Whether pid runs the same executable file as this process, with our user id
// as its real and effective user id.
bool IsOwnProgram(pid_t pid);

// Sends SIGKILL to the process behind the handle.
[[nodiscard]] bool KillProcess(const ProcessHandle& process);

}  // namespace vermio
