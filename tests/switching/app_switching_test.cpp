// Switching profiles by application, end to end over the simulated mouse: a
// fake watcher reports windows, the handler counts them and posts queued
// switch requests, and each request writes the mouse through the device link.
#include "switching/app_switching.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <limits>
#include <memory>

#include "device/poll_waiter.h"
#include "device/sim_link_fixture.h"
#include "model/profile_files.h"
#include "sim/sim_mouse.h"
#include "test_support/fake_shell_hook.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using testing::FakeShellHook;

// Keeps the watcher on while the mouse is connected and off while the link
// writes, as the main window does.
class HookHost final : public DeviceLinkHost {
 public:
  explicit HookHost(ShellHook& hook) : hook_(hook) {}
  bool ShellHookActive() const override { return hook_.Active(); }
  void SetShellHookActive(bool active) override {
    if (!active) {
      hook_.Deactivate();
    } else if (!hook_.Activate()) {
      ADD_FAILURE() << "the fake watcher always activates";
    }
  }

 private:
  ShellHook& hook_;
};

constexpr ShellWindowHandle kOwnWindow = 0x3A00007;
constexpr std::uint64_t kToken = 0x5EED;
const std::string kGame = "/opt/games/game.bin";

// Command logs of one switch. The first is for a profile whose header differs from what the mouse
// holds; when nothing differs, the two entries in the middle are left out and the second remains.
const std::vector<std::string> kHeaderOnlyWrite = {"2 0000 0", "5 BE00 59", "5 BE3B 1", "7 0000 0"};
const std::vector<std::string> kEmptyWrite = {"2 0000 0", "7 0000 0"};

// The path under test runs from hook.Report through OnDesktopWindowEvent and the poster to
// HandleSwitchProfile and the simulated mouse. Posted requests wait until RunPostedSwitches runs
// the event loop, so tests can look at the state before and after the switch.
class AppSwitchingTest : public ::testing::Test {
 protected:
  TempDir tmp;
  ModelState state;
  FakeShellHook hook;
  HookHost host{hook};
  testing::RecordingPointer pointer;
  std::unique_ptr<SimMouse> sim;
  std::unique_ptr<PollWaiter> waiter;
  std::unique_ptr<ProfileFileStore> store;
  std::unique_ptr<DeviceLink> link;
  QObject mainWindow;
  AppSwitchingContext context;

  // The simulator gets the same ids as the link, so enumeration finds it. sim, waiter and store
  // have to exist before link, which is built on them.
  void SetUp() override {
    SimOptions options;
    options.vid = testing::kTestVid;
    options.pid = testing::kTestPid;
    sim = std::make_unique<SimMouse>(std::move(options));
    waiter = std::make_unique<PollWaiter>(*sim, std::chrono::milliseconds(200),
                                          std::chrono::milliseconds(0));
    LoadProfiles(state, ConfigFolder(), -1);
    store = std::make_unique<ProfileFileStore>(ConfigFolder(), tmp.path() / "config.ini");
    link = std::make_unique<DeviceLink>(*sim, state, *waiter, pointer, host, *store,
                                        MouseIds{testing::kTestVid, testing::kTestPid});
    link->SetStartedOk(true);
    context.ownWindow = kOwnWindow;
    context.senderToken = kToken;
    context.post = QueuedSwitchPoster(&mainWindow, [this](const SwitchRequest& message) {
      // An empty outcome means that the request was dropped, so each request posted through this
      // context must be accepted and written; tests of bad requests call HandleSwitchProfile
      // directly.
      const std::optional<WriteOutcome> outcome =
          HandleSwitchProfile(state, *link, kToken, message, [this] { ++pageRefreshes; });
      EXPECT_TRUE(outcome && outcome->Succeeded());
    });
    hook.SetOnShellMessage([this](int message, ShellWindowHandle window, const std::string& exe) {
      OnDesktopWindowEvent(state, context, message, window, exe);
    });
  }

  // link was built on the waiter and the simulator and must go before them.
  void TearDown() override {
    link.reset();
    waiter.reset();
    sim.reset();
  }

  std::filesystem::path ConfigFolder() const { return tmp.path() / "config"; }

  // Connecting turns the watcher on through host. The command log is cleared so that tests see
  // just the writes that follow.
  void Connect() {
    link->EnumerateDevices();
    ASSERT_TRUE(link->Connected());
    ASSERT_TRUE(hook.Active());
    sim->ClearCommandLog();
  }

  // Links profile p to path and gives it a lighting effect of its own, so
  // that a switch to it rewrites the header; saved as OK or Apply does.
  void LinkProfile(int p, std::u16string_view path, std::uint8_t effect) {
    SetProfileExePath(state.Profiles[static_cast<std::size_t>(p)], path);
    ProfileHeader(state.Profiles[static_cast<std::size_t>(p)])[kHeaderLightEffect] = effect;
    // Matching uses the saved paths, so without this save the link would have no effect on window
    // reports.
    ASSERT_TRUE(SaveProfiles(state, ConfigFolder(), -1));
  }

  // Runs the switch requests posted so far.
  std::vector<std::string> RunPostedSwitches() {
    // Queued calls run here, and the log is taken and cleared so that each call returns just the
    // writes since the last one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::vector<std::string> log = sim->CommandLog();
    sim->ClearCommandLog();
    return log;
  }

  std::uint8_t MouseLightEffect() const { return sim->Firmware().memory()[kHeaderLightEffect]; }

  int pageRefreshes = 0;
};

TEST_F(AppSwitchingTest, WindowsOfALinkedProgramHoldItsProfileUntilTheLastOneCloses) {
  Connect();
  // Saving changes the files but does not write the mouse, which still has the light effect of
  // profile 0.
  LinkProfile(1, u"/opt/games/game.bin", 5);
  constexpr std::uint8_t kBaseEffect = 2;
  ASSERT_EQ(MouseLightEffect(), kBaseEffect);

  hook.Report(kShellWindowCreated, 0x400001, kGame);
  EXPECT_TRUE(sim->CommandLog().empty()) << "the switch waits for the event loop";
  EXPECT_EQ(RunPostedSwitches(), kHeaderOnlyWrite);
  EXPECT_EQ(state.ActiveProfile, 1);
  EXPECT_EQ(state.EditedProfile, 1);
  EXPECT_EQ(state.BaseProfile, 0);
  EXPECT_EQ(pageRefreshes, 1);
  EXPECT_EQ(MouseLightEffect(), 5);
  EXPECT_TRUE(hook.Active()) << "the write restores the watcher";

  // Every further window posts the switch again; the mouse already holds it.
  hook.Report(kShellWindowCreated, 0x400002, kGame);
  EXPECT_EQ(RunPostedSwitches(), kEmptyWrite);
  // Windows of other programs change nothing.
  hook.Report(kShellWindowCreated, 0x500001, "/usr/bin/editor");
  hook.Report(kShellWindowDestroyed, 0x500001, "/usr/bin/editor");
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});

  // Two windows were counted; this close brings the counter from 2 to 1, and the return is posted
  // when it reaches 0.
  hook.Report(kShellWindowDestroyed, 0x400001, kGame);
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{}) << "one window is still open";
  EXPECT_EQ(state.LaunchCounters[1], 1);

  hook.Report(kShellWindowDestroyed, 0x400002, kGame);
  EXPECT_EQ(RunPostedSwitches(), kHeaderOnlyWrite);
  EXPECT_EQ(state.ActiveProfile, 0);
  EXPECT_EQ(state.EditedProfile, 0);
  EXPECT_EQ(MouseLightEffect(), kBaseEffect);
}

TEST_F(AppSwitchingTest, TheReturnWaitsForEveryLinkedProgram) {
  Connect();
  LinkProfile(1, u"/opt/games/game.bin", 5);
  LinkProfile(3, u"/opt/games/racer", 7);
  // A base other than 0 shows that the return goes to BaseProfile and not simply to the first
  // profile.
  state.BaseProfile = 2;

  hook.Report(kShellWindowCreated, 0x400001, kGame);
  hook.Report(kShellWindowCreated, 0x600001, "/opt/games/racer");
  // Both requests are queued before either runs. They run in order, so the last program opened
  // wins, and a header write logs four entries, 2 * 4 = 8.
  EXPECT_EQ(RunPostedSwitches().size(), 8u) << "two switches, each a full write";
  EXPECT_EQ(state.ActiveProfile, 3);

  hook.Report(kShellWindowDestroyed, 0x400001, kGame);
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});
  EXPECT_EQ(state.ActiveProfile, 3);

  hook.Report(kShellWindowDestroyed, 0x600001, "/opt/games/racer");
  EXPECT_EQ(RunPostedSwitches(), kHeaderOnlyWrite);
  EXPECT_EQ(state.ActiveProfile, 2);
}

TEST_F(AppSwitchingTest, APathTypedButNotSavedDoesNotSwitch) {
  Connect();
  SetProfileExePath(state.Profiles[1], u"/opt/games/game.bin");
  hook.Report(kShellWindowCreated, 0x400001, kGame);
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});
  EXPECT_EQ(state.LaunchCounters[1], 0);

  ASSERT_TRUE(SaveProfiles(state, ConfigFolder(), -1));
  hook.Report(kShellWindowCreated, 0x400002, kGame);
  // Profile 1 differs from profile 0 by its path alone, which is not sent to the mouse, so the
  // write finds nothing to change.
  EXPECT_EQ(RunPostedSwitches(), kEmptyWrite);
  EXPECT_EQ(state.ActiveProfile, 1);
}

TEST_F(AppSwitchingTest, AWindowOpenBeforeTheMouseArrivedIsNotCountedButItsCloseReturns) {
  LinkProfile(1, u"/opt/games/game.bin", 5);
  hook.Report(kShellWindowCreated, 0x400001, kGame);  // the watcher is off
  Connect();
  EXPECT_EQ(state.LaunchCounters, (std::array<int, kProfileCount>{}));
  EXPECT_EQ(RunPostedSwitches(), std::vector<std::string>{});

  // The counter is already 0 and stays there, but the close of a linked program with no counted
  // windows left still posts the return. The mouse holds BaseProfile already, hence the empty
  // write.
  hook.Report(kShellWindowDestroyed, 0x400001, kGame);
  EXPECT_EQ(state.LaunchCounters[1], 0);
  EXPECT_EQ(RunPostedSwitches(), kEmptyWrite) << "a write of BaseProfile";
  EXPECT_EQ(state.ActiveProfile, 0);
}

TEST_F(AppSwitchingTest, RequestsNotSignedByTheWindowOrOutOfRangeAreDropped) {
  Connect();
  // A wrong token with a valid profile, then the numbers next to the valid range 0 to 4 with the
  // right token, so each case fails for one reason.
  const struct {
    std::int64_t profile;
    std::uint64_t token;
  } kCases[] = {{2, kToken + 1}, {5, kToken}, {-1, kToken}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.profile << " " << c.token);
    EXPECT_FALSE(HandleSwitchProfile(state, *link, kToken, {c.profile, c.token}, nullptr));
    EXPECT_TRUE(sim->CommandLog().empty());
    EXPECT_EQ(state.ActiveProfile, 0);
    EXPECT_EQ(state.EditedProfile, 0);
  }
  const std::optional<WriteOutcome> outcome =
      HandleSwitchProfile(state, *link, kToken, {4, kToken}, nullptr);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->Succeeded());
  EXPECT_EQ(state.ActiveProfile, 4);
}

TEST_F(AppSwitchingTest, APostToAWindowThatIsGoneRunsNothing) {
  Connect();
  LinkProfile(1, u"/opt/games/game.bin", 5);
  auto window = std::make_unique<QObject>();
  int handled = 0;
  context.post = QueuedSwitchPoster(window.get(), [&](const SwitchRequest&) { ++handled; });
  // This request is already queued when its receiver is destroyed, and Qt drops queued events of a
  // destroyed object. The next one is posted after the receiver is gone, so the poster itself has
  // to notice that.
  hook.Report(kShellWindowCreated, 0x400001, kGame);
  window.reset();
  hook.Report(kShellWindowCreated, 0x400002, kGame);
  RunPostedSwitches();
  EXPECT_EQ(handled, 0);
}

// The handler alone, with the posts recorded instead of run.
class ShellMessageTest : public ::testing::Test {
 protected:
  std::unique_ptr<ModelState> state = std::make_unique<ModelState>();
  std::vector<SwitchRequest> posts;
  AppSwitchingContext context{kOwnWindow, kToken,
                              [this](const SwitchRequest& m) { posts.push_back(m); }};

  void SetUp() override { ResetProfileToDefaults(*state, -1); }

  void Link(int p, std::u16string_view path) {
    SetProfileExePath(state->Profiles[static_cast<std::size_t>(p)], path);
    // Makes the new path count for matching, as saving does in the other fixture, but without
    // files.
    RefreshLaunchPaths(*state);
  }

  // Empties posts, so that each call returns what came in since the last one. Each request must
  // carry the context's token.
  std::vector<std::int64_t> PostedProfiles() {
    std::vector<std::int64_t> profiles;
    for (const SwitchRequest& m : posts) {
      EXPECT_EQ(m.token, kToken);
      profiles.push_back(m.profile);
    }
    posts.clear();
    return profiles;
  }
};

TEST_F(ShellMessageTest, PathsMatchIgnoringLetterCase) {
  // The linked path is UTF-16 and the reported one UTF-8. Letter case is ignored beyond ASCII too,
  // but the full length must match: a prefix, in either direction, or a trailing space makes a
  // different path.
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
    OnDesktopWindowEvent(*state, context, kShellWindowCreated, 0x400001, c.reported);
    EXPECT_EQ(PostedProfiles(),
              c.matches ? std::vector<std::int64_t>{2} : std::vector<std::int64_t>{});
    EXPECT_EQ(state->LaunchCounters[2], c.matches ? 1 : 0);
    state->LaunchCounters[2] = 0;
  }
}

TEST_F(ShellMessageTest, TwoProfilesWithOnePathChooseTheLowerOne) {
  // Linked in reverse order, so that the result depends on the profile number and not on which
  // link came first. The counter of profile 3 stays 0.
  Link(3, u"/opt/games/game.bin");
  Link(1, u"/opt/Games/game.bin");
  for (int i = 0; i < 2; ++i) {
    OnDesktopWindowEvent(*state, context, kShellWindowCreated, 0x400001 + i, kGame);
  }
  EXPECT_EQ(PostedProfiles(), (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(state->LaunchCounters, (std::array<int, kProfileCount>{0, 2, 0, 0, 0}));
}

TEST_F(ShellMessageTest, OwnWindowOtherCodesAndUnknownProgramsAreIgnored) {
  Link(0, u"/opt/games/game.bin");
  OnDesktopWindowEvent(*state, context, kShellWindowCreated, kOwnWindow, kGame);
  OnDesktopWindowEvent(*state, context, kShellWindowDestroyed, kOwnWindow, kGame);
  OnDesktopWindowEvent(*state, context, 3, 0x400001, kGame);
  OnDesktopWindowEvent(*state, context, 0, 0x400001, kGame);
  OnDesktopWindowEvent(*state, context, kShellWindowCreated, 0x400001, "");
  // Unlike the close of a linked program, this must not post a return, even though no linked
  // window is open.
  OnDesktopWindowEvent(*state, context, kShellWindowDestroyed, 0x400001, "/usr/bin/other");
  EXPECT_EQ(PostedProfiles(), std::vector<std::int64_t>{});
  EXPECT_EQ(state->LaunchCounters, (std::array<int, kProfileCount>{}));
}

TEST_F(ShellMessageTest, CountersNeitherOverflowNorGoBelowZero) {
  Link(2, u"/opt/games/game.bin");
  state->BaseProfile = 4;
  // At the largest int the counter stays put, since a further increment would be undefined
  // behaviour; the switch is posted all the same.
  state->LaunchCounters[2] = std::numeric_limits<int>::max();
  OnDesktopWindowEvent(*state, context, kShellWindowCreated, 0x400001, kGame);
  EXPECT_EQ(state->LaunchCounters[2], std::numeric_limits<int>::max());
  EXPECT_EQ(PostedProfiles(), std::vector<std::int64_t>{2});

  state->LaunchCounters[2] = 0;
  // Closes at 0 keep the counter at 0, and each of the two posts BaseProfile, here 4.
  OnDesktopWindowEvent(*state, context, kShellWindowDestroyed, 0x400001, kGame);
  OnDesktopWindowEvent(*state, context, kShellWindowDestroyed, 0x400001, kGame);
  EXPECT_EQ(state->LaunchCounters[2], 0);
  EXPECT_EQ(PostedProfiles(), (std::vector<std::int64_t>{4, 4}));
}

TEST_F(ShellMessageTest, PathsAreComparedAsReadIntoA520UnitBuffer) {
  // A linked path of the full 520 units can never be matched: the module
  // path is cut to 519 units.
  const std::string longPath = "/" + std::string(519, 'a');
  // longPath has 1 + 519 = 520 units and is cut to 519 on arrival, which equals the path of
  // profile 1. Uncut it would match profile 0, which is lower and would be chosen.
  Link(0, Utf8ToUtf16(longPath));
  Link(1, Utf8ToUtf16(longPath.substr(0, 519)));
  OnDesktopWindowEvent(*state, context, kShellWindowCreated, 0x400001, longPath);
  EXPECT_EQ(PostedProfiles(), std::vector<std::int64_t>{1});
}

}  // namespace
}  // namespace vermio
