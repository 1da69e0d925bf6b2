/*
 * Polls the caller's descriptor together with an eventfd on one thread, and runs the handler
 * there. The destructor writes to the eventfd to end the wait, joins, and closes it only then, as
 * the loop polls it until it returns.
 */
#include "platform/hid/linux_hidraw_watch_thread.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace vermio {

std::unique_ptr<WatchThread> WatchThread::Start(int fd, Handler onReadable) {
  const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    return nullptr;
  }
  std::unique_ptr<WatchThread> watch(new WatchThread(fd, wakeFd));
  // The raw pointer stays good because the destructor joins the thread before the members go.
  watch->thread_ =
      std::thread([w = watch.get(), onReadable = std::move(onReadable)] { w->Run(onReadable); });
  return watch;
}

WatchThread::~WatchThread() {
  const std::uint64_t one = 1;
  // The wake-up descriptor is a counter: this write cannot block or fail short.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) {
    thread_.join();
  }
  ::close(wakeFd_);
}

void WatchThread::Run(const Handler& onReadable) const {
  while (true) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    // Looked at first, so that a stop wins over events still waiting on the caller's descriptor.
    if (fds[1].revents != 0) {
      return;
    }
    if ((fds[0].revents & POLLIN) == 0) {
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return;  // the descriptor broke; polling it again would spin
      }
      continue;
    }
    if (!onReadable()) {
      return;
    }
  }
}

}  // namespace vermio
