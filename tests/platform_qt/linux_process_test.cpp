/*
 * Tests waiting for, recognising and killing processes, using real children. Child owns one
 * process, either a fork of this program or a separate sleep, and ends and reaps it at the latest
 * in its destructor. LogCapture records the log lines, which are part of the expected outcome of a
 * wait.
 */
#include "platform/instance/linux_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/log.h"

extern char** environ;

namespace vermio {
namespace {

using namespace std::chrono_literals;

// Collects the debug log while it lives.
class LogCapture {
 public:
  // The sink holds a pointer to this object, so the destructor must remove it before the lines go
  // away.
  LogCapture() {
    SetLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { SetLogSink(nullptr); }
  std::vector<std::string> lines;
};

// A child process that waits for a signal: a fork of this test program, or
// another program.
class Child {
 public:
  static Child OfThisProgram() {
    Child child;
    child.pid_ = ::fork();
    // The forked copy stays in this loop until a signal ends it, so it never returns into the
    // tests.
    if (child.pid_ == 0) {
      for (;;) {
        ::pause();
      }
    }
    return child;
  }
  static Child OfSleep() {
    Child child;
    const char* argv[] = {"sleep", "30", nullptr};
    if (::posix_spawnp(&child.pid_, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      // After a failed spawn the pid is unspecified; -1 makes Kill do nothing.
      child.pid_ = -1;
    }
    return child;
  }
  // Emptying the source leaves a single owner, so the child is killed and reaped only once.
  Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  ~Child() { Kill(); }

  pid_t pid() const { return pid_; }
  // The wait status of the ended child.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Once reaped, the number may be given to another process, so Kill must not use it again.
    pid_ = -1;
    return status;
  }
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  Child() = default;
  pid_t pid_ = -1;
};

TEST(IsProcessExistTest, TimeoutMeansRunningAndEachOutcomeIsLogged) {
  Child child = Child::OfThisProgram();
  ASSERT_GT(child.pid(), 0);
  const ProcessHandle process = OpenProcess(child.pid());
  ASSERT_TRUE(process.valid());
  LogCapture log;

  EXPECT_TRUE(IsProcessExist(process.fd(), 50ms));
  ::kill(child.pid(), SIGKILL);
  // The child has ended but is not reaped yet; that must already count as gone.
  EXPECT_FALSE(IsProcessExist(process.fd(), 5000ms));
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"QorWindow_IsProcessExist---return WAIT_TIMEOUT",
                                      "QorWindow_IsProcessExist---return WAIT_OBJECT_0"}));
}

TEST(IsProcessExistTest, FailedWaitLogsTheReasonAndNoHandleDoesNotWait) {
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(IsProcessExist(-1, 5000ms));
  // With no handle the call must return long before its five seconds are up, and without logging.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_TRUE(log.lines.empty());

  // A descriptor number far above anything open.
  EXPECT_FALSE(IsProcessExist(1 << 20, 5000ms));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], "QorWindow_IsProcessExist---return WAIT_FAIL");
  EXPECT_FALSE(log.lines[1].empty());
}

TEST(IsOwnProgramTest, OnlyAProcessOfThisExecutableCounts) {
  Child same = Child::OfThisProgram();
  Child other = Child::OfSleep();
  ASSERT_GT(same.pid(), 0);
  ASSERT_GT(other.pid(), 0);
  EXPECT_TRUE(IsOwnProgram(same.pid()));
  EXPECT_FALSE(IsOwnProgram(other.pid()));

  // Saved first, since Kill resets the pid to -1. Kill also reaps, so the number no longer names a
  // process.
  const pid_t gone = same.pid();
  same.Kill();
  EXPECT_FALSE(IsOwnProgram(gone));
  EXPECT_FALSE(IsOwnProgram(0));
}

TEST(KillProcessTest, KillsTheProcessBehindTheHandle) {
  Child child = Child::OfSleep();
  ASSERT_GT(child.pid(), 0);
  const ProcessHandle process = OpenProcess(child.pid());
  ASSERT_TRUE(process.valid());
  ASSERT_TRUE(KillProcess(process));
  // A sleep left alone would exit normally, so a status of ended by SIGKILL shows that KillProcess
  // did it.
  const int status = child.Wait();
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace
}  // namespace vermio
