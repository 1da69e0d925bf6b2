#include "app/timing.h"

#include <ctime>

Q_LOGGING_CATEGORY(lcTiming, "vermio.app.timing")

namespace vermio {

double MillisecondsSince(TimingClock::time_point then) {
  return std::chrono::duration<double, std::milli>(TimingClock::now() - then).count();
}

TimingClock::time_point ProgramStart() {
  static const TimingClock::time_point start = TimingClock::now();
  return start;
}

std::chrono::nanoseconds ProcessCpuTime() {
  timespec now{};
  // Cannot fail for this clock on Linux; a zero reading only spoils a figure.
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) {
    return {};
  }
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace vermio
