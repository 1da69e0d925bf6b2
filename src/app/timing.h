// How long the start, the mouse's arrival, page visits and writes took, for
// the log ("vermio.app.timing", debug level, shown with -v): a user's report
// can quote them, and bench/startup.sh reads them.
#pragma once

#include <QLoggingCategory>
#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcTiming)

namespace vermio {

using TimingClock = std::chrono::steady_clock;

// Milliseconds from then until now.
[[nodiscard]] double MillisecondsSince(TimingClock::time_point then);

// The moment the process entry began; the first call fixes it.
TimingClock::time_point ProgramStart();

// CPU time the whole process has used so far (every thread).
[[nodiscard]] std::chrono::nanoseconds ProcessCpuTime();

}  // namespace vermio
