// A device link wired to the simulated mouse, with short waits so that lost
// acknowledgements cost milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/poll_waiter.h"
#include "model/catalogue.h"
#include "model/profile_files.h"
#include "model/profile_store.h"
#include "sim/sim_mouse.h"
#include "test_support/temp_dir.h"

namespace vermio::testing {

class RecordingHost final : public DeviceLinkHost {
 public:
  void SetUiEnabled(bool enable) override { calls.push_back(enable ? "ui on" : "ui off"); }
  bool ShellHookActive() const override { return hook; }
  void SetShellHookActive(bool active) override { hook = active; }
  void Connected(const HidDeviceInfo& info) override { calls.push_back("connected " + info.path); }
  void Disconnected() override { calls.push_back("disconnected"); }
  void DpiTableFilled() override { calls.push_back("dpi table"); }

  bool hook = false;
  std::vector<std::string> calls;
};

class RecordingPointer final : public PointerSettings {
 public:
  void Apply(const PointerValues& values) override { applied.push_back(values); }
  std::vector<PointerValues> applied;
};

// The programs' file store, noting each call with the number of commands the
// mouse had received when it came.
class RecordingStore final : public ProfileStore {
 public:
  RecordingStore(std::filesystem::path configFolder, std::filesystem::path settingsFile)
      : files(std::move(configFolder), std::move(settingsFile)) {}

  void LoadProfiles(ModelState& state, int index) override {
    Note("load " + std::to_string(index));
    files.LoadProfiles(state, index);
  }
  bool SaveAllProfiles(ModelState& state) override {
    Note("save");
    return files.SaveAllProfiles(state) && !failSave;
  }
  bool StoreActiveProfile(int index) override {
    Note("active " + std::to_string(index));
    return files.StoreActiveProfile(index);
  }

  ProfileFileStore files;
  bool failSave = false;  // report every save as failed
  const SimMouse* sim = nullptr;
  std::vector<std::string> calls;

 private:
  void Note(const std::string& call) {
    calls.push_back(call + " after " + std::to_string(sim ? sim->CommandLog().size() : 0));
  }
};

constexpr std::uint16_t kTestVid = 0x3A41;
constexpr std::uint16_t kTestPid = 0x5234;

class SimLinkTest : public ::testing::Test {
 protected:
  TempDir tmp;
  ModelState state;
  RecordingHost host;
  RecordingPointer pointer;
  RecordingStore store{ConfigFolder(), tmp.path() / "config.ini"};
  std::unique_ptr<SimMouse> sim;
  std::unique_ptr<PollWaiter> waiter;
  std::unique_ptr<DeviceLink> link;

  void TearDown() override {
    link.reset();
    waiter.reset();
    sim.reset();
  }

  std::filesystem::path ConfigFolder() const { return tmp.path() / "config"; }

  // Makes the simulated mouse and the link; loads (and so creates) the
  // profile files as the program does at start.
  void Start(SimOptions options = {},
             std::chrono::milliseconds ackTimeout = std::chrono::milliseconds(200)) {
    link.reset();
    waiter.reset();
    sim.reset();
    options.vid = kTestVid;
    options.pid = kTestPid;
    sim = std::make_unique<SimMouse>(std::move(options));
    waiter = std::make_unique<PollWaiter>(*sim, ackTimeout, std::chrono::milliseconds(0));
    LoadProfiles(state, ConfigFolder(), -1);
    store.sim = sim.get();
    store.calls.clear();
    link = std::make_unique<DeviceLink>(*sim, state, *waiter, pointer, host, store,
                                        MouseIds{kTestVid, kTestPid});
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

// The commands that read `count` bytes from `address`, 59 at a time.
inline std::vector<std::string> ReadCommands(unsigned address, unsigned count) {
  std::vector<std::string> lines;
  while (count > 0) {
    const unsigned chunk = count < 59 ? count : 59;
    char line[32];
    std::snprintf(line, sizeof line, "3 %04X %u", address, chunk);
    lines.emplace_back(line);
    address += chunk;
    count -= chunk;
  }
  return lines;
}

// Erase and nine writes of the page at `address`: 8 x 59 bytes and 40.
inline std::vector<std::string> PageCommands(unsigned address) {
  std::vector<std::string> lines;
  char line[32];
  std::snprintf(line, sizeof line, "6 %04X 59", address);
  lines.emplace_back(line);
  for (unsigned offset : {0x000u, 0x03Bu, 0x076u, 0x0B1u, 0x0ECu, 0x127u, 0x162u, 0x19Du}) {
    std::snprintf(line, sizeof line, "4 %04X 59", address + offset);
    lines.emplace_back(line);
  }
  std::snprintf(line, sizeof line, "4 %04X 40", address + 0x1D8);
  lines.emplace_back(line);
  return lines;
}

}  // namespace vermio::testing
