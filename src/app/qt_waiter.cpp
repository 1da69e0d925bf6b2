/*
 * Runs a wait in two stages: a short poll of the controller's descriptor, then, if that did not
 * end it, a nested event loop bounded by a timer. Both stages pass device events through the same
 * dispatch, whose Progress signal makes running event loops test their condition again. A depth
 * counter shared by nested waits keeps the time totals and the Idle signal to the outermost one.
 */
#include "app/qt_waiter.h"

#include <poll.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "app/timing.h"

namespace vermio {

QtWaiter::QtWaiter(HidController& controller, QObject* parent)
    : QObject(parent), controller_(controller) {
  // A negative descriptor leaves notifier_ null, and waits then go straight to the event loop.
  if (controller_.EventFd() >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(controller_.EventFd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QtWaiter::DispatchDeviceEvents);
  }
}

void QtWaiter::DispatchDeviceEvents() {
  controller_.DispatchEvents();
  emit Progress();
}

void QtWaiter::SetTerminating() {
  terminating_ = true;
  emit Progress();
}

namespace {

// How long a wait watches the descriptor alone before it runs the event loop,
// and how long the event loop may go without a pass meanwhile (one frame).
constexpr std::chrono::milliseconds kDescriptorWait{4};
constexpr std::chrono::milliseconds kEventLoopInterval{16};

}  // namespace

bool QtWaiter::WaitWithoutEventLoop(const std::function<bool()>& done, Clock::time_point deadline) {
  if (!notifier_) {
    return false;
  }
  const Clock::time_point until = std::min(deadline, Clock::now() + kDescriptorWait);
  // Once 16 ms have passed since a wait's event loop ended, polling stops and the event loop gets
  // its turn; otherwise a run of quick answers could starve the window.
  while (Clock::now() - eventLoopRan_ < kEventLoopInterval) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd watched{controller_.EventFd(), POLLIN, 0};
    // The seconds part can stay zero because left is at most 4 ms, or 4,000,000 ns, well below the
    // one second that tv_nsec must not reach.
    const timespec timeout{0, static_cast<long>(left.count())};
    const int ready = ::ppoll(&watched, 1, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) {
      return false;  // the event loop's own wait takes over
    }
    if (ready > 0) {
      DispatchDeviceEvents();
      if (terminating_ || done()) {
        return true;
      }
    }
  }
  return false;
}

void QtWaiter::WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  if (done()) {
    return;
  }
  const auto wallStart = Clock::now();
  const auto cpuStart = ProcessCpuTime();
  ++depth_;
  if (!WaitWithoutEventLoop(done, deadline)) {
    RunEventLoop(done, deadline);
  }
  --depth_;
  if (depth_ == 0) {
    totals_.wall += Clock::now() - wallStart;
    totals_.cpu += ProcessCpuTime() - cpuStart;
    emit Idle();
  }
}

void QtWaiter::RunEventLoop(const std::function<bool()>& done, Clock::time_point deadline) {
  // Rounds up: 0.3 ms left becomes a 1 ms timer, where truncation would give 0 and skip the wait.
  const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  if (remaining.count() <= 0) {
    return;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto connection = connect(this, &QtWaiter::Progress, &loop, [&] {
    if (terminating_ || done()) {
      loop.quit();
    }
  });
  timer.start(static_cast<int>(remaining.count()));
  loop.exec();
  disconnect(connection);
  eventLoopRan_ = Clock::now();
}

}  // namespace vermio
