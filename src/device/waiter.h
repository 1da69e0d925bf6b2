// How the device link waits for the mouse without stopping the program.
//
// While a command waits for its acknowledgement, the controller's other
// events keep being handled: device reports (one of which is the
// acknowledgement), arrivals and removals. The waits run on the thread that
// owns the controller (the device thread of the programs), never on the
// window's.
#pragma once

#include <chrono>
#include <functional>

namespace vermio {

class Waiter {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Waiter() = default;

  // Handles events until done() holds or the deadline has passed. Blocks
  // between events; never spins.
  virtual void WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) = 0;

  // True once the program has begun to quit: waits end and nothing new starts.
  virtual bool Terminating() const { return false; }

  // True once the program is ending and gives the mouse until
  // FinishDeadline() to take the block on its way: waits end by then at the
  // latest, and no further block starts.
  virtual bool Finishing() const { return false; }
  virtual Clock::time_point FinishDeadline() const { return Clock::time_point::max(); }

  // How long a command waits for its acknowledgement.
  virtual std::chrono::milliseconds AckTimeout() const { return std::chrono::milliseconds(3000); }

  // The pause between claiming the mouse and reading it, which gives the
  // mouse time to settle after it enumerated.
  virtual std::chrono::milliseconds ArrivalPause() const { return std::chrono::milliseconds(100); }
};

}  // namespace vermio
