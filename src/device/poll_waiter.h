// A Waiter that waits in poll() on the HID controller's event descriptor and
// hands each batch of events to the controller's listener. It runs on the
// thread that owns the controller: the device thread of the programs, or a
// test's own thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "device/waiter.h"
#include "platform/hid/hid_controller.h"

namespace vermio {

class PollWaiter final : public Waiter {
 public:
  explicit PollWaiter(HidController& controller,
                      std::chrono::milliseconds ackTimeout = std::chrono::milliseconds(3000),
                      std::chrono::milliseconds arrivalPause = std::chrono::milliseconds(100))
      : controller_(controller), ackTimeout_(ackTimeout), arrivalPause_(arrivalPause) {}

  // A descriptor that becomes readable when waits are to end, and the mark
  // that says so (both owned by whoever stops the waits).
  void SetStop(int stopFd, const std::atomic<bool>* stopping) {
    stopFd_ = stopFd;
    stopping_ = stopping;
  }
  // The mark that the program is ending, with the time (steady clock, in
  // nanoseconds since its epoch) by which the block on its way must be done.
  void SetFinish(const std::atomic<bool>* finishing, const std::atomic<std::int64_t>* finishBy) {
    finishing_ = finishing;
    finishBy_ = finishBy;
  }

  void WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) override;
  bool Terminating() const override { return stopping_ != nullptr && stopping_->load(); }
  bool Finishing() const override { return finishing_ != nullptr && finishing_->load(); }
  Clock::time_point FinishDeadline() const override;
  std::chrono::milliseconds AckTimeout() const override { return ackTimeout_; }
  std::chrono::milliseconds ArrivalPause() const override { return arrivalPause_; }

 private:
  HidController& controller_;
  std::chrono::milliseconds ackTimeout_;
  std::chrono::milliseconds arrivalPause_;
  int stopFd_ = -1;
  const std::atomic<bool>* stopping_ = nullptr;
  const std::atomic<bool>* finishing_ = nullptr;
  const std::atomic<std::int64_t>* finishBy_ = nullptr;
};

}  // namespace vermio
