// The process watcher against a folder laid out like /proc, and once against
// the real /proc with a child process.
#include "platform/shell/proc_process_watcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "shell_test_support.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using testing::ShellReport;

// The user the watcher is made for. Processes given kSomeoneElse must never show up in a report.
constexpr uid_t kUs = 1000;
constexpr uid_t kSomeoneElse = 1001;

// The handle comes from HandleOf, so the expectations hold however a process id is turned into a
// window handle.
ShellReport Created(pid_t pid, std::string exe) {
  return {kShellWindowCreated, ProcProcessWatcher::HandleOf(pid), std::move(exe)};
}
ShellReport Destroyed(pid_t pid, std::string exe) {
  return {kShellWindowDestroyed, ProcProcessWatcher::HandleOf(pid), std::move(exe)};
}

class FakeProcTest : public ::testing::Test {
 protected:
  // Declared before the watcher, whose initializer reads proc.path(): members are initialized in
  // the order of declaration.
  TempDir proc;
  // With an hour between timer scans, a test sees only the scans it asks for through Scan().
  ProcProcessWatcher watcher{proc.path(), kUs, std::chrono::hours(1)};
  testing::ReportLog log;

  void SetUp() override { watcher.SetOnShellMessage(log.Callback()); }

  // A process as /proc shows it: a status file with the real, effective,
  // saved and file-system user ids, and the exe link (none: unreadable).
  void AddProcess(pid_t pid, uid_t uid, const std::string& exe) {
    const std::filesystem::path dir = proc.path() / std::to_string(pid);
    std::filesystem::create_directories(dir);
    // Only the effective id is shifted by 7: for kUs the line reads 1000, 1007, 1000, 1000, so a
    // watcher that compared the effective id would miss the user's own processes. The temporary
    // stream closes at the end of the statement, so the file is complete before the next scan.
    std::ofstream(dir / "status") << "Name:\tproc\nState:\tS (sleeping)\nUid:\t" << uid << "\t"
                                  << uid + 7 << "\t" << uid << "\t" << uid << "\nGid:\t100\n";
    SetExe(pid, exe);
  }
  // An existing link has to go first, since create_symlink fails on a name already taken; removing
  // a link that isn't there is no error. The target need not exist, so made-up program paths will
  // do.
  void SetExe(pid_t pid, const std::string& exe) {
    const std::filesystem::path link = proc.path() / std::to_string(pid) / "exe";
    std::filesystem::remove(link);
    if (!exe.empty()) {
      std::filesystem::create_symlink(exe, link);
    }
  }
  void RemoveProcess(pid_t pid) { std::filesystem::remove_all(proc.path() / std::to_string(pid)); }
};

TEST_F(FakeProcTest, ReportsNewAndEndedProcessesOfTheUserOnly) {
  AddProcess(100, kUs, "/usr/bin/shell");
  AddProcess(101, kSomeoneElse, "/usr/bin/daemon");
  ASSERT_TRUE(watcher.Activate());
  watcher.Scan();
  EXPECT_EQ(log.Take(), std::vector<ShellReport>{}) << "what ran before is not new";

  AddProcess(200, kUs, "/opt/games/game.bin");
  AddProcess(201, kSomeoneElse, "/opt/games/game.bin");
  AddProcess(202, kUs, "");  // a zombie or kernel thread: no readable executable
  // Entries that are not processes.
  std::filesystem::create_directories(proc.path() / "self");
  // Starts with digits but is no number, so parsing only the leading digits would wrongly find
  // process 12. The entry 300 below is the opposite case: a valid number, but not a folder.
  std::filesystem::create_directories(proc.path() / "12ab");
  std::ofstream(proc.path() / "300") << "a file";
  watcher.Scan();
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(200, "/opt/games/game.bin")}));
  watcher.Scan();
  EXPECT_EQ(log.Take(), std::vector<ShellReport>{}) << "each process is reported once";

  RemoveProcess(100);
  // The folder and its status file stay; only the missing link tells that 200 has ended.
  SetExe(200, "");  // became a zombie: it has ended
  // Never reported as created, so its end must not be reported either.
  RemoveProcess(101);
  AddProcess(400, kUs, "/usr/bin/editor");
  watcher.Scan();
  // Creations first; the ended processes with the paths they had.
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(400, "/usr/bin/editor"),
                                                  Destroyed(100, "/usr/bin/shell"),
                                                  Destroyed(200, "/opt/games/game.bin")}));
}

// Both reports carry the same handle, because the process id stays; only the path tells the old
// program from the new one.
TEST_F(FakeProcTest, AProcessRunningAnotherProgramIsANewWindow) {
  AddProcess(100, kUs, "/usr/bin/launcher");
  ASSERT_TRUE(watcher.Activate());
  SetExe(100, "/opt/games/game.bin");
  watcher.Scan();
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(100, "/opt/games/game.bin"),
                                                  Destroyed(100, "/usr/bin/launcher")}));
}

// The mark is in the last two fields of loadavg, as in "1/80 500": tasks running and in total,
// then the newest process id. The file must exist before Activate(), so that the first scan
// already has a mark to compare with.
TEST_F(FakeProcTest, AnUnchangedLoadMarkSkipsTheListingUntilTheTenthScan) {
  const auto setLoad = [&](const char* text) { std::ofstream(proc.path() / "loadavg") << text; };
  setLoad("0.10 0.20 0.30 1/80 500\n");
  AddProcess(100, kUs, "/usr/bin/shell");
  ASSERT_TRUE(watcher.Activate());
  // A process folder appears while the kernel's mark stays (as it never
  // would on a real tree): scans 1..9 do not list the tree.
  AddProcess(200, kUs, "/opt/games/game.bin");
  for (int scan = 1; scan <= 9; ++scan) {
    watcher.Scan();
  }
  EXPECT_EQ(log.Take(), std::vector<ShellReport>{});
  watcher.Scan();  // the tenth
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(200, "/opt/games/game.bin")}));
  // A new newest process id is listed at once.
  AddProcess(300, kUs, "/usr/bin/editor");
  // The newest id goes from 500 to 300. This is scan 11, so the listing is due to the mark and not
  // to the count of ten.
  setLoad("0.10 0.20 0.30 2/81 300\n");
  watcher.Scan();
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(300, "/usr/bin/editor")}));
  // So is a lower task count: a process ended.
  RemoveProcess(100);
  // The newest id stays 300 here, so only the task field, 2/81 to 1/80, can give the change away.
  setLoad("0.10 0.20 0.30 1/80 300\n");
  watcher.Scan();
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Destroyed(100, "/usr/bin/shell")}));
}

// No loadavg exists in this tree, and new folders are still found on each scan. What waits for the
// tenth scan is the second look at the exe link of a process that has been known for a while.
TEST_F(FakeProcTest, AnOldProcessRunningAnotherProgramIsSeenOnTheTenthScan) {
  AddProcess(100, kUs, "/usr/bin/launcher");
  ASSERT_TRUE(watcher.Activate());
  // Ages process 100 past the scans in which its link is still read each time.
  for (int scan = 1; scan <= 10; ++scan) {
    watcher.Scan();
  }
  AddProcess(200, kUs, "/usr/bin/launcher");
  watcher.Scan();  // 11: 200 is young, 100 no longer
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(200, "/usr/bin/launcher")}));
  SetExe(100, "/opt/games/old.bin");
  SetExe(200, "/opt/games/young.bin");
  watcher.Scan();  // 12
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(200, "/opt/games/young.bin"),
                                                  Destroyed(200, "/usr/bin/launcher")}));
  // Seven scans in which the change to 100, made before scan 12, must stay unnoticed.
  for (int scan = 13; scan <= 19; ++scan) {
    watcher.Scan();
  }
  EXPECT_EQ(log.Take(), std::vector<ShellReport>{});
  watcher.Scan();  // 20: every process is looked at
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(100, "/opt/games/old.bin"),
                                                  Destroyed(100, "/usr/bin/launcher")}));
}

// Each activation takes a new baseline. The second one holds only 200, so neither the arrival of
// 200 nor the end of 100, both while switched off, is ever reported.
TEST_F(FakeProcTest, InactiveWatchersReportNothingAndStartAfresh) {
  watcher.Scan();
  AddProcess(100, kUs, "/usr/bin/a");
  watcher.Scan();
  EXPECT_EQ(log.Take(), std::vector<ShellReport>{}) << "never activated";

  ASSERT_TRUE(watcher.Activate());
  watcher.Deactivate();
  EXPECT_FALSE(watcher.Active());
  AddProcess(200, kUs, "/usr/bin/b");
  RemoveProcess(100);
  watcher.Scan();
  EXPECT_EQ(log.Take(), std::vector<ShellReport>{});

  ASSERT_TRUE(watcher.Activate());
  RemoveProcess(200);
  watcher.Scan();
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Destroyed(200, "/usr/bin/b")}));
}

// The watcher is active again when the callback returns, so checking Active() alone would not stop
// the interrupted scan from going on to report the second process.
TEST_F(FakeProcTest, ACallbackThatSwitchesTheWatcherOffEndsTheScan) {
  ASSERT_TRUE(watcher.Activate());
  int calls = 0;
  watcher.SetOnShellMessage([&](int, ShellWindowHandle, const std::string&) {
    ++calls;
    watcher.Deactivate();
    ASSERT_TRUE(watcher.Activate());  // as a write to the mouse does around itself
  });
  AddProcess(100, kUs, "/usr/bin/a");
  AddProcess(200, kUs, "/usr/bin/b");
  watcher.Scan();
  EXPECT_EQ(calls, 1);
  watcher.Scan();
  EXPECT_EQ(calls, 1) << "both processes were running when the watcher started again";
}

TEST_F(FakeProcTest, AMissingTreeCannotBeWatched) {
  ProcProcessWatcher missing(proc.path() / "absent", kUs);
  EXPECT_FALSE(missing.Activate());
  EXPECT_FALSE(missing.Active());
}

// Nothing calls Scan() here; WaitFor runs the Qt event loop, which lets the timer fire. The
// process is added after activation, or it would belong to the baseline.
TEST_F(FakeProcTest, TheTimerScansWhileActive) {
  ProcProcessWatcher timed(proc.path(), kUs, std::chrono::milliseconds(10));
  timed.SetOnShellMessage(log.Callback());
  ASSERT_TRUE(timed.Activate());
  AddProcess(100, kUs, "/usr/bin/a");
  EXPECT_TRUE(testing::WaitFor([&] { return !log.reports.empty(); }));
  EXPECT_EQ(log.Take(), (std::vector<ShellReport>{Created(100, "/usr/bin/a")}));
}

TEST(ProcProcessWatcher, SeesAChildProcessOnTheRealProc) {
  ProcProcessWatcher watcher("/proc", ::getuid(), std::chrono::hours(1));
  testing::ReportLog log;
  watcher.SetOnShellMessage(log.Callback());
  ASSERT_TRUE(watcher.Activate());

  // The exe link in /proc names the resolved file, while /bin or sleep itself may be a symbolic
  // link.
  const std::string sleep = std::filesystem::canonical("/bin/sleep").string();
  pid_t child = 0;
  char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
  watcher.Scan();
  const std::vector<ShellReport> started = log.Take();
  // Searched for rather than compared as a whole, since other processes of the same user may start
  // or end meanwhile.
  EXPECT_NE(std::find(started.begin(), started.end(), Created(child, sleep)), started.end());

  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  // The child has been reaped by waitpid, so its folder is gone from /proc; after kill alone it
  // might still be running.
  watcher.Scan();
  const std::vector<ShellReport> ended = log.Take();
  EXPECT_NE(std::find(ended.begin(), ended.end(), Destroyed(child, sleep)), ended.end());
}

}  // namespace
}  // namespace vermio
