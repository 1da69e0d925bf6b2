// The X11 window watcher against a real X server (Xvfb), a stand-in window
// manager that keeps _NET_CLIENT_LIST, and a helper process whose windows
// are watched.
#include "platform/shell/x11_window_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/shell/proc_process_watcher.h"
#include "shell_test_support.h"

namespace vermio {
namespace {

using testing::ShellReport;

const std::string kHelper = XWINDOW_HELPER_PATH;

std::string HelperExe() {
  return std::filesystem::canonical(kHelper).string();
}

// With the X-Resource extension the server names each window's process; without
// it the watcher falls back to _NET_WM_PID.
class X11WatcherTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Away from the others: one test here stops the server and must find its
    // number without a server afterwards.
    if (!GetParam()) {
      server = testing::XvfbServer::AwayFromTheOthers({"-extension", "X-Resource"});
    } else {
      server = testing::XvfbServer::AwayFromTheOthers();
    }
    if (server == nullptr) {
      GTEST_SKIP() << "Xvfb could not be started; the X11 watcher is not tested";
    }
    wm = std::make_unique<testing::WindowManagerStandIn>(server->Display());
    ASSERT_TRUE(wm->Ok());
    helper = std::make_unique<testing::WindowHelper>(kHelper, server->Display());
    watcher = std::make_unique<X11WindowWatcher>(server->Display());
    watcher->SetOnShellMessage(log.Callback());
  }

  void TearDown() override {
    watcher.reset();
    helper.reset();
    wm.reset();
    server.reset();
  }

  std::uint32_t OpenListed(const std::string& command = "open") {
    const std::uint32_t window = helper->Open(command);
    EXPECT_NE(window, 0u) << "the helper did not open a window";
    EXPECT_TRUE(wm->WaitListed(window, true));
    return window;
  }

  void CloseUnlisted(std::uint32_t window) {
    EXPECT_TRUE(helper->Close(window));
    EXPECT_TRUE(wm->WaitListed(window, false));
  }

  // Waits for the next n reports and takes them.
  std::vector<ShellReport> NextReports(std::size_t n) {
    EXPECT_TRUE(testing::WaitFor([&] { return log.reports.size() >= n; }))
        << "got " << log.reports.size() << " of " << n << " reports";
    return log.Take();
  }

  std::unique_ptr<testing::XvfbServer> server;
  std::unique_ptr<testing::WindowManagerStandIn> wm;
  std::unique_ptr<testing::WindowHelper> helper;
  std::unique_ptr<X11WindowWatcher> watcher;
  testing::ReportLog log;
};

TEST_P(X11WatcherTest, ReportsWindowsCreatedAndDestroyedWithTheirProgram) {
  const std::uint32_t before = OpenListed();
  ASSERT_TRUE(watcher->Activate());
  EXPECT_TRUE(watcher->Active());
  EXPECT_EQ(watcher->UsesResourceExtension(), GetParam());

  const std::uint32_t first = OpenListed();
  EXPECT_EQ(NextReports(1), (std::vector<ShellReport>{{kShellWindowCreated, first, HelperExe()}}));
  const std::uint32_t second = OpenListed();
  EXPECT_EQ(NextReports(1), (std::vector<ShellReport>{{kShellWindowCreated, second, HelperExe()}}));

  CloseUnlisted(first);
  EXPECT_EQ(NextReports(1),
            (std::vector<ShellReport>{{kShellWindowDestroyed, first, HelperExe()}}));
  // The window that was there before activation is reported only as it goes,
  // with the program found when the watcher started.
  CloseUnlisted(before);
  EXPECT_EQ(NextReports(1),
            (std::vector<ShellReport>{{kShellWindowDestroyed, before, HelperExe()}}));

  // When the program ends, its windows go with it.
  helper.reset();
  EXPECT_EQ(NextReports(1),
            (std::vector<ShellReport>{{kShellWindowDestroyed, second, HelperExe()}}));
}

TEST_P(X11WatcherTest, WindowsWithoutAKnownLocalProcessHaveNoPath) {
  ASSERT_TRUE(watcher->Activate());
  const std::uint32_t noPid = OpenListed("open-nopid");
  const std::uint32_t remote = OpenListed("open-remote");
  // The server knows that both come from a local process; the window
  // properties alone do not tell.
  const std::string expected = GetParam() ? HelperExe() : std::string();
  EXPECT_EQ(NextReports(2), (std::vector<ShellReport>{{kShellWindowCreated, noPid, expected},
                                                      {kShellWindowCreated, remote, expected}}));
}

TEST_P(X11WatcherTest, NothingIsReportedWhileInactiveAndReactivationStartsAfresh) {
  ASSERT_TRUE(watcher->Activate());
  watcher->Deactivate();
  EXPECT_FALSE(watcher->Active());
  const std::uint32_t whileOff = OpenListed();
  ASSERT_TRUE(watcher->Activate());
  const std::uint32_t whileOn = OpenListed();
  EXPECT_EQ(NextReports(1),
            (std::vector<ShellReport>{{kShellWindowCreated, whileOn, HelperExe()}}));
  watcher->Deactivate();
  CloseUnlisted(whileOn);
  testing::WaitFor([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(log.Take(), std::vector<ShellReport>{});

  ASSERT_TRUE(watcher->Activate());
  CloseUnlisted(whileOff);
  EXPECT_EQ(NextReports(1),
            (std::vector<ShellReport>{{kShellWindowDestroyed, whileOff, HelperExe()}}));
}

TEST_P(X11WatcherTest, ACallbackThatSwitchesTheWatcherOffEndsTheBatch) {
  ASSERT_TRUE(watcher->Activate());
  bool armed = false;
  int calls = 0;
  watcher->SetOnShellMessage([&](int, ShellWindowHandle, const std::string&) {
    ++calls;
    if (armed) {
      watcher->Deactivate();
    }
  });
  const std::uint32_t first = OpenListed();
  const std::uint32_t second = OpenListed();
  ASSERT_TRUE(testing::WaitFor([&] { return calls == 2; }));
  armed = true;
  wm->Hold();
  CloseUnlisted(first);
  CloseUnlisted(second);
  wm->Release();  // one change of the list for both windows
  ASSERT_TRUE(testing::WaitFor([&] { return calls > 2; }));
  testing::WaitFor([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(calls, 3) << "the first report switched the watcher off";
  EXPECT_FALSE(watcher->Active());
}

TEST_P(X11WatcherTest, TheWatcherStopsWhenTheServerGoesAway) {
  ASSERT_TRUE(watcher->Activate());
  helper.reset();
  wm.reset();
  server->Stop();
  // The tests run side by side: without the hold, the next server started
  // takes the freed number, and the watcher would find a server there.
  const testing::DisplayNumberHold hold(server->Display());
  EXPECT_TRUE(testing::WaitFor([&] { return !watcher->Active(); }));
  if (!hold.Held()) {
    GTEST_SKIP() << "another test's server took the number in the moment it was free";
  }
  EXPECT_FALSE(watcher->Activate());
}

INSTANTIATE_TEST_SUITE_P(ProcessSource, X11WatcherTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "XResource" : "WindowPid";
                         });

TEST(ShellHookFactory, ChoosesTheWindowWatcherOnlyForAnX11DesktopThatListsWindows) {
  testing::XvfbServer server;
  if (!server.Running()) {
    GTEST_SKIP() << "Xvfb could not be started";
  }
  const auto kind = [&](const std::string& platform, const std::string& display) {
    return std::string(CreateShellHook({platform, display, "/proc"})->Kind());
  };
  EXPECT_EQ(kind("xcb", server.Display()), "processes") << "no window manager yet";
  EXPECT_EQ(kind("wayland", server.Display()), "processes");
  {
    testing::WindowManagerStandIn wm(server.Display());
    ASSERT_TRUE(wm.Ok());
    EXPECT_EQ(kind("xcb", server.Display()), "X11 windows");
    EXPECT_EQ(kind("offscreen", server.Display()), "processes");
  }
  const auto noServer = testing::HoldADisplayWithoutAServer();
  ASSERT_NE(noServer, nullptr);
  EXPECT_EQ(kind("xcb", noServer->Display()), "processes") << "no server answers";
}

}  // namespace
}  // namespace vermio
