// The device link's waits inside the window: a nested event loop that keeps
// the user interface, device reports, arrivals and removals running while a
// command waits for its acknowledgement.
//
// A pass of the event loop costs far more than the mouse's answer takes to
// come, and a write waits once per command: so while the event loop has run
// within the last frame's time, a wait first watches the controller's
// descriptor alone for a few milliseconds, and enters the event loop only
// when no answer came by then.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <chrono>
#include <memory>

#include "device/waiter.h"
#include "platform/hid/hid_controller.h"

namespace vermio {

// Time spent inside the outermost waits: wall-clock time and the process's
// CPU time meanwhile (what waiting costs while the mouse is slow to answer).
struct WaitTotals {
  std::chrono::nanoseconds wall{};
  std::chrono::nanoseconds cpu{};
};

class QtWaiter final : public QObject, public Waiter {
  Q_OBJECT

 public:
  // Watches the controller's event descriptor for as long as the waiter
  // lives and hands every batch of events to the controller's listener.
  explicit QtWaiter(HidController& controller, QObject* parent = nullptr);

  void WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) override;
  bool Terminating() const override { return terminating_; }
  std::chrono::milliseconds AckTimeout() const override { return ackTimeout_; }

  // Set when the program begins to quit: running waits end.
  void SetTerminating();
  // Whether a wait is running: everything handled now runs inside a
  // sequence of the device link, which must not start another.
  bool Waiting() const { return depth_ > 0; }
  void SetAckTimeout(std::chrono::milliseconds timeout) { ackTimeout_ = timeout; }
  // Sums over every outermost wait so far; callers take differences.
  const WaitTotals& Totals() const { return totals_; }

 signals:
  // After each batch of events and when quitting begins: waits re-check.
  void Progress();
  // The outermost wait ended.
  void Idle();

 private:
  void DispatchDeviceEvents();
  // Waits on the controller's descriptor alone while the event loop ran
  // recently; true when done (or quitting) came about meanwhile.
  bool WaitWithoutEventLoop(const std::function<bool()>& done, Clock::time_point deadline);
  // A nested event loop until done, quitting or the deadline.
  void RunEventLoop(const std::function<bool()>& done, Clock::time_point deadline);

  HidController& controller_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool terminating_ = false;
  int depth_ = 0;
  std::chrono::milliseconds ackTimeout_{3000};
  WaitTotals totals_;
  // When a wait's event loop last ended.
  Clock::time_point eventLoopRan_{};
};

}  // namespace vermio
