// The device link over the hidraw backend, with the simulated firmware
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

#include "device/device_link.h"
#include "device/poll_waiter.h"
#include "model/profile_files.h"
#include "platform/hid/linux_hidraw_controller.h"
#include "sim/sim_firmware.h"
#include "sim_link_fixture.h"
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

class HidrawLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysfs.AddNode("hidraw2", "0003:00003A41:00005234", testing::kVendorDescriptor, "0105");
    udev->ready = {"hidraw2"};
  }

  void TearDown() override {
    link.reset();
    waiter.reset();
    controller.reset();
    mouse.reset();
  }

  void Start() {
    LinuxHidOptions options;
    options.sysfsRoot = sysfs.root();
    options.udevControl = "/nonexistent/udev/control";
    options.makeWatcher = testing::FakeWatcherFactory(udev);
    options.writeNode = writeNode;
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
    controller = MakeLinuxHidController(std::move(options));
    LoadProfiles(state, tmp.path() / "config", -1);
    waiter = std::make_unique<PollWaiter>(*controller, std::chrono::milliseconds(500),
                                          std::chrono::milliseconds(0));
    link = std::make_unique<DeviceLink>(*controller, state, *waiter, pointer, host, store,
                                        MouseIds{testing::kTestVid, testing::kTestPid});
    link->SetStartedOk(true);
    controller->Rescan();
  }

  // Handles what arrives until done() holds or 5 s have passed.
  bool PumpUntil(const std::function<bool()>& done) {
    waiter->WaitUntil(done, Waiter::Clock::now() + std::chrono::seconds(5));
    return done();
  }
  void Pump(std::chrono::milliseconds time) {
    waiter->WaitUntil([] { return false; }, Waiter::Clock::now() + time);
  }

  bool HostSaid(const std::string& call) const {
    return std::find(host.calls.begin(), host.calls.end(), call) != host.calls.end();
  }

  std::vector<std::string> MouseLog() {
    std::lock_guard lock(memory.mutex);
    return memory.log;
  }

  // The mouse holds the active profile: its header block, then its pages.
  void ExpectMouseHoldsActiveProfile() {
    const ProfileRecord& active = state.Profiles[static_cast<std::size_t>(state.ActiveProfile)];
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
  ModelState state;
  testing::RecordingHost host;
  testing::RecordingPointer pointer;
  testing::RecordingStore store{tmp.path() / "config", tmp.path() / "config.ini"};
  MouseMemory memory;
  bool denyOpen = false;
  std::function<ssize_t(int, std::span<const std::uint8_t>)> writeNode;
  std::unique_ptr<SocketMouse> mouse;
  std::unique_ptr<HidController> controller;
  std::unique_ptr<PollWaiter> waiter;
  std::unique_ptr<DeviceLink> link;
};

// Plugged in before the seat's ACL was on the node: the first look fails with
// EACCES; udev's "change" once the ACL is there brings the claim, the read
// and the write of the arrival.
TEST_F(HidrawLinkTest, AMouseRefusedForPermissionIsClaimedOnItsChangeEvent) {
  denyOpen = true;
  Start();
  controller->DispatchEvents();
  link->EnumerateDevices();
  EXPECT_FALSE(link->Connected());
  controller->Rescan();
  Pump(std::chrono::milliseconds(50));
  EXPECT_FALSE(link->Connected()) << "still refused";
  EXPECT_TRUE(MouseLog().empty());

  denyOpen = false;
  udev->sink(HidrawWatcher::Change::Changed, "hidraw2");
  ASSERT_TRUE(PumpUntil([&] { return HostSaid("connected /dev/hidraw2"); }));
  EXPECT_TRUE(link->Connected());
  EXPECT_TRUE(link->ArrivalOutcome().Succeeded()) << link->ArrivalOutcome().detail;
  const std::vector<std::string> log = MouseLog();
  ASSERT_EQ(log.size(), 73u + 84u) << "read, then the erased mouse written in full";
  EXPECT_EQ(log[0], "1 0000 0");
  EXPECT_EQ(log[73], "2 0000 0");
  EXPECT_EQ(log.back(), "7 0000 0");
  ExpectMouseHoldsActiveProfile();
}

// hidraw hands on a report as long as the device sent it; a mouse that ends
// its acknowledgements early is still answering.
TEST_F(HidrawLinkTest, ShortRepliesAcknowledgeTheirCommands) {
  memory.replyLength = 40;
  Start();
  controller->DispatchEvents();
  link->EnumerateDevices();
  ASSERT_TRUE(link->Connected());
  EXPECT_TRUE(link->ArrivalOutcome().Succeeded()) << link->ArrivalOutcome().detail;
  EXPECT_EQ(MouseLog().size(), 73u + 84u);
  EXPECT_EQ(state.DpiTable[8], 5000) << "the DPI table lies inside the 40 bytes";
  ExpectMouseHoldsActiveProfile();

  // A report of nothing but its id holds no command code: no acknowledgement.
  memory.replyLength = 1;
  EXPECT_FALSE(link->SendCommand(kCmdStatus, 0, 0, nullptr));
  memory.replyLength = 2;
  EXPECT_TRUE(link->SendCommand(kCmdStatus, 0, 0, nullptr));
}

// Pulled out during a write: the write fails with ENODEV before the removal
// is heard of. The user is told of an unplug, not of a refusal.
TEST_F(HidrawLinkTest, AWriteIntoAMouseBeingPulledOutIsAnUnplug) {
  int writes = 0;
  int failAt = 0;
  writeNode = [&](int fd, std::span<const std::uint8_t> report) -> ssize_t {
    if (++writes == failAt) {
      errno = ENODEV;
      return -1;
    }
    return ::send(fd, report.data(), report.size(), 0);
  };
  Start();
  controller->DispatchEvents();
  link->EnumerateDevices();
  ASSERT_TRUE(link->Connected());

  failAt = writes + 2;  // the first command of the header, after the begin
  const WriteOutcome outcome = link->ApplyToMouse(false, true);
  EXPECT_EQ(outcome.failure, CommandFailure::WentAway);
  EXPECT_EQ(outcome.stage, WriteStage::Header);
  EXPECT_NE(WriteOutcomeMessage(outcome).Text().find("unplugged"), std::string::npos)
      << WriteOutcomeMessage(outcome).Text();
  ASSERT_TRUE(PumpUntil([&] { return HostSaid("disconnected"); }));
  EXPECT_FALSE(link->Connected());
}

}  // namespace
}  // namespace vermio
