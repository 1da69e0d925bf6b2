/*
 * Checks which listed interfaces a DeviceLink claims, when it may claim them and when it lets go,
 * and then the text form of firmware versions. A list-only controller holds hand-built devices;
 * the link finds them through EnumerateDevices or is handed one through OnArrival and OnUnplug.
 * The tests judge the result by Connected, the checked-out flag and the recorded events. A link
 * claims nothing before SetStartedOk(true), so tests that expect a claim call it first.
 */
#include <gtest/gtest.h>

#include "sim_link_fixture.h"

namespace vermio {
namespace {

// A controller that only lists devices and lets them be claimed: enough to
// see which interfaces the link accepts.
class ListingController final : public HidController {
 public:
  // The using lines let the controller and the tests flip the plugged-in and checked-out flags
  // directly, as no real backend does it here.
  class Device final : public HidDevice {
   public:
    explicit Device(HidDeviceInfo info) : HidDevice(std::move(info)) {}
    using HidDevice::SetCheckedOut;
    using HidDevice::SetPluggedIn;
  };

  void Add(HidDeviceInfo info) { devices.push_back(std::make_shared<Device>(std::move(info))); }

  void SetListener(HidListener*) override {}
  std::vector<HidDeviceHandle> Devices() const override { return {devices.begin(), devices.end()}; }
  void Rescan() override {}
  bool CheckOut(const HidDeviceHandle& device) override {
    // The downcast holds because Add puts nothing but Device objects in the list; a handle from
    // another controller must not be passed in.
    static_cast<Device*>(device.get())->SetCheckedOut(true);
    return true;
  }
  void CheckIn(const HidDeviceHandle& device) override {
    static_cast<Device*>(device.get())->SetCheckedOut(false);
  }
  std::optional<std::size_t> WriteOutputReport(const HidDeviceHandle&,
                                               std::span<const std::uint8_t>) override {
    return std::nullopt;  // no mouse behind it: every command fails at once
  }
  HidNodeAccess ProbeAccess(const HidDeviceHandle&) override { return {}; }
  int EventFd() const override { return -1; }
  void DispatchEvents() override {}

  std::vector<std::shared_ptr<Device>> devices;
};

// Baseline that meets every condition for a claim, so a case that changes one field shows the
// effect of that field alone.
HidDeviceInfo ConfigInterface() {
  HidDeviceInfo info;
  info.path = "/dev/hidraw2";
  info.vendorId = testing::kTestVid;
  info.productId = testing::kTestPid;
  info.usagePage = 0xFF32;
  info.usage = 0xFF32;
  info.inputReportLength = 64;
  info.outputReportLength = 64;
  info.inputReportIds = {4};
  info.outputReportIds = {4};
  return info;
}

class DiscoveryTest : public ::testing::Test {
 protected:
  ListingController controller;
  testing::RecordingEvents events;

  struct NoWait final : Waiter {
    // Returns at once, looking at neither the condition nor the deadline, so no test here sleeps.
    void WaitUntil(const std::function<bool()>&, Clock::time_point) override {}
  } waiter;

  std::unique_ptr<DeviceLink> MakeLink(std::uint32_t vid = testing::kTestVid,
                                       std::uint32_t pid = testing::kTestPid) {
    return std::make_unique<DeviceLink>(controller, waiter, MouseIds{vid, pid}, &events);
  }
};

TEST_F(DiscoveryTest, OnlyTheExactConfigurationInterfaceIsClaimed) {
  struct Case {
    const char* name;
    void (*change)(HidDeviceInfo&);
    bool claimed;
  };
  const Case cases[] = {
      {"the interface itself", [](HidDeviceInfo&) {}, true},
      {"65-byte output reports", [](HidDeviceInfo& i) { i.outputReportLength = 65; }, false},
      {"63-byte input reports", [](HidDeviceInfo& i) { i.inputReportLength = 63; }, false},
      {"another usage page", [](HidDeviceInfo& i) { i.usagePage = 0xFF00; }, false},
      {"another usage", [](HidDeviceInfo& i) { i.usage = 0x0001; }, false},
      {"report id 4 only in input", [](HidDeviceInfo& i) { i.outputReportIds = {5}; }, false},
      {"report id 4 only in output", [](HidDeviceInfo& i) { i.inputReportIds = {1}; }, false},
      {"another product", [](HidDeviceInfo& i) { i.productId = 0x1111; }, false},
      {"ids among others",
       [](HidDeviceInfo& i) {
         i.inputReportIds = {1, 4, 7};
       },
       true},
  };
  for (const Case& c : cases) {
    // One interface per case and a fresh link below: a claim from an earlier case cannot carry
    // over into this one.
    controller.devices.clear();
    HidDeviceInfo info = ConfigInterface();
    c.change(info);
    controller.Add(info);
    const auto link = MakeLink();
    link->SetStartedOk(true);
    link->EnumerateDevices();
    // Claimed cases connect even though every write fails, so a claim does not depend on a command
    // being answered.
    EXPECT_EQ(link->Connected(), c.claimed) << c.name;
  }
}

TEST_F(DiscoveryTest, SettingsChooseTheDeviceAndNothingHappensBeforeStart) {
  HidDeviceInfo other = ConfigInterface();
  other.vendorId = 0x1234;
  other.productId = 0x0042;
  other.path = "/dev/hidraw7";
  controller.Add(ConfigInterface());
  controller.Add(other);

  const auto link = MakeLink(0x1234, 0x0042);
  link->EnumerateDevices();
  EXPECT_FALSE(link->Connected()) << "not started yet";
  // Arrival is the second way to a claim, and it has to respect the start flag just as enumeration
  // does.
  link->OnArrival(controller.devices[1]);
  EXPECT_FALSE(link->Connected());
  EXPECT_TRUE(events.calls.empty());

  link->SetStartedOk(true);
  link->EnumerateDevices();
  ASSERT_TRUE(link->Connected());
  EXPECT_EQ(link->ConfigDevice()->Info().path, "/dev/hidraw7");

  // A second matching interface arriving while connected is ignored, and an
  // unplug of another device changes nothing.
  controller.Add(other);
  // Same path and ids as the claimed device but a separate object, so comparing handles shows
  // which one the link kept.
  link->OnArrival(controller.devices[2]);
  EXPECT_EQ(link->ConfigDevice(), controller.devices[1]);
  controller.devices[0]->SetPluggedIn(false);
  link->OnUnplug(controller.devices[0]);
  EXPECT_TRUE(link->Connected());
  controller.devices[1]->SetPluggedIn(false);
  link->OnUnplug(controller.devices[1]);
  EXPECT_FALSE(link->Connected());
  EXPECT_FALSE(controller.devices[1]->IsCheckedOut()) << "released";
  // Exactly two events: the early attempts, the ignored arrival and the other device's unplug
  // leave no trace.
  EXPECT_EQ(events.calls, (std::vector<std::string>{"claimed /dev/hidraw7", "released"}));
}

TEST_F(DiscoveryTest, ACommandWithoutAMouseSendsNothing) {
  const auto link = MakeLink();
  link->SetStartedOk(true);
  EXPECT_FALSE(link->SendCommand(kCmdStatus, 0, 0, nullptr));
  EXPECT_FALSE(link->AckPending());
}

}  // namespace
}  // namespace vermio

namespace vermio {
namespace {

// The high byte prints in hex without a leading zero, the low byte always as two digits: 0x0105
// splits into 01 and 05 and gives "1.05".
TEST(FirmwareVersionText, DigitsOfTheVersionNumber) {
  EXPECT_EQ(FirmwareVersionText(0x0105), "1.05");
  EXPECT_EQ(FirmwareVersionText(0x1A05), "1A.05");
  EXPECT_EQ(FirmwareVersionText(0x0009), "0.09");
  EXPECT_EQ(FirmwareVersionText(0xFFFF), "FF.FF");
}

}  // namespace
}  // namespace vermio
