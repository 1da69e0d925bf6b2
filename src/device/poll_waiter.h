// A Waiter that waits in poll() on the HID controller's event descriptor and
// hands each batch of events to the controller's listener.
#pragma once

#include <chrono>

#include "device/waiter.h"
#include "platform/hid/hid_controller.h"

namespace vermio {

class PollWaiter final : public Waiter {
 public:
  explicit PollWaiter(HidController& controller,
                      std::chrono::milliseconds ackTimeout = std::chrono::milliseconds(3000),
                      std::chrono::milliseconds arrivalPause = std::chrono::milliseconds(100))
      : controller_(controller), ackTimeout_(ackTimeout), arrivalPause_(arrivalPause) {}

  void WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) override;
  std::chrono::milliseconds AckTimeout() const override { return ackTimeout_; }
  std::chrono::milliseconds ArrivalPause() const override { return arrivalPause_; }

 private:
  HidController& controller_;
  std::chrono::milliseconds ackTimeout_;
  std::chrono::milliseconds arrivalPause_;
};

}  // namespace vermio
