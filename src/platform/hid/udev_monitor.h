// Watches udev for hidraw nodes being added and removed.
//
// The monitor listens on the "udev" netlink source, so an event arrives after
// udev has applied its rules (the node's permissions are then final). It runs
// on a thread of its own and calls the callback there for each "add" or
// "remove" of a hidraw node; the callback must only hand the event over.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

struct udev;
struct udev_monitor;

namespace vermio {

class UdevMonitor {
 public:
  // action is "add" or "remove", sysName the node's name ("hidraw3").
  using Callback = std::function<void(const std::string& action, const std::string& sysName)>;

  // Nothing when udev cannot be reached (for example inside a container); the
  // reason is logged.
  static std::unique_ptr<UdevMonitor> Start(Callback callback);
  ~UdevMonitor();
  UdevMonitor(const UdevMonitor&) = delete;
  UdevMonitor& operator=(const UdevMonitor&) = delete;

 private:
  UdevMonitor() = default;
  void Run(const Callback& callback);

  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  int wakeFd_ = -1;
  std::thread thread_;
};

}  // namespace vermio
