// A mouse session over the simulated mouse, its device thread running, with
// short waits so that lost acknowledgements cost milliseconds; the test's
// thread is the session's, and waits for each answer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/profile_store.h"
#include "platform/pointer/pointer_settings.h"
#include "session/mouse_session.h"
#include "sim/sim_mouse.h"
#include "test_support/temp_dir.h"

namespace vermio::testing {

constexpr std::uint16_t kTestVid = 0x3A41;
constexpr std::uint16_t kTestPid = 0x5234;

// What the session told, one line each: "busy", "idle", "arrived sim:config",
// "left", "dpi table", "active 2", "file 3".
class RecordingListener final : public SessionListener {
 public:
  void OnMouseArrived(const HidDeviceInfo& info, const WriteOutcome&) override {
    calls.push_back("arrived " + info.path);
  }
  void OnMouseLeft() override { calls.push_back("left"); }
  void OnBusyChanged(bool busy) override { calls.push_back(busy ? "busy" : "idle"); }
  void OnDpiTable() override { calls.push_back("dpi table"); }
  void OnActiveProfileStored(int p) override { calls.push_back("active " + std::to_string(p)); }
  void OnProfileFileChanged(int p) override { calls.push_back("file " + std::to_string(p)); }
  bool Said(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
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
  RecordingStore(std::filesystem::path configFolder, std::filesystem::path settingsFile,
                 const SimMouse* sim, std::vector<std::string>& calls)
      : files(std::move(configFolder), std::move(settingsFile)), sim_(sim), calls_(calls) {}

  std::vector<ReplacedFile> LoadProfiles(ProfileSet& profiles, int index,
                                         DamagedFiles damaged) override {
    Note("load " + std::to_string(index));
    return files.LoadProfiles(profiles, index, damaged);
  }
  SaveReport SaveProfiles(ProfileSet& profiles, int index) override {
    Note("save " + std::to_string(index));
    SaveReport report = files.SaveProfiles(profiles, index);
    report.written = report.written && !failSave;
    return report;
  }
  bool StoreActiveProfile(int index) override {
    Note("active " + std::to_string(index));
    return files.StoreActiveProfile(index);
  }

  ProfileFileStore files;
  bool failSave = false;  // report every save as failed

 private:
  void Note(const std::string& call) {
    calls_.push_back(call + " after " + std::to_string(sim_ ? sim_->CommandLog().size() : 0));
  }
  const SimMouse* sim_;
  std::vector<std::string>& calls_;
};

class SessionTest : public ::testing::Test {
 protected:
  TempDir tmp;
  SimMouse* sim = nullptr;
  RecordingPointer* pointer = nullptr;
  RecordingStore* store = nullptr;
  std::vector<std::string> storeCalls;
  RecordingListener listener;
  std::unique_ptr<MouseSession> session;

  void TearDown() override { session.reset(); }

  std::filesystem::path ConfigFolder() const { return tmp.path() / "config"; }

  // Makes the simulated mouse and the session over it and loads (and so
  // creates) the profile files as the programs do at start; the device
  // thread starts with Connect.
  void Start(SimOptions options = {},
             std::chrono::milliseconds ackTimeout = std::chrono::milliseconds(200),
             bool synchronise = true) {
    session.reset();
    options.vid = kTestVid;
    options.pid = kTestPid;
    auto mouse = std::make_unique<SimMouse>(std::move(options));
    sim = mouse.get();
    auto recording = std::make_unique<RecordingPointer>();
    pointer = recording.get();
    auto files = std::make_unique<RecordingStore>(ConfigFolder(), tmp.path() / "config.ini", sim,
                                                  storeCalls);
    store = files.get();
    SessionSetup setup;
    setup.configFolder = ConfigFolder();
    setup.settingsFile = tmp.path() / "config.ini";
    setup.controller = std::move(mouse);
    setup.pointer = std::move(recording);
    setup.store = std::move(files);
    setup.settings.vid = kTestVid;
    setup.settings.pid = kTestPid;
    setup.timing.ackTimeout = ackTimeout;
    setup.timing.arrivalPause = std::chrono::milliseconds(0);
    setup.synchroniseOnArrival = synchronise;
    session = std::make_unique<MouseSession>(std::move(setup));
    session->AddListener(&listener);
    listener.calls.clear();
    session->LoadProfiles();
    storeCalls.clear();
  }

  // Starts the device thread and waits for the arrival's sequence to end.
  void Connect() {
    session->Start();
    ASSERT_TRUE(session->WaitIdle(std::chrono::seconds(20)));
    ASSERT_TRUE(session->Connected());
  }

  // Pulls the mouse out and waits for the session to hear of it.
  void Unplug() {
    sim->Unplug();
    ASSERT_TRUE(
        session->WaitUntil([this] { return !session->Connected(); }, std::chrono::seconds(5)));
  }
  // Plugs it back in and waits for the arrival's sequence to end.
  void Replug() {
    listener.calls.clear();
    sim->Plug();
    ASSERT_TRUE(session->WaitUntil(
        [this] { return listener.Said("arrived sim:config") && !session->Busy(); },
        std::chrono::seconds(20)));
  }

  // Handles what the device thread posts within the next few ms.
  void Pump(std::chrono::milliseconds time = std::chrono::milliseconds(20)) {
    static_cast<void>(session->WaitUntil([] { return false; }, time));
  }

  // Runs a request and waits for its answer.
  RequestOutcome Await(const std::function<void(const MouseSession::Done&)>& start) {
    std::optional<RequestOutcome> answer;
    start([&answer](const RequestOutcome& outcome) { answer = outcome; });
    EXPECT_TRUE(
        session->WaitUntil([&answer] { return answer.has_value(); }, std::chrono::seconds(20)));
    return answer.value_or(RequestOutcome{RequestOutcome::Kind::Failed, "no answer", {}});
  }

  // The outcome of a write: OK or Apply on profile (made active and
  // confirmed), and a write of the active profile as it is.
  WriteOutcome Activate(int profile, WriteMode mode = WriteMode::Normal) {
    const RequestOutcome outcome = Await([&](const MouseSession::Done& done) {
      session->Activate(profile, mode, RequestOrigin::Window, done);
    });
    return WrittenOrNot(outcome);
  }
  WriteOutcome WriteActive() {
    const int active = session->ActiveProfile();
    const RequestOutcome outcome =
        Await([&](const MouseSession::Done& done) { session->SwitchTo(active, done); });
    return WrittenOrNot(outcome);
  }
  // A request that wrote says how; one that could not says it wrote nothing.
  static WriteOutcome WrittenOrNot(const RequestOutcome& outcome) {
    if (outcome.write) {
      return *outcome.write;
    }
    WriteOutcome none;
    none.failure = CommandFailure::NotConnected;
    none.detail = outcome.message;
    return none;
  }

  ProfileRecord& Profile(int p) { return session->EditableProfile(p); }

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
