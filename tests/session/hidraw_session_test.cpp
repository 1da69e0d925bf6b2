// The mouse session over the hidraw backend, with the simulated firmware
// answering on the far end of a socket pair where the mouse's node would be,
// and the test playing udev: what a real mouse meets on a real machine that
// the simulated controller cannot show (permissions that arrive late, short
// replies, a write into a mouse being pulled out).
#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hid/linux_hidraw_controller.h"
#include "session/mouse_session.h"
#include "session_fixture.h"
#include "sim/sim_firmware.h"
#include "test_support/fake_hidraw_watcher.h"
#include "test_support/fake_sysfs.h"

namespace vermio {
namespace {

// The firmware and what it received, shared by every opening of the node.
struct MouseMemory {
  std::mutex mutex;
  SimFirmware firmware;
  std::vector<std::string> log;
  // Replies to commands other than reads are cut to this many bytes, the
  // report id included.
  std::atomic<std::size_t> replyLength{kSimReportSize};
};

// One opening of the node: a thread that answers every command written to
// it as the mouse would.
class SocketMouse {
 public:
  SocketMouse(int peer, MouseMemory& memory)
      : peer_(peer), wake_(::eventfd(0, EFD_CLOEXEC)), memory_(memory) {
    thread_ = std::thread([this] { Run(); });
  }
  ~SocketMouse() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(wake_);
    ::close(peer_);
  }
  SocketMouse(const SocketMouse&) = delete;
  SocketMouse& operator=(const SocketMouse&) = delete;

 private:
  void Run() {
    std::vector<std::uint8_t> report(256);
    while (true) {
      pollfd fds[2] = {{peer_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
        return;
      }
      const ssize_t n = ::recv(peer_, report.data(), report.size(), 0);
      if (n <= 0) {
        return;
      }
      const std::span<const std::uint8_t> command(report.data(), static_cast<std::size_t>(n));
      std::vector<std::uint8_t> reply;
      {
        std::lock_guard lock(memory_.mutex);
        memory_.log.push_back(SimFirmware::CommandLogLine(command));
        reply = memory_.firmware.HandleReport(command);
      }
      if (reply.size() > 1 && reply[1] != kCmdRead) {
        reply.resize(std::min(reply.size(), memory_.replyLength.load()));
      }
      if (!reply.empty() && ::send(peer_, reply.data(), reply.size(), 0) < 0) {
        return;
      }
    }
  }

  int peer_;
  int wake_;
  MouseMemory& memory_;
  std::thread thread_;
};

class HidrawSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysfs.AddNode("hidraw2", "0003:00003A41:00005234", testing::kVendorDescriptor, "0105");
    udev->ready = {"hidraw2"};
  }

  void TearDown() override {
    session.reset();
    mouse.reset();
  }

  void Start() {
    LinuxHidOptions options;
    options.sysfsRoot = sysfs.root();
    options.udevControl = "/nonexistent/udev/control";
    options.makeWatcher = testing::FakeWatcherFactory(udev);
    options.writeNode = [this](int fd, std::span<const std::uint8_t> report) -> ssize_t {
      if (++writes == failAt) {
        errno = ENODEV;
        return -1;
      }
      return ::send(fd, report.data(), report.size(), 0);
    };
    // Called on the device thread.
    options.openNode = [this](const std::string&) {
      if (denyOpen) {
        errno = EACCES;
        return -1;
      }
      int fds[2];
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
        return -1;
      }
      mouse.reset();
      mouse = std::make_unique<SocketMouse>(fds[1], memory);
      return fds[0];
    };
    SessionSetup setup;
    setup.configFolder = tmp.path() / "config";
    setup.settingsFile = tmp.path() / "config.ini";
    setup.settings.vid = testing::kTestVid;
    setup.settings.pid = testing::kTestPid;
    setup.controller = MakeLinuxHidController(std::move(options));
    setup.timing.ackTimeout = std::chrono::milliseconds(500);
    setup.timing.arrivalPause = std::chrono::milliseconds(0);
    session = std::make_unique<MouseSession>(std::move(setup));
    session->AddListener(&listener);
    session->LoadProfiles();
    session->Start();
    ASSERT_TRUE(session->WaitIdle(std::chrono::seconds(10)));
  }

  // Handles what arrives until done() holds or 5 s have passed.
  bool PumpUntil(const std::function<bool()>& done) {
    return session->WaitUntil(done, std::chrono::seconds(5));
  }

  RequestOutcome Await(const std::function<void(const MouseSession::Done&)>& start) {
    std::optional<RequestOutcome> answer;
    start([&answer](const RequestOutcome& outcome) { answer = outcome; });
    EXPECT_TRUE(PumpUntil([&answer] { return answer.has_value(); }));
    return answer.value_or(RequestOutcome{RequestOutcome::Kind::Failed, "no answer", {}});
  }

  std::vector<std::string> MouseLog() {
    std::lock_guard lock(memory.mutex);
    return memory.log;
  }

  // The mouse holds the active profile: its header block, then its pages.
  void ExpectMouseHoldsActiveProfile() {
    const ProfileRecord& active = session->Profile(session->ActiveProfile());
    const ConstBytes header = ProfileHeader(active);
    const ConstBytes pages = ProfileButtonPages(active);
    std::vector<std::uint8_t> expected(header.begin(), header.end());
    expected.insert(expected.end(), pages.begin(), pages.end());
    std::lock_guard lock(memory.mutex);
    const SimMemory& held = memory.firmware.memory();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), held.begin(), held.end()));
  }

  testing::FakeSysfs sysfs;
  std::shared_ptr<testing::FakeWatcherState> udev = std::make_shared<testing::FakeWatcherState>();
  TempDir tmp;
  testing::RecordingListener listener;
  MouseMemory memory;
  std::atomic<bool> denyOpen = false;
  std::atomic<int> writes = 0;
  std::atomic<int> failAt = 0;
  std::unique_ptr<SocketMouse> mouse;
  std::unique_ptr<MouseSession> session;
};

// Plugged in before the seat's ACL was on the node: the first look fails with
// EACCES; udev's "change" once the ACL is there brings the claim, the read
// and the write of the arrival.
TEST_F(HidrawSessionTest, AMouseRefusedForPermissionIsClaimedOnItsChangeEvent) {
  denyOpen = true;
  Start();
  EXPECT_FALSE(session->Connected());
  EXPECT_TRUE(MouseLog().empty());

  denyOpen = false;
  udev->sink(HidrawWatcher::Change::Changed, "hidraw2");
  ASSERT_TRUE(PumpUntil([&] { return listener.Said("arrived /dev/hidraw2"); }));
  EXPECT_TRUE(session->Connected());
  EXPECT_TRUE(session->ArrivalOutcome().Succeeded()) << session->ArrivalOutcome().detail;
  const std::vector<std::string> log = MouseLog();
  ASSERT_EQ(log.size(), 73u + 84u) << "read, then the erased mouse written in full";
  EXPECT_EQ(log[0], "1 0000 0");
  EXPECT_EQ(log[73], "2 0000 0");
  EXPECT_EQ(log.back(), "7 0000 0");
  ExpectMouseHoldsActiveProfile();
}

// hidraw hands on a report as long as the device sent it; a mouse that ends
// its acknowledgements early is still answering.
TEST_F(HidrawSessionTest, ShortRepliesAcknowledgeTheirCommands) {
  memory.replyLength = 40;
  Start();
  ASSERT_TRUE(session->Connected());
  EXPECT_TRUE(session->ArrivalOutcome().Succeeded()) << session->ArrivalOutcome().detail;
  EXPECT_EQ(MouseLog().size(), 73u + 84u);
  EXPECT_EQ(session->ReportedDpiTable()[8], 5000) << "the DPI table lies inside the 40 bytes";
  ExpectMouseHoldsActiveProfile();

  // A report of nothing but its id holds no command code: no acknowledgement.
  const auto status = [this] {
    return Await([&](const MouseSession::Done& done) {
      session->GetStatus(RequestOrigin::Outside, [done](const RequestOutcome& outcome,
                                                        const MouseStatus&) { done(outcome); });
    });
  };
  memory.replyLength = 1;
  EXPECT_EQ(status().kind, RequestOutcome::Kind::Failed);
  memory.replyLength = 2;
  EXPECT_TRUE(status().Ok());
}

// Pulled out during a write: the write fails with ENODEV before the removal
// is heard of. The user is told of an unplug, not of a refusal.
TEST_F(HidrawSessionTest, AWriteIntoAMouseBeingPulledOutIsAnUnplug) {
  Start();
  ASSERT_TRUE(session->Connected());

  failAt = writes + 2;  // the first command of the header, after the begin
  const RequestOutcome outcome = Await([&](const MouseSession::Done& done) {
    session->Activate(0, WriteMode::Force, RequestOrigin::Window, done);
  });
  ASSERT_TRUE(outcome.write);
  EXPECT_EQ(outcome.write->failure, CommandFailure::WentAway);
  EXPECT_EQ(outcome.write->stage, WriteStage::Header);
  EXPECT_NE(WriteOutcomeMessage(*outcome.write).Text().find("unplugged"), std::string::npos)
      << WriteOutcomeMessage(*outcome.write).Text();
  ASSERT_TRUE(PumpUntil([&] { return listener.Said("left"); }));
  EXPECT_FALSE(session->Connected());
}

}  // namespace
}  // namespace vermio
