#include "app/qt_waiter.h"

#include <QEventLoop>
#include <QTimer>

#include "app/timing.h"

namespace vermio {

QtWaiter::QtWaiter(HidController& controller, QObject* parent)
    : QObject(parent), controller_(controller) {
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

void QtWaiter::WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  if (done()) {
    return;
  }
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
  const auto wallStart = Clock::now();
  const auto cpuStart = ProcessCpuTime();
  ++depth_;
  loop.exec();
  --depth_;
  disconnect(connection);
  if (depth_ == 0) {
    totals_.wall += Clock::now() - wallStart;
    totals_.cpu += ProcessCpuTime() - cpuStart;
    emit Idle();
  }
}

}  // namespace vermio
