// A device link wired to the simulated mouse on the test's own thread, with
// short waits so that lost acknowledgements cost milliseconds. The link only
// claims the mouse; reading and writing it are the test's to start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/poll_waiter.h"
#include "sim/sim_mouse.h"

namespace vermio::testing {

// What the link told, one line each: "claimed sim:config", "released",
// "dpi table", "status 2 5".
class RecordingEvents final : public DeviceLinkEvents {
 public:
  void OnClaimed(const HidDeviceInfo& info) override { calls.push_back("claimed " + info.path); }
  void OnReleased() override { calls.push_back("released"); }
  void OnDpiTable(const DpiTable&) override { calls.push_back("dpi table"); }
  void OnStatus(std::uint8_t interval, std::uint8_t stage) override {
    calls.push_back("status " + std::to_string(interval) + " " + std::to_string(stage));
  }
  std::vector<std::string> calls;
};

constexpr std::uint16_t kTestVid = 0x3A41;
constexpr std::uint16_t kTestPid = 0x5234;

class SimLinkTest : public ::testing::Test {
 protected:
  RecordingEvents events;
  std::unique_ptr<SimMouse> sim;
  std::unique_ptr<PollWaiter> waiter;
  std::unique_ptr<DeviceLink> link;

  void TearDown() override {
    link.reset();
    waiter.reset();
    sim.reset();
  }

  void Start(SimOptions options = {},
             std::chrono::milliseconds ackTimeout = std::chrono::milliseconds(200)) {
    link.reset();
    waiter.reset();
    sim.reset();
    events.calls.clear();
    options.vid = kTestVid;
    options.pid = kTestPid;
    sim = std::make_unique<SimMouse>(std::move(options));
    waiter = std::make_unique<PollWaiter>(*sim, ackTimeout, std::chrono::milliseconds(0));
    link = std::make_unique<DeviceLink>(*sim, *waiter, MouseIds{kTestVid, kTestPid}, &events);
    link->SetStartedOk(true);
  }

  void Connect() {
    link->EnumerateDevices();
    ASSERT_TRUE(link->Connected());
  }

  // Handles whatever the simulated mouse has sent within the next few ms.
  void Pump(std::chrono::milliseconds time = std::chrono::milliseconds(20)) {
    waiter->WaitUntil([] { return false; }, Waiter::Clock::now() + time);
  }

  std::vector<std::string> TakeLog() {
    std::vector<std::string> log = sim->CommandLog();
    sim->ClearCommandLog();
    return log;
  }
};

}  // namespace vermio::testing
