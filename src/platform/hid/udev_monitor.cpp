/*
 * Turns udev events into callbacks on a private thread. Start sets up the udev context, the
 * filtered monitor and an eventfd, in that order, and starts the thread last; Run then waits on
 * the monitor's socket and the eventfd until the destructor writes to the latter or the wait
 * fails.
 */
#include "platform/hid/udev_monitor.h"

#include <errno.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "base/log.h"

namespace vermio {

std::unique_ptr<UdevMonitor> UdevMonitor::Start(Callback callback) {
  // Owned from the start, so that an early return lets the destructor release whatever exists by
  // then; it skips null pointers, a wakeFd_ of -1 and a thread not started.
  std::unique_ptr<UdevMonitor> self(new UdevMonitor());
  self->udev_ = udev_new();
  if (self->udev_ == nullptr) {
    LogDebug("hid: udev_new failed; devices plugged in later are not seen");
    return nullptr;
  }
  self->monitor_ = udev_monitor_new_from_netlink(self->udev_, "udev");
  if (self->monitor_ == nullptr ||
      udev_monitor_filter_add_match_subsystem_devtype(self->monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(self->monitor_) < 0) {
    LogDebug("hid: cannot listen to udev; devices plugged in later are not seen");
    return nullptr;
  }
  self->wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (self->wakeFd_ < 0) {
    LogDebug(Format("hid: eventfd failed: %s", std::strerror(errno)));
    return nullptr;
  }
  self->thread_ =
      std::thread([m = self.get(), callback = std::move(callback)] { m->Run(callback); });
  return self;
}

UdevMonitor::~UdevMonitor() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // The wake-up descriptor is a counter: this write cannot block or fail short.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    // Run uses the monitor and both descriptors until it returns, so nothing is released before
    // the join.
    thread_.join();
  }
  if (wakeFd_ >= 0) {
    ::close(wakeFd_);
  }
  if (monitor_ != nullptr) {
    udev_monitor_unref(monitor_);
  }
  if (udev_ != nullptr) {
    udev_unref(udev_);
  }
}

void UdevMonitor::Run(const Callback& callback) {
  const int monitorFd = udev_monitor_get_fd(monitor_);
  while (true) {
    pollfd fds[2] = {{monitorFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    if (fds[1].revents != 0) {
      return;
    }
    if ((fds[0].revents & POLLIN) == 0) {
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return;  // the netlink socket broke; polling it again would spin
      }
      continue;
    }
    udev_device* device = udev_monitor_receive_device(monitor_);
    // Readable does not promise a device; go back to waiting.
    if (device == nullptr) {
      continue;
    }
    const char* action = udev_device_get_action(device);
    const char* sysName = udev_device_get_sysname(device);
    if (action != nullptr && sysName != nullptr &&
        (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0)) {
      callback(action, sysName);
    }
    // Released after the callback, as action and sysName point into the device.
    udev_device_unref(device);
  }
}

}  // namespace vermio
