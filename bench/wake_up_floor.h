// The wake-up floor of this machine: what one sleep until an answer and the
// wake-up cost, with nothing else done. A timer descriptor is armed for the
// report interval (state.range(0) microseconds) and polled, as a wait for an
// acknowledgement does; the counter cpu_share is the floor under the CPU
// share of any write that waits once per command. Shared by the benchmark
// programs that quote a figure against it, so that both come from one run.
#pragma once

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace vermio {

inline double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline void RunWakeUpFloor(benchmark::State& state) {
  const long interval = static_cast<long>(state.range(0)) * 1000;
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

}  // namespace vermio
