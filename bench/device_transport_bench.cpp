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
#include "model/profile_files.h"
#include "model/profile_store.h"
#include "sim/sim_mouse.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;

class Rig {
 public:
  explicit Rig(std::chrono::microseconds latency) {
    folder_ = fs::temp_directory_path() / ("vermio-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    SimOptions options;
    options.vid = 0x3A41;
    options.pid = 0x5234;
    options.latency = latency;
    sim_ = std::make_unique<SimMouse>(options);
    waiter_ = std::make_unique<PollWaiter>(*sim_, std::chrono::milliseconds(3000),
                                           std::chrono::milliseconds(0));
    LoadProfiles(state_, folder_, -1);
    store_ = std::make_unique<ProfileFileStore>(folder_, folder_ / "config.ini");
    link_ = std::make_unique<DeviceLink>(*sim_, state_, *waiter_, *pointer_, host_, *store_,
                                         MouseIds{0x3A41, 0x5234});
    link_->SetStartedOk(true);
    link_->EnumerateDevices();
  }
  ~Rig() {
    link_.reset();
    sim_.reset();
    fs::remove_all(folder_);
  }
  DeviceLink& link() { return *link_; }
  SimMouse& sim() { return *sim_; }

 private:
  fs::path folder_;
  ModelState state_;
  std::unique_ptr<PointerSettings> pointer_ = MakeNullPointerSettings();
  DeviceLinkHost host_;
  std::unique_ptr<ProfileFileStore> store_;
  std::unique_ptr<SimMouse> sim_;
  std::unique_ptr<PollWaiter> waiter_;
  std::unique_ptr<DeviceLink> link_;
};

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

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

// What one sleep until an answer and the wake-up cost on this machine, with
// nothing else done: a timer descriptor armed for the report interval and
// polled, as a wait for an acknowledgement does. The floor under the CPU
// share of any write that waits once per command.
void BM_WakeUpFloor(benchmark::State& state) {
  const long interval = state.range(0) * 1000;
  const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (timer < 0) {
    state.SkipWithError("no timer descriptor");
    return;
  }
  double wall = 0;
  double cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    const itimerspec due{{0, 0}, {0, interval}};
    pollfd watched{timer, POLLIN, 0};
    std::uint64_t expirations = 0;
    if (::timerfd_settime(timer, 0, &due, nullptr) != 0 || ::poll(&watched, 1, 1000) != 1 ||
        ::read(timer, &expirations, sizeof expirations) != sizeof expirations) {
      state.SkipWithError("the timer did not fire");
      break;
    }
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ::close(timer);
  state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_WakeUpFloor)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vermio

BENCHMARK_MAIN();
