/*
 * Blocks the controller's thread until a condition holds, a deadline passes or a stop is
 * signalled, handling the controller's events meanwhile.
 */
#include "device/poll_waiter.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/log.h"

namespace vermio {

Waiter::Clock::time_point PollWaiter::FinishDeadline() const {
  // The latest possible time leaves the caller's deadline unchanged in the std::min of
  // WaitUntil().
  if (!Finishing() || finishBy_ == nullptr) {
    return Clock::time_point::max();
  }
  return Clock::time_point(std::chrono::nanoseconds(finishBy_->load()));
}

void PollWaiter::WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  deadline = std::min(deadline, FinishDeadline());
  // The condition is tested before the first poll(), so one that already holds costs no wait. The
  // caller is not told why the wait ended and must test the condition itself.
  while (!Terminating() && !done()) {
    const auto now = Clock::now();
    if (now >= deadline) {
      return;
    }
    // Round up so that a wait of less than a millisecond still blocks.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd fds[2] = {{controller_.EventFd(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
    const int n = ::poll(fds, stopFd_ >= 0 ? 2 : 1, static_cast<int>(remaining));
    if (n < 0 && errno != EINTR) {
      LogDebug(Format("poll on the HID events failed: %s", std::strerror(errno)));
      return;
    }
    if (n > 0 && (fds[0].revents & POLLIN) != 0) {
      controller_.DispatchEvents();
    }
  }
}

}  // namespace vermio
