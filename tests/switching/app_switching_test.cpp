// Switching profiles by application, end to end over the simulated mouse: a
// fake watcher reports windows, the counting turns them into switches, and
// each switch is a request of the mouse session that writes the mouse.
#include "switching/app_switching.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <limits>
#include <memory>

#include "model/device_header.h"
#include "session/session_fixture.h"
#include "test_support/fake_shell_hook.h"

namespace vermio {
namespace {

using testing::FakeShellHook;

// Passed as the program's own window to AppSwitching and CountDesktopWindow. Reports that carry
// this handle are dropped even when their path is linked to a profile.
constexpr ShellWindowHandle kOwnWindow = 0x3A00007;
const std::string kGame = "/opt/games/game.bin";

// The command log of a switch whose header differs from what the mouse holds: four entries,
// against two in kEmptyWrite when nothing differs. The tests tell a real rewrite from a repeated
// one by comparing against these two lists.
const std::vector<std::string> kHeaderOnlyWrite = {"2 0000 0", "5 BE00 59", "5 BE3B 1", "7 0000 0"};
const std::vector<std::string> kEmptyWrite = {"2 0000 0", "7 0000 0"};

class AppSwitchingTest : public testing::SessionTest {
 protected:
  FakeShellHook hook;
  std::unique_ptr<AppSwitching> switching;
  std::vector<RequestOutcome> reported;

  // The switcher takes the session by reference, so Start must come first. Its callback appends
  // each finished request's outcome to reported, through this fixture.
  void SetUp() override {
    Start();
    switching = std::make_unique<AppSwitching>(
        *session, &hook, kOwnWindow,
        [this](const RequestOutcome& outcome) { reported.push_back(outcome); });
  }

  // The switcher goes first because it was built on the session and the hook; the base teardown
  // then runs with nothing left that refers to them.
  void TearDown() override {
    switching.reset();
    SessionTest::TearDown();
  }

  // Clearing the log drops the commands of connecting, so the next log read holds switches only. A
  // failed ASSERT_TRUE leaves just this helper, and the calling test goes on.
  void ConnectAndClear() {
    Connect();
    ASSERT_TRUE(hook.Active()) << "the watcher starts with the connection";
    sim->ClearCommandLog();
  }

  // Links profile p to path and gives it a lighting effect of its own, so
  // that a switch to it rewrites the header; saved as OK or Apply does.
  void LinkProfile(int p, std::u16string_view path, std::uint8_t effect) {
    // Both setters change only the profile being edited; the switcher goes by the path once
    // SaveProfile has run. An effect equal to the one in the mouse would make the switch an empty
    // write.
    SetProfileExePath(Profile(p), path);
    ProfileHeader(Profile(p))[kHeaderLightEffect] = effect;
    ASSERT_TRUE(session->SaveProfile(p));
  }

  // Runs the switch requests posted so far, to their end.
  std::vector<std::string> RunPostedSwitches() {
    // A report only posts its switch, so the event loop has to deliver it before there is anything
    // to wait for. The log is copied before it is cleared, so each call returns just the commands
    // since the previous one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(session->WaitUntil([this] { return !session->Busy(); }, std::chrono::seconds(10)));
    std::vector<std::string> log = sim->CommandLog();
    sim->ClearCommandLog();
    return log;
  }

  // Reads the simulated mouse's memory directly, to show that the switch reached the mouse and not
  // just the session.
  std::uint8_t MouseLightEffect() const { return sim->Firmware().memory()[kHeaderLightEffect]; }
};

TEST_F(AppSwitchingTest, WindowsOfALinkedProgramHoldItsProfileUntilTheLastOneCloses) {
  ConnectAndClear();
  LinkProfile(1, u"/opt/games/game.bin", 5);
  constexpr std::uint8_t kBaseEffect = 2;
  ASSERT_EQ(MouseLightEffect(), kBaseEffect);

  hook.Report(kShellWindowCreated, 0x400001, kGame);
  EXPECT_TRUE(sim->CommandLog().empty()) << "the switch waits for the event loop";
  EXPECT_EQ(RunPostedSwitches(), kHeaderOnlyWrite);
  // A switch moves the active profile but leaves the confirmed one at 0, and that is the profile
  // the last close returns to.
  EXPECT_EQ(session->ActiveProfile(), 1);
  EXPECT_EQ(session->ConfirmedProfile(), 0);
  EXPECT_EQ(MouseLightEffect(), 5);
  EXPECT_TRUE(hook.Active()) << "the write restores the watcher";

  // Every further window posts the switch again; the mouse already holds it.
  hook.Report(kShellWindowCreated, 0x400002, kGame);
  EXPECT_EQ(RunPostedSwitches(), kEmptyWrite);
  // Windows of other programs change nothing.
  hook.Report(kShellWindowCreated, 0x500001, "/usr/bin/editor");
  hook.Report(kShellWindowDestroyed, 0x500001, "/usr/bin/editor");
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});

  hook.Report(kShellWindowDestroyed, 0x400001, kGame);
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{}) << "one window is still open";
  // Two windows opened and one closed: the counter went 1, 2, 1. No return is posted until it
  // reaches 0.
  EXPECT_EQ(switching->Watch().counters[1], 1);

  hook.Report(kShellWindowDestroyed, 0x400002, kGame);
  EXPECT_EQ(RunPostedSwitches(), kHeaderOnlyWrite);
  EXPECT_EQ(session->ActiveProfile(), 0);
  EXPECT_EQ(MouseLightEffect(), kBaseEffect);
  // Three requests in all: one for each of the two opened windows and one for the last close. The
  // editor's windows and the first close posted none.
  ASSERT_EQ(reported.size(), 3u);
  for (const RequestOutcome& outcome : reported) {
    EXPECT_TRUE(outcome.Ok()) << outcome.message;
  }
}

TEST_F(AppSwitchingTest, TheReturnWaitsForEveryLinkedProgram) {
  ConnectAndClear();
  LinkProfile(1, u"/opt/games/game.bin", 5);
  LinkProfile(3, u"/opt/games/racer", 7);
  ASSERT_TRUE(Activate(2).Succeeded());  // the confirmed profile the switches return to
  sim->ClearCommandLog();

  hook.Report(kShellWindowCreated, 0x400001, kGame);
  hook.Report(kShellWindowCreated, 0x600001, "/opt/games/racer");
  EXPECT_EQ(RunPostedSwitches().size(), 8u) << "two switches, each a header write";
  EXPECT_EQ(session->ActiveProfile(), 3);

  hook.Report(kShellWindowDestroyed, 0x400001, kGame);
  // Profile 1's counter is back at 0, but profile 3 still counts one window, so no return is
  // posted.
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});
  EXPECT_EQ(session->ActiveProfile(), 3);

  hook.Report(kShellWindowDestroyed, 0x600001, "/opt/games/racer");
  EXPECT_EQ(RunPostedSwitches(), kHeaderOnlyWrite);
  EXPECT_EQ(session->ActiveProfile(), 2);
}

TEST_F(AppSwitchingTest, APathTypedButNotSavedDoesNotSwitch) {
  ConnectAndClear();
  // The path is set without SaveProfile, so the watch still has no path for profile 1 and the
  // window is not counted.
  SetProfileExePath(Profile(1), u"/opt/games/game.bin");
  hook.Report(kShellWindowCreated, 0x400001, kGame);
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});
  EXPECT_EQ(switching->Watch().counters[1], 0);

  ASSERT_TRUE(session->SaveProfile(1));
  hook.Report(kShellWindowCreated, 0x400002, kGame);
  // No effect was changed here, so profile 1's header matches the mouse: the write is empty, yet
  // the active profile still becomes 1.
  EXPECT_EQ(RunPostedSwitches(), kEmptyWrite);
  EXPECT_EQ(session->ActiveProfile(), 1);
}

TEST_F(AppSwitchingTest, AWindowOpenBeforeTheMouseArrivedIsNotCountedButItsCloseReturns) {
  LinkProfile(1, u"/opt/games/game.bin", 5);
  hook.Report(kShellWindowCreated, 0x400001, kGame);  // the watcher is off
  ConnectAndClear();
  EXPECT_EQ(switching->Watch().counters, (std::array<int, kProfileCount>{}));
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});

  // The counter is already 0 and stays there. With no linked window counted, the close still posts
  // a return to profile 0, which the mouse already holds.
  hook.Report(kShellWindowDestroyed, 0x400001, kGame);
  EXPECT_EQ(switching->Watch().counters[1], 0);
  EXPECT_EQ(RunPostedSwitches(), kEmptyWrite) << "a write of the confirmed profile";
  EXPECT_EQ(session->ActiveProfile(), 0);
}

// The watcher is off while a write runs and while no mouse is connected.
TEST_F(AppSwitchingTest, TheWatcherRestsDuringWritesAndWithoutAMouse) {
  ConnectAndClear();
  std::vector<bool> activeWhileBusy;
  struct Observer final : SessionListener {
    FakeShellHook& hook;
    std::vector<bool>& seen;
    Observer(FakeShellHook& h, std::vector<bool>& s) : hook(h), seen(s) {}
    // Samples the watcher inside the end-of-write callback, where it is still off; it is on again
    // by the time Activate has returned.
    void OnWriteEnded(int, const WriteOutcome&) override { seen.push_back(hook.Active()); }
  } observer(hook, activeWhileBusy);
  session->AddListener(&observer);
  ASSERT_TRUE(Activate(0, WriteMode::Force).Succeeded());
  // The observer is a local of this test, so the session must let go of it before the scope ends.
  session->RemoveListener(&observer);
  EXPECT_EQ(activeWhileBusy, std::vector<bool>{false});
  EXPECT_TRUE(hook.Active()) << "back on once the write has ended";
  Unplug();
  EXPECT_FALSE(hook.Active());
}

// The counting alone, with the switches it calls for returned.
class CountingTest : public ::testing::Test {
 protected:
  std::unique_ptr<ProfileSet> profiles = std::make_unique<ProfileSet>();
  LaunchWatch watch;
  int confirmed = 0;
  std::vector<std::int64_t> posts;

  void SetUp() override { ResetProfileToDefaults(*profiles, -1); }

  void Link(int p, std::u16string_view path) {
    // Matching uses the watch's own copy of the paths, so a link has no effect until Refresh has
    // taken it over.
    SetProfileExePath((*profiles)[static_cast<std::size_t>(p)], path);
    watch.Refresh(*profiles);
  }

  void Report(int message, ShellWindowHandle window, std::string_view exe) {
    // An empty result means no switch is called for; the counters in watch may have changed all
    // the same.
    if (const std::optional<int> p =
            CountDesktopWindow(watch, confirmed, kOwnWindow, message, window, exe)) {
      posts.push_back(*p);
    }
  }

  // Swapping leaves posts empty, so each call returns only the switches since the one before.
  std::vector<std::int64_t> PostedProfiles() {
    std::vector<std::int64_t> taken;
    taken.swap(posts);
    return taken;
  }
};

TEST_F(CountingTest, RefreshResetsOnlyTheCountersOfChangedPaths) {
  watch.counters = {5, 5, 5, 5, 5};
  Link(1, u"/usr/bin/game");
  EXPECT_EQ(watch.counters, (std::array<int, 5>{5, 0, 5, 5, 5}));
  EXPECT_EQ(watch.paths[1][0], '/');
  // Index 2 holds the second character of "/usr", so each character takes two places in the
  // buffer.
  EXPECT_EQ(watch.paths[1][2], 'u');

  watch.counters[1] = 2;
  watch.Refresh(*profiles);
  EXPECT_EQ(watch.counters[1], 2) << "an unchanged path keeps its count";

  watch.Clear();
  EXPECT_EQ(watch.counters, (std::array<int, 5>{}));
  EXPECT_EQ(watch.paths[1][0], 0);
}

TEST_F(CountingTest, PathsMatchIgnoringLetterCase) {
  // Besides plain letters the cases cover accented ones, a path that is the beginning of the other
  // in both directions, and a trailing space, which counts as a difference.
  const struct {
    std::u16string linked;
    std::string reported;
    bool matches;
  } kCases[] = {
      {u"/opt/Games/Game.bin", "/OPT/GAMES/GAME.BIN", true},
      {u"c:\\games\\game.exe", "C:\\GAMES\\GAME.EXE", true},
      {u"/home/zoë/spiele/über", "/HOME/ZOË/SPIELE/ÜBER", true},
      {u"/opt/games/game", "/opt/games/game2", false},
      {u"/opt/games/game2", "/opt/games/game", false},
      {u"/opt/games/game", "/opt/games/game ", false},
      // One character is too short to be a path that was found out.
      {u"/", "/", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reported);
    Link(2, c.linked);
    Report(kShellWindowCreated, 0x400001, c.reported);
    EXPECT_EQ(PostedProfiles(),
              c.matches ? std::vector<std::int64_t>{2} : std::vector<std::int64_t>{});
    EXPECT_EQ(watch.counters[2], c.matches ? 1 : 0);
    // Keeps one case's count out of the next without relying on Refresh to reset it.
    watch.counters[2] = 0;
  }
}

TEST_F(CountingTest, TwoProfilesWithOnePathChooseTheLowerOne) {
  // The higher profile is linked first, so the result shows that the index decides and not the
  // order of linking. Only the chosen profile counts the windows.
  Link(3, u"/opt/games/game.bin");
  Link(1, u"/opt/Games/game.bin");
  for (int i = 0; i < 2; ++i) {
    Report(kShellWindowCreated, 0x400001 + i, kGame);
  }
  EXPECT_EQ(PostedProfiles(), (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(watch.counters, (std::array<int, kProfileCount>{0, 2, 0, 0, 0}));
}

TEST_F(CountingTest, OwnWindowOtherCodesAndUnknownProgramsAreIgnored) {
  Link(0, u"/opt/games/game.bin");
  Report(kShellWindowCreated, kOwnWindow, kGame);
  Report(kShellWindowDestroyed, kOwnWindow, kGame);
  // Codes 3 and 0 are neither the created nor the destroyed message, so a linked path alone is not
  // enough.
  Report(3, 0x400001, kGame);
  Report(0, 0x400001, kGame);
  Report(kShellWindowCreated, 0x400001, "");
  // All counters are 0 here, as in a close that posts a return, but the program is not linked, so
  // nothing is posted.
  Report(kShellWindowDestroyed, 0x400001, "/usr/bin/other");
  EXPECT_EQ(PostedProfiles(), std::vector<std::int64_t>{});
  EXPECT_EQ(watch.counters, (std::array<int, kProfileCount>{}));
}

TEST_F(CountingTest, CountersNeitherOverflowNorGoBelowZero) {
  Link(2, u"/opt/games/game.bin");
  // Differs from the linked profile 2, so a posted 4 can only be a return and a posted 2 only a
  // switch to the program's profile.
  confirmed = 4;
  watch.counters[2] = std::numeric_limits<int>::max();
  Report(kShellWindowCreated, 0x400001, kGame);
  // At the largest int the count stays put instead of wrapping, while the switch is still posted.
  EXPECT_EQ(watch.counters[2], std::numeric_limits<int>::max());
  EXPECT_EQ(PostedProfiles(), std::vector<std::int64_t>{2});

  watch.counters[2] = 0;
  Report(kShellWindowDestroyed, 0x400001, kGame);
  Report(kShellWindowDestroyed, 0x400001, kGame);
  EXPECT_EQ(watch.counters[2], 0);
  // Each close at 0 posts the return again, so two closes give two entries of 4.
  EXPECT_EQ(PostedProfiles(), (std::vector<std::int64_t>{4, 4}));
}

TEST_F(CountingTest, PathsAreComparedAsReadIntoA520UnitBuffer) {
  // A linked path of the full 520 units can never be matched: the module
  // path is cut to 519 units.
  const std::string longPath = "/" + std::string(519, 'a');
  // Profile 0 would win as the lower index if its 520-unit path matched. The reported path, cut to
  // 519 units, equals profile 1's, so a result of 1 shows that the full-length link was passed
  // over.
  Link(0, Utf8ToUtf16(longPath));
  Link(1, Utf8ToUtf16(longPath.substr(0, 519)));
  Report(kShellWindowCreated, 0x400001, longPath);
  EXPECT_EQ(PostedProfiles(), std::vector<std::int64_t>{1});
}

}  // namespace
}  // namespace vermio
