// Cost of the command transport against the simulated mouse.
//
// FullWrite and FullRead measure the per-command overhead of the device link
// with replies that arrive at once (84 and 73 commands). FullWriteWithLatency
// delays every reply by 1000 us, as a USB full-speed mouse polled at 1 kHz
// roughly does, and reports how close a full write comes to its floor of
// 84 x the latency and how much processor time the waiting costs.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "device/device_link.h"
#include "device/poll_waiter.h"
#include "session/mouse_session.h"
#include "sim/sim_mouse.h"
#include "wake_up_floor.h"

namespace vermio {
namespace {

class Rig {
 public:
  explicit Rig(std::chrono::microseconds latency) {
    SimOptions options;
    options.vid = 0x3A41;
    options.pid = 0x5234;
    options.latency = latency;
    sim_ = std::make_unique<SimMouse>(options);
    waiter_ = std::make_unique<PollWaiter>(*sim_, std::chrono::milliseconds(3000),
                                           std::chrono::milliseconds(0));
    link_ = std::make_unique<DeviceLink>(*sim_, *waiter_, MouseIds{0x3A41, 0x5234});
    link_->SetStartedOk(true);
    link_->EnumerateDevices();
  }
  ~Rig() {
    link_.reset();
    sim_.reset();
  }
  DeviceLink& link() { return *link_; }
  SimMouse& sim() { return *sim_; }

 private:
  std::unique_ptr<SimMouse> sim_;
  std::unique_ptr<PollWaiter> waiter_;
  std::unique_ptr<DeviceLink> link_;
};

// Writes and reads only the device blocks: the same commands ApplyToMouse and
// ReadDeviceConfig send, without the profile files they also save and load.
bool WriteAll(DeviceLink& link, const ProfileRecord& p) {
  bool ok =
      link.SendCommand(kCmdBeginWrite, 0, 0, nullptr) &&
      link.WriteDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize, ProfileHeader(p).data(), true);
  for (int b = 0; ok && b < kButtonCount; ++b) {
    const auto address = static_cast<std::uint16_t>(kButtonAreaAddress + kButtonPageSize * b);
    ok = link.SendCommand(kCmdErasePage, address, kButtonPageSize, nullptr) &&
         link.WriteDeviceBlock(address, kButtonPageSize, ProfilePage(p, b).data(), false);
  }
  return ok && link.SendCommand(kCmdEndWrite, 0, 0, nullptr);
}

bool ReadAll(DeviceLink& link) {
  return link.SendCommand(kCmdStatus, 0, 0, nullptr) &&
         link.ReadDeviceBlock(kHeaderBlockAddress, kDeviceHeaderSize) &&
         link.ReadDeviceBlock(kButtonAreaAddress, kDeviceButtonAreaSize);
}

void BM_FullWrite(benchmark::State& state) {
  Rig rig(std::chrono::microseconds(0));
  ProfileRecord profile{};
  BuildDefaultProfile(profile, 0);
  for (auto _ : state) {
    if (!WriteAll(rig.link(), profile)) state.SkipWithError("write failed");
    rig.sim().ClearCommandLog();
  }
  state.counters["per_command"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 84,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullWrite)->Unit(benchmark::kMicrosecond);

void BM_FullRead(benchmark::State& state) {
  Rig rig(std::chrono::microseconds(0));
  for (auto _ : state) {
    if (!ReadAll(rig.link())) state.SkipWithError("read failed");
    rig.sim().ClearCommandLog();
  }
  state.counters["per_command"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 73,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullRead)->Unit(benchmark::kMicrosecond);

void BM_FullWriteWithLatency(benchmark::State& state) {
  const auto latency = std::chrono::microseconds(state.range(0));
  Rig rig(latency);
  ProfileRecord profile{};
  BuildDefaultProfile(profile, 0);
  double wall = 0;
  double cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    if (!WriteAll(rig.link(), profile)) state.SkipWithError("write failed");
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rig.sim().ClearCommandLog();
  }
  const double floor = 84 * std::chrono::duration<double>(latency).count();
  const double n = static_cast<double>(state.iterations());
  state.counters["vs_floor"] = wall / n / floor;
  state.counters["cpu_share"] = cpu / wall;
  state.counters["cpu_per_write_us"] = cpu / n * 1e6;
}
BENCHMARK(BM_FullWriteWithLatency)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full forced write through the mouse session, whose device thread waits
// for each reply while the session's own thread sleeps until the write's
// end: the CPU share of the whole process against the wake-up floor.
void BM_SessionFullWriteWithLatency(benchmark::State& state) {
  const auto latency = std::chrono::microseconds(state.range(0));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vermio-bench-" + std::to_string(::getpid()));
  SimOptions options;
  options.vid = 0x3A41;
  options.pid = 0x5234;
  options.latency = latency;
  SessionSetup setup;
  setup.configFolder = folder / "config";
  setup.settingsFile = folder / "config.ini";
  setup.settings.vid = 0x3A41;
  setup.settings.pid = 0x5234;
  setup.controller = std::make_unique<SimMouse>(options);
  setup.timing.arrivalPause = std::chrono::milliseconds(0);
  auto session = std::make_unique<MouseSession>(std::move(setup));
  session->LoadProfiles();
  session->Start();
  if (!session->WaitIdle() || !session->Connected()) {
    state.SkipWithError("the simulated mouse did not connect");
    return;
  }
  double wall = 0;
  double cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    bool done = false;
    session->Activate(0, WriteMode::Force, RequestOrigin::Outside,
                      [&done](const RequestOutcome&) { done = true; });
    if (!session->WaitUntil([&done] { return done; })) {
      state.SkipWithError("the write did not end");
      break;
    }
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  session.reset();
  std::filesystem::remove_all(folder);
  const double floor = 84 * std::chrono::duration<double>(latency).count();
  const double n = static_cast<double>(state.iterations());
  state.counters["vs_floor"] = n > 0 ? wall / n / floor : 0;
  state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_SessionFullWriteWithLatency)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one sleep until an answer and the wake-up cost on this machine, with
// nothing else done: the floor under the CPU share of any write that waits
// once per command (wake_up_floor.h).
void BM_WakeUpFloor(benchmark::State& state) {
  RunWakeUpFloor(state);
}
BENCHMARK(BM_WakeUpFloor)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vermio

BENCHMARK_MAIN();
