// The hidraw backend against a sysfs tree built in a temporary folder, with
// SOCK_SEQPACKET socket pairs standing in for the device nodes (one write on
// the peer is one report, like a hidraw read).
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/linux_hidraw_controller.h"
#include "test_support/fake_hidraw_watcher.h"
#include "test_support/fake_sysfs.h"
#include "test_support/run_process.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;
using ByteVector = std::vector<std::uint8_t>;
using testing::FakeSysfs;
using testing::kPointerAndVendorDescriptor;
using testing::kVendorDescriptor;

// Two collections on one node: keyboard (report 1: 2 bytes in, 1 out) and
// consumer control (report 2: 2 bytes in).
const ByteVector kKeyboardDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop / Keyboard
    0x85, 0x01, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02,  // report 1: 2 bytes in
    0x95, 0x01, 0x91, 0x02,                          // report 1: 1 byte out
    0xC0, 0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,        // Consumer / Consumer Control
    0x85, 0x02, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00,  // report 2: 2 bytes in
    0xC0,
};

// No report ids: 3 bytes in, 2 bytes out.
const ByteVector kPlainDescriptor = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95,
    0x03, 0x81, 0x06, 0x95, 0x02, 0x91, 0x02, 0xC0,
};

struct Recorded {
  enum class Kind { Arrival, Unplug, Report } kind;
  HidDeviceHandle device;
  std::uint8_t reportId = 0;
  ByteVector data;
};

class RecordingListener : public HidListener {
 public:
  void OnArrival(const HidDeviceHandle& device) override {
    events.push_back({Recorded::Kind::Arrival, device, 0, {}});
  }
  void OnUnplug(const HidDeviceHandle& device) override {
    events.push_back({Recorded::Kind::Unplug, device, 0, {}});
  }
  void OnInputReport(const HidDeviceHandle& device, std::uint8_t reportId,
                     std::span<const std::uint8_t> data) override {
    events.push_back(
        {Recorded::Kind::Report, device, reportId, ByteVector(data.begin(), data.end())});
  }
  std::vector<Recorded> events;
};

bool Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN) != 0;
}

class LinuxHidrawTest : public ::testing::Test {
 protected:
  ~LinuxHidrawTest() override {
    controller.reset();
    for (const auto& [path, fd] : peers) {
      ::close(fd);
    }
  }

  // Without a watcher state the controller does not watch; with one, the
  // test plays udev.
  void Start(const std::shared_ptr<testing::FakeWatcherState>& watcher = nullptr) {
    LinuxHidOptions options;
    options.sysfsRoot = sysfs.root();
    options.devRoot = devRoot;
    options.udevControl = udevControl;
    options.watchNodes = watcher != nullptr || watchSystem;
    if (watcher) {
      options.makeWatcher = testing::FakeWatcherFactory(watcher);
    }
    options.writeNode = writeNode;
    options.openNode = [this](const std::string& devnode) {
      opened.push_back(devnode);
      if (const auto fd = prepared.find(devnode); fd != prepared.end()) {
        const int result = fd->second;
        prepared.erase(fd);
        return result;
      }
      if (failOpen) {
        errno = openError;
        return -1;
      }
      int fds[2];
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
        return -1;
      }
      if (const auto old = peers.find(devnode); old != peers.end()) {
        ::close(old->second);
      }
      peers[devnode] = fds[1];
      return fds[0];
    };
    controller = MakeLinuxHidController(options);
    controller->SetListener(&listener);
  }

  HidDeviceHandle Find(const std::string& path, std::size_t collection) const {
    for (const HidDeviceHandle& d : controller->Devices()) {
      if (d->Info().path == path && d->Info().collection == collection) {
        return d;
      }
    }
    return nullptr;
  }

  // Dispatches until no event is queued, also those queued by the events
  // handled.
  void Drain() {
    while (Readable(controller->EventFd(), 0)) {
      controller->DispatchEvents();
    }
  }

  // Dispatches what arrives until pred() holds or 5 s have passed.
  template <typename Pred>
  bool DispatchUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        return false;
      }
      if (Readable(controller->EventFd(), 50)) {
        controller->DispatchEvents();
      }
    }
    return true;
  }

  std::size_t Count(Recorded::Kind kind) const {
    return static_cast<std::size_t>(
        std::count_if(listener.events.begin(), listener.events.end(),
                      [&](const Recorded& r) { return r.kind == kind; }));
  }

  // Waits for the event descriptor, then dispatches; false on timeout.
  bool WaitAndDispatch() {
    if (!Readable(controller->EventFd(), 5000)) {
      return false;
    }
    controller->DispatchEvents();
    return true;
  }

  void PeerSend(const std::string& path, const ByteVector& report) {
    ASSERT_EQ(::send(peers.at(path), report.data(), report.size(), 0),
              static_cast<ssize_t>(report.size()));
  }

  // One report the controller wrote, or nothing when the node was closed.
  std::optional<ByteVector> PeerReceive(const std::string& path) {
    ByteVector buffer(256);
    if (!Readable(peers.at(path), 5000)) {
      return std::nullopt;
    }
    const ssize_t n = ::recv(peers.at(path), buffer.data(), buffer.size(), 0);
    if (n <= 0) {
      return std::nullopt;
    }
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }

  // True once the controller has closed its end of the node.
  bool PeerSeesClose(const std::string& path) {
    char byte = 0;
    return Readable(peers.at(path), 5000) && ::recv(peers.at(path), &byte, 1, 0) == 0;
  }

  void ClosePeer(const std::string& path) {
    ::close(peers.at(path));
    peers.erase(path);
  }

  FakeSysfs sysfs;
  RecordingListener listener;
  std::unique_ptr<HidController> controller;
  std::map<std::string, int> peers;
  std::map<std::string, int> prepared;  // node fds handed out before the peer map is used
  std::vector<std::string> opened;
  bool failOpen = false;
  int openError = EACCES;
  fs::path devRoot = "/dev";
  // The system's watcher instead of none: udev when udevControl exists,
  // else devRoot watched. The default names a file that exists nowhere, so
  // that no test asks this machine's udev.
  bool watchSystem = false;
  fs::path udevControl = "/nonexistent/udev/control";
  std::function<ssize_t(int, std::span<const std::uint8_t>)> writeNode;
};

// hidraw0: keyboard + consumer control of another vendor; hidraw1: the mouse's
// configuration interface.
class TwoNodesTest : public LinuxHidrawTest {
 protected:
  void SetUp() override {
    sysfs.AddNode("hidraw0", "0003:0000046D:0000C31C", kKeyboardDescriptor, "4910");
    sysfs.AddNode("hidraw1", "0003:00003A41:00005234", kVendorDescriptor, "0105");
    Start();
    controller->Rescan();
  }
};

TEST_F(TwoNodesTest, EnumeratesOneDevicePerCollectionAndAnnouncesThemOnDispatch) {
  const std::vector<HidDeviceHandle> devices = controller->Devices();
  ASSERT_EQ(devices.size(), 3u);
  const HidDeviceInfo expected[] = {
      {"/dev/hidraw0", 0, 0x046D, 0xC31C, 0x4910, 0x01, 0x06, 3, 2, {1}, {1}},
      {"/dev/hidraw0", 1, 0x046D, 0xC31C, 0x4910, 0x0C, 0x01, 3, 0, {2}, {}},
      {"/dev/hidraw1", 0, 0x3A41, 0x5234, 0x0105, 0xFF32, 0xFF32, 64, 64, {4}, {4}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(devices[i]->Info(), expected[i]) << i;
    EXPECT_TRUE(devices[i]->IsPluggedIn());
    EXPECT_FALSE(devices[i]->IsCheckedOut());
  }

  // Arrivals wait for the owner.
  EXPECT_TRUE(listener.events.empty());
  EXPECT_TRUE(Readable(controller->EventFd(), 0));
  controller->DispatchEvents();
  ASSERT_EQ(listener.events.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(listener.events[i].kind, Recorded::Kind::Arrival);
    EXPECT_EQ(listener.events[i].device, devices[i]);
  }
  EXPECT_FALSE(Readable(controller->EventFd(), 0));

  // Nothing changed: the same objects, no new events.
  controller->Rescan();
  EXPECT_FALSE(Readable(controller->EventFd(), 0));
  EXPECT_EQ(controller->Devices(), devices);
}

TEST_F(TwoNodesTest, WritesThePaddedReportAndRefusesWhatDoesNotFit) {
  const HidDeviceHandle mouse = Find("/dev/hidraw1", 0);
  ASSERT_TRUE(mouse);
  const ByteVector command = {0x04, 0x03, 0x00, 0xBE, 0x3B};
  EXPECT_EQ(controller->WriteOutputReport(mouse, command), std::nullopt);  // not checked out

  ASSERT_TRUE(controller->CheckOut(mouse));
  EXPECT_TRUE(mouse->IsCheckedOut());
  EXPECT_EQ(opened, std::vector<std::string>{"/dev/hidraw1"});
  EXPECT_EQ(controller->WriteOutputReport(mouse, command), 64u);
  ByteVector expected(64, 0x00);
  expected[0] = 0x04;
  expected[1] = 0x03;
  expected[2] = 0x00;
  expected[3] = 0xBE;
  expected[4] = 0x3B;
  EXPECT_EQ(PeerReceive("/dev/hidraw1"), expected);

  EXPECT_EQ(controller->WriteOutputReport(mouse, ByteVector(65, 0x04)), std::nullopt);
  EXPECT_EQ(controller->WriteOutputReport(mouse, ByteVector{}), std::nullopt);
  EXPECT_EQ(controller->WriteOutputReport(mouse, ByteVector(64, 0x04)), 64u);
  EXPECT_EQ(PeerReceive("/dev/hidraw1"), ByteVector(64, 0x04));

  // A device without output reports refuses every write.
  const HidDeviceHandle consumer = Find("/dev/hidraw0", 1);
  ASSERT_TRUE(controller->CheckOut(consumer));
  EXPECT_EQ(controller->WriteOutputReport(consumer, ByteVector{0x02}), std::nullopt);
}

TEST_F(TwoNodesTest, CheckOutClaimsANodeOnce) {
  const HidDeviceHandle keyboard = Find("/dev/hidraw0", 0);
  const HidDeviceHandle consumer = Find("/dev/hidraw0", 1);
  const HidDeviceHandle mouse = Find("/dev/hidraw1", 0);

  failOpen = true;
  EXPECT_FALSE(controller->CheckOut(mouse));
  EXPECT_FALSE(mouse->IsCheckedOut());
  failOpen = false;

  ASSERT_TRUE(controller->CheckOut(keyboard));
  EXPECT_FALSE(controller->CheckOut(keyboard));  // already checked out
  EXPECT_FALSE(controller->CheckOut(consumer));  // same node
  EXPECT_TRUE(controller->CheckOut(mouse));

  controller->CheckIn(keyboard);
  EXPECT_FALSE(keyboard->IsCheckedOut());
  EXPECT_TRUE(PeerSeesClose("/dev/hidraw0"));
  EXPECT_TRUE(controller->CheckOut(consumer));
}

TEST_F(TwoNodesTest, InputReportsArriveThroughDispatchOnlyAndForTheirCollection) {
  controller->DispatchEvents();
  listener.events.clear();
  const HidDeviceHandle mouse = Find("/dev/hidraw1", 0);
  const HidDeviceHandle keyboard = Find("/dev/hidraw0", 0);
  ASSERT_TRUE(controller->CheckOut(mouse));
  ASSERT_TRUE(controller->CheckOut(keyboard));

  ByteVector status(64, 0x00);
  status[0] = 0x04;  // report id
  status[1] = 0x01;  // first data byte
  status[2] = 0x08;
  status[63] = 0xEE;  // last data byte
  PeerSend("/dev/hidraw1", status);
  PeerSend("/dev/hidraw0", {0x02, 0xE9, 0x00});  // consumer report: not the keyboard's
  PeerSend("/dev/hidraw0", {0x01, 0x02, 0x04});  // keyboard report

  ASSERT_TRUE(Readable(controller->EventFd(), 5000));
  EXPECT_TRUE(listener.events.empty());
  // The reader threads queue independently; collect until both have spoken.
  std::vector<Recorded> reports;
  while (reports.size() < 2 && WaitAndDispatch()) {
    reports = listener.events;
  }
  ASSERT_EQ(reports.size(), 2u);
  for (const Recorded& r : reports) {
    EXPECT_EQ(r.kind, Recorded::Kind::Report);
    if (r.device == mouse) {
      EXPECT_EQ(r.reportId, 4);
      ByteVector data(63, 0x00);
      data[0] = 0x01;
      data[1] = 0x08;
      data[62] = 0xEE;
      EXPECT_EQ(r.data, data);
    } else {
      EXPECT_EQ(r.device, keyboard);
      EXPECT_EQ(r.reportId, 1);
      EXPECT_EQ(r.data, (ByteVector{0x02, 0x04}));
    }
  }
  EXPECT_FALSE(Readable(controller->EventFd(), 50));
}

TEST_F(LinuxHidrawTest, DeviceWithoutReportIdsGetsWholeReportsUnderIdZero) {
  sysfs.AddNode("hidraw3", "0003:00001234:00000001", kPlainDescriptor);
  Start();
  controller->Rescan();
  const HidDeviceHandle plain = Find("/dev/hidraw3", 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Info().version, 0);  // no bcdDevice above it
  EXPECT_EQ(plain->Info().inputReportLength, 4);
  ASSERT_TRUE(controller->CheckOut(plain));
  controller->DispatchEvents();
  listener.events.clear();

  PeerSend("/dev/hidraw3", {0x01, 0xFF, 0x02});
  ASSERT_TRUE(WaitAndDispatch());
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].reportId, 0);
  EXPECT_EQ(listener.events[0].data, (ByteVector{0x01, 0xFF, 0x02}));

  // The id byte 0 goes first and the node's output length is 3 with it.
  EXPECT_EQ(controller->WriteOutputReport(plain, ByteVector{0x00, 0x07}), 3u);
  EXPECT_EQ(PeerReceive("/dev/hidraw3"), (ByteVector{0x00, 0x07, 0x00}));
}

TEST_F(TwoNodesTest, ReportsQueuedBeforeCheckInAreNotDelivered) {
  controller->DispatchEvents();
  listener.events.clear();
  const HidDeviceHandle mouse = Find("/dev/hidraw1", 0);
  ASSERT_TRUE(controller->CheckOut(mouse));
  PeerSend("/dev/hidraw1", ByteVector(64, 0x04));
  ASSERT_TRUE(Readable(controller->EventFd(), 5000));
  controller->CheckIn(mouse);
  EXPECT_TRUE(PeerSeesClose("/dev/hidraw1"));
  controller->DispatchEvents();
  EXPECT_TRUE(listener.events.empty());

  // Checked out again: a new opening, reports flow again.
  ASSERT_TRUE(controller->CheckOut(mouse));
  PeerSend("/dev/hidraw1", ByteVector(64, 0x04));
  ASSERT_TRUE(WaitAndDispatch());
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].device, mouse);
}

TEST_F(TwoNodesTest, ClosedNodeIsAnUnplugOfEveryCollectionOnIt) {
  controller->DispatchEvents();
  listener.events.clear();
  const HidDeviceHandle keyboard = Find("/dev/hidraw0", 0);
  const HidDeviceHandle consumer = Find("/dev/hidraw0", 1);
  ASSERT_TRUE(controller->CheckOut(keyboard));

  ClosePeer("/dev/hidraw0");
  ASSERT_TRUE(WaitAndDispatch());  // the read failure takes the node away
  EXPECT_FALSE(keyboard->IsPluggedIn());
  EXPECT_FALSE(consumer->IsPluggedIn());
  EXPECT_TRUE(keyboard->IsCheckedOut());  // until the owner checks it in
  EXPECT_EQ(controller->WriteOutputReport(keyboard, ByteVector{0x01}), std::nullopt);
  ASSERT_TRUE(WaitAndDispatch());
  ASSERT_EQ(listener.events.size(), 2u);
  EXPECT_EQ(listener.events[0].kind, Recorded::Kind::Unplug);
  EXPECT_EQ(listener.events[0].device, keyboard);
  EXPECT_EQ(listener.events[1].kind, Recorded::Kind::Unplug);
  EXPECT_EQ(listener.events[1].device, consumer);
  EXPECT_EQ(controller->Devices().size(), 1u);
  controller->CheckIn(keyboard);
  EXPECT_FALSE(keyboard->IsCheckedOut());

  // sysfs still lists the dying node: it does not come back by itself...
  controller->Rescan();
  EXPECT_FALSE(Readable(controller->EventFd(), 0));
  // ...but once it has left, its return is a new device.
  sysfs.RemoveNode("hidraw0");
  controller->Rescan();
  sysfs.AddNode("hidraw0", "0003:0000046D:0000C31C", kKeyboardDescriptor, "4910");
  controller->Rescan();
  listener.events.clear();
  controller->DispatchEvents();
  ASSERT_EQ(listener.events.size(), 2u);
  EXPECT_EQ(listener.events[0].kind, Recorded::Kind::Arrival);
  EXPECT_NE(listener.events[0].device, keyboard);
  EXPECT_EQ(listener.events[0].device, Find("/dev/hidraw0", 0));
  EXPECT_TRUE(controller->CheckOut(listener.events[0].device));
}

TEST_F(TwoNodesTest, RescanTurnsSysfsChangesIntoUnplugsAndArrivals) {
  controller->DispatchEvents();
  listener.events.clear();
  const HidDeviceHandle mouse = Find("/dev/hidraw1", 0);
  ASSERT_TRUE(controller->CheckOut(mouse));

  sysfs.RemoveNode("hidraw1");
  sysfs.AddNode("hidraw12", "0003:00003A41:00005234", kVendorDescriptor, "0106");
  controller->Rescan();
  EXPECT_FALSE(mouse->IsPluggedIn());
  EXPECT_TRUE(PeerSeesClose("/dev/hidraw1"));  // its node was closed at once
  controller->DispatchEvents();
  ASSERT_EQ(listener.events.size(), 2u);
  EXPECT_EQ(listener.events[0].kind, Recorded::Kind::Unplug);
  EXPECT_EQ(listener.events[0].device, mouse);
  EXPECT_EQ(listener.events[1].kind, Recorded::Kind::Arrival);
  EXPECT_EQ(listener.events[1].device->Info().path, "/dev/hidraw12");
  EXPECT_EQ(listener.events[1].device->Info().version, 0x0106);

  // List order follows the node number, not the name's spelling.
  sysfs.AddNode("hidraw2", "0003:00001234:00000001", kPlainDescriptor);
  controller->Rescan();
  std::vector<std::string> paths;
  for (const HidDeviceHandle& d : controller->Devices()) {
    paths.push_back(d->Info().path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw0", "/dev/hidraw2",
                                             "/dev/hidraw12"}));
}

TEST_F(TwoNodesTest, ANodeWhoseDescriptorChangedIsAnotherDevice) {
  const HidDeviceHandle mouse = Find("/dev/hidraw1", 0);
  testing::WriteTextFile(sysfs.HidFolder("hidraw1") / "report_descriptor",
                         std::string(kPlainDescriptor.begin(), kPlainDescriptor.end()));
  controller->Rescan();
  EXPECT_FALSE(mouse->IsPluggedIn());
  const HidDeviceHandle replaced = Find("/dev/hidraw1", 0);
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced, mouse);
  EXPECT_EQ(replaced->Info().usagePage, 0x01);
}

TEST_F(LinuxHidrawTest, OddSysfsEntriesGiveNoDevice) {
  sysfs.AddNode("hidraw0", "0003:00003A41:00005234", kVendorDescriptor, "0105");
  sysfs.AddNode("hidraw1", "0003:00003A41:00005234", kVendorDescriptor);
  fs::remove(sysfs.HidFolder("hidraw1") / "uevent");
  sysfs.AddNode("hidraw2", "0003:zz:00005234", kVendorDescriptor);
  sysfs.AddNode("hidraw3", "0003-00003A41", kVendorDescriptor);
  sysfs.AddNode("hidraw4", "0003:00003A41:00005234", kVendorDescriptor);
  fs::remove(sysfs.HidFolder("hidraw4") / "report_descriptor");
  fs::create_directory(sysfs.HidFolder("hidraw4") / "report_descriptor");
  sysfs.AddNode("hidraw5", "0003:00003A41:00005234", {});  // no collections
  sysfs.AddNode("hidraw6", "0003:00003A41:00005234",
                {0x06, 0x32, 0xFF, 0xA1, 0x01, 0x75});  // cut short
  sysfs.AddNode("hidraw7", "0003:00003A41:00005234", kVendorDescriptor, "not-hex");
  fs::create_directories(sysfs.root() / "class" / "hidraw" / "hidraw8");  // no device link
  fs::create_directories(sysfs.root() / "class" / "hidraw" / "unrelated");
  testing::WriteTextFile(sysfs.root() / "class" / "hidraw" / "hidraw9", "a file, not a folder");

  Start();
  controller->Rescan();
  std::vector<std::string> paths;
  for (const HidDeviceHandle& d : controller->Devices()) {
    paths.push_back(d->Info().path);
  }
  // The truncated descriptor still opened one (empty) collection.
  EXPECT_EQ(paths, (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw6", "/dev/hidraw7"}));
  ASSERT_TRUE(Find("/dev/hidraw6", 0) && Find("/dev/hidraw7", 0));
  EXPECT_EQ(Find("/dev/hidraw6", 0)->Info().inputReportLength, 0);
  EXPECT_EQ(Find("/dev/hidraw7", 0)->Info().version, 0);

  fs::remove_all(sysfs.root() / "class");
  controller->Rescan();
  EXPECT_TRUE(controller->Devices().empty());
}

// The device link's pattern: on arrival, claim the device, send a command and
// wait for the reply by dispatching from inside the notification.
class ClaimingListener : public RecordingListener {
 public:
  void OnArrival(const HidDeviceHandle& device) override {
    RecordingListener::OnArrival(device);
    if (device->Info().usagePage != 0xFF32 || !controller->CheckOut(device)) {
      return;
    }
    const ByteVector command = {0x04, 0x01};
    sent = controller->WriteOutputReport(device, command);
    while (!replied && Readable(controller->EventFd(), 5000)) {
      controller->DispatchEvents();
    }
  }
  void OnInputReport(const HidDeviceHandle& device, std::uint8_t reportId,
                     std::span<const std::uint8_t> data) override {
    RecordingListener::OnInputReport(device, reportId, data);
    replied = true;
  }
  HidController* controller = nullptr;
  std::optional<std::size_t> sent;
  bool replied = false;
};

TEST_F(LinuxHidrawTest, ListenerCanWaitForAReplyInsideArrival) {
  sysfs.AddNode("hidraw0", "0003:00003A41:00005234", kVendorDescriptor, "0105");
  sysfs.AddNode("hidraw1", "0003:0000046D:0000C31C", kKeyboardDescriptor);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  prepared["/dev/hidraw0"] = pair[0];
  Start();
  ClaimingListener claiming;
  claiming.controller = controller.get();
  controller->SetListener(&claiming);
  controller->Rescan();

  // The mouse answers a command with its code in a 64-byte report.
  std::thread mouse([peer = pair[1]] {
    ByteVector command(256);
    if (Readable(peer, 5000) && ::recv(peer, command.data(), command.size(), 0) == 64) {
      ByteVector reply(64, 0x00);
      reply[0] = 0x04;
      reply[1] = command[1];
      [[maybe_unused]] const ssize_t sent = ::send(peer, reply.data(), reply.size(), 0);
    }
  });
  controller->DispatchEvents();
  mouse.join();
  EXPECT_FALSE(Readable(controller->EventFd(), 0));
  ::close(pair[1]);

  EXPECT_EQ(claiming.sent, 64u);
  ASSERT_TRUE(claiming.replied);
  // The arrivals queued behind the mouse's were delivered inside its wait,
  // in order and once each.
  ASSERT_EQ(claiming.events.size(), 4u);
  EXPECT_EQ(claiming.events[0].device, Find("/dev/hidraw0", 0));
  EXPECT_EQ(claiming.events[1].device, Find("/dev/hidraw1", 0));
  EXPECT_EQ(claiming.events[2].device, Find("/dev/hidraw1", 1));
  EXPECT_EQ(claiming.events[3].kind, Recorded::Kind::Report);
  EXPECT_EQ(claiming.events[3].reportId, 4);
  EXPECT_EQ(claiming.events[3].data[0], 0x01);
}

// udev sends a node's "add" once its rules have run; until then the node's
// permissions are not final and opening it races udev.
TEST_F(LinuxHidrawTest, NodesThatUdevHasNotSetUpAreNeitherAnnouncedNorOpened) {
  sysfs.AddNode("hidraw0", "0003:00003A41:00005234", kKeyboardDescriptor);
  sysfs.AddNode("hidraw1", "0003:00003A41:00005234", kVendorDescriptor);
  auto udev = std::make_shared<testing::FakeWatcherState>();
  udev->ready = {"hidraw0"};
  Start(udev);
  controller->Rescan();
  Drain();
  EXPECT_EQ(Count(Recorded::Kind::Arrival), 2u) << "hidraw0's two collections only";
  EXPECT_EQ(Find("/dev/hidraw1", 0), nullptr);

  // The "add" of the mouse's first node makes the controller look again,
  // which still finds hidraw1 unfinished.
  udev->sink(HidrawWatcher::Change::Added, "hidraw0");
  Drain();
  EXPECT_EQ(Count(Recorded::Kind::Arrival), 2u);
  EXPECT_EQ(Find("/dev/hidraw1", 0), nullptr);
  EXPECT_TRUE(opened.empty());

  udev->ready.insert("hidraw1");
  udev->sink(HidrawWatcher::Change::Added, "hidraw1");
  Drain();
  ASSERT_EQ(Count(Recorded::Kind::Arrival), 3u);
  EXPECT_EQ(listener.events.back().device, Find("/dev/hidraw1", 0));
  EXPECT_TRUE(controller->CheckOut(listener.events.back().device));
}

// A refusal for lack of permission is a state that udev ends with a "change"
// (the seat's ACL, a rule installed and triggered): the device is announced
// again then, and on the next rescan, until it opens. Other refusals are not
// for permissions to mend.
TEST_F(LinuxHidrawTest, ANodeRefusedForPermissionIsAnnouncedAgainUntilItOpens) {
  struct Case {
    int error;
    bool announcedAgain;
  };
  const Case cases[] = {{EACCES, true}, {EPERM, true}, {EBUSY, false}, {ENOENT, false}};
  sysfs.AddNode("hidraw1", "0003:00003A41:00005234", kVendorDescriptor);
  auto udev = std::make_shared<testing::FakeWatcherState>();
  udev->ready = {"hidraw1"};
  Start(udev);
  controller->Rescan();
  Drain();
  const HidDeviceHandle mouse = Find("/dev/hidraw1", 0);
  ASSERT_TRUE(mouse);

  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    failOpen = true;
    openError = c.error;
    listener.events.clear();
    EXPECT_FALSE(controller->CheckOut(mouse));
    udev->sink(HidrawWatcher::Change::Changed, "hidraw1");
    Drain();
    ASSERT_EQ(listener.events.size(), c.announcedAgain ? 1u : 0u);
    if (!c.announcedAgain) {
      continue;
    }
    EXPECT_EQ(listener.events[0].kind, Recorded::Kind::Arrival);
    EXPECT_EQ(listener.events[0].device, mouse) << "the same device, announced again";

    // Once announced, a rescan says nothing until the next refusal...
    controller->Rescan();
    Drain();
    EXPECT_EQ(listener.events.size(), 1u);
    // ...after which it announces the device again.
    EXPECT_FALSE(controller->CheckOut(mouse));
    controller->Rescan();
    Drain();
    EXPECT_EQ(listener.events.size(), 2u);
  }

  failOpen = false;
  ASSERT_TRUE(controller->CheckOut(mouse));
  listener.events.clear();
  controller->Rescan();
  udev->sink(HidrawWatcher::Change::Changed, "hidraw1");
  Drain();
  EXPECT_TRUE(listener.events.empty()) << "a claimed device is not announced again";
}

// The configuration collection shares its node with the pointer, which
// reports a thousand times a second while the mouse moves.
TEST_F(LinuxHidrawTest, ThePointersReportsOnASharedNodeDoNotWakeTheOwner) {
  sysfs.AddNode("hidraw2", "0003:00003A41:00005234", kPointerAndVendorDescriptor);
  Start();
  controller->Rescan();
  Drain();
  listener.events.clear();
  const HidDeviceHandle config = Find("/dev/hidraw2", 1);
  ASSERT_TRUE(config);
  ASSERT_EQ(config->Info().usagePage, 0xFF32);
  ASSERT_TRUE(controller->CheckOut(config));

  std::thread pointer([peer = peers.at("/dev/hidraw2")] {
    const ByteVector motion = {0x01, 0x00, 0x03, 0xFD, 0x00, 0x00, 0x00, 0x00};
    for (int i = 0; i < 1000; ++i) {
      if (::send(peer, motion.data(), motion.size(), 0) != static_cast<ssize_t>(motion.size())) {
        return;
      }
    }
    ByteVector reply(64, 0x00);
    reply[0] = 0x04;
    reply[1] = 0x01;
    [[maybe_unused]] const ssize_t sent = ::send(peer, reply.data(), reply.size(), 0);
  });
  int wakeUps = 0;
  while (listener.events.empty() && Readable(controller->EventFd(), 5000)) {
    ++wakeUps;
    controller->DispatchEvents();
  }
  pointer.join();
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].reportId, 4);
  EXPECT_EQ(listener.events[0].data[0], 0x01);
  EXPECT_LT(wakeUps, 10);
}

// Where no udev runs, the kernel still creates and removes the nodes in /dev,
// and whoever sets their permissions changes their attributes.
TEST_F(LinuxHidrawTest, WithoutUdevTheDevFolderIsWatchedAfterAWarning) {
  TempDir dev;
  devRoot = dev.path();
  udevControl = dev.path() / "no-udev-here";
  watchSystem = true;
  ::testing::internal::CaptureStderr();
  Start();
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("warning: udev is not available here"), std::string::npos) << warning;
  EXPECT_NE(warning.find(devRoot.string()), std::string::npos) << warning;
  controller->Rescan();
  EXPECT_TRUE(controller->Devices().empty());

  const std::string path = (devRoot / "hidraw5").string();
  sysfs.AddNode("hidraw5", "0003:00003A41:00005234", kVendorDescriptor);
  testing::WriteTextFile(devRoot / "hidraw5", "");
  ASSERT_TRUE(DispatchUntil([&] { return Count(Recorded::Kind::Arrival) == 1; }));
  const HidDeviceHandle mouse = Find(path, 0);
  ASSERT_TRUE(mouse);
  EXPECT_EQ(listener.events[0].device, mouse);

  // Refused, then the node's mode changes: announced again.
  failOpen = true;
  EXPECT_FALSE(controller->CheckOut(mouse));
  fs::permissions(devRoot / "hidraw5", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(DispatchUntil([&] { return Count(Recorded::Kind::Arrival) == 2; }));
  EXPECT_EQ(listener.events.back().device, mouse);

  sysfs.RemoveNode("hidraw5");
  fs::remove(devRoot / "hidraw5");
  ASSERT_TRUE(DispatchUntil([&] { return Count(Recorded::Kind::Unplug) == 1; }));
  EXPECT_FALSE(mouse->IsPluggedIn());
}

// A write into a device being pulled out fails before its removal is heard
// of; it is the removal, not a refusal.
TEST_F(LinuxHidrawTest, AWriteThatFindsTheDeviceGoneUnplugsIt) {
  struct Case {
    const char* name;
    int error;
    bool leftSysfs;  // the node had left sysfs when the write failed
    bool unplugged;
  };
  const Case cases[] = {
      {"hidraw10", ENODEV, false, true},    // hidraw's word for a device that is gone
      {"hidraw11", ESHUTDOWN, true, true},  // the USB host shutting the endpoint down
      {"hidraw12", EIO, true, true},
      {"hidraw13", EIO, false, false},       // a device still there that failed the transfer
      {"hidraw14", ETIMEDOUT, true, false},  // not a sign of removal: left to the rescans
  };
  for (const Case& c : cases) {
    sysfs.AddNode(c.name, "0003:00003A41:00005234", kVendorDescriptor);
  }
  const Case* current = nullptr;
  writeNode = [&](int, std::span<const std::uint8_t>) -> ssize_t {
    if (current->leftSysfs) {
      sysfs.RemoveNode(current->name);
    }
    errno = current->error;
    return -1;
  };
  Start();
  controller->Rescan();
  Drain();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = &c;
    const HidDeviceHandle device = Find(std::string("/dev/") + c.name, 0);
    ASSERT_TRUE(device);
    ASSERT_TRUE(controller->CheckOut(device));
    listener.events.clear();
    EXPECT_EQ(controller->WriteOutputReport(device, ByteVector{0x04, 0x01}), std::nullopt);
    EXPECT_EQ(device->IsPluggedIn(), !c.unplugged);
    Drain();
    EXPECT_EQ(Count(Recorded::Kind::Unplug), c.unplugged ? 1u : 0u);
    controller->CheckIn(device);
  }
}

// What a user pastes into a bug report: whether the node opens, and who
// else holds it.
TEST_F(LinuxHidrawTest, ProbeSaysWhetherTheNodeOpensAndWhoHoldsIt) {
  TempDir dev;
  devRoot = dev.path();
  const fs::path node = devRoot / "hidraw1";
  testing::WriteTextFile(node, "");
  sysfs.AddNode("hidraw1", "0003:00003A41:00005234", kVendorDescriptor);
  Start();
  controller->Rescan();
  const HidDeviceHandle mouse = Find(node.string(), 0);
  ASSERT_TRUE(mouse);

  {
    const testing::FileHolder holder(node.string());
    ASSERT_GT(holder.Pid(), 0);
    const HidNodeAccess access = controller->ProbeAccess(mouse);
    EXPECT_EQ(access.openError, 0);
    EXPECT_FALSE(access.claimed);
    EXPECT_EQ(access.openedBy, std::vector<std::string>{holder.Description()});
    EXPECT_EQ(access.setUp, std::nullopt) << "no udev runs for this tree";
  }

  failOpen = true;
  HidNodeAccess access = controller->ProbeAccess(mouse);
  EXPECT_EQ(access.openError, EACCES);
  EXPECT_TRUE(access.openedBy.empty());
  EXPECT_FALSE(mouse->IsCheckedOut()) << "probing claims nothing";

  failOpen = false;
  ASSERT_TRUE(controller->CheckOut(mouse));
  access = controller->ProbeAccess(mouse);
  EXPECT_TRUE(access.claimed);
  EXPECT_EQ(access.openError, 0);
}

}  // namespace
}  // namespace vermio
