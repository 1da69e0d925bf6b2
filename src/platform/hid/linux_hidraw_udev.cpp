// udev's view of hidraw nodes.
//
// The monitor listens on the "udev" netlink source, so an event arrives after
// udev has applied its rules (the node's permissions are then final). It runs
// on a thread of its own and hands each "add", "remove" and "change" of a
// hidraw node to the sink. Questions about one node go to a udev context of
// their own on the owner thread, as libudev contexts are not shared between
// threads.
#include <libudev.h>

#include <cstring>

#include "base/log.h"
#include "platform/hid/hidraw_watcher.h"
#include "platform/hid/linux_hidraw_watch_thread.h"

namespace vermio {

namespace {

bool UdevRuns(const std::filesystem::path& udevControl) {
  std::error_code ec;
  return std::filesystem::exists(udevControl, ec);
}

// Whether udev's database holds the node as set up; nothing when the node is
// unknown to udev.
std::optional<bool> Initialised(udev* context, const std::string& nodeName) {
  udev_device* device = udev_device_new_from_subsystem_sysname(context, "hidraw", nodeName.c_str());
  if (device == nullptr) {
    return std::nullopt;
  }
  const bool initialised = udev_device_get_is_initialized(device) > 0;
  udev_device_unref(device);
  return initialised;
}

class UdevWatcher final : public HidrawWatcher {
 public:
  UdevWatcher() = default;
  ~UdevWatcher() override {
    thread_.reset();
    if (monitor_ != nullptr) {
      udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
      udev_unref(udev_);
    }
    if (query_ != nullptr) {
      udev_unref(query_);
    }
  }
  UdevWatcher(const UdevWatcher&) = delete;
  UdevWatcher& operator=(const UdevWatcher&) = delete;

  bool Start(Sink sink) {
    udev_ = udev_new();
    query_ = udev_new();
    if (udev_ == nullptr || query_ == nullptr) {
      LogDebug("hid: udev_new failed");
      return false;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
      LogDebug("hid: cannot listen to udev");
      return false;
    }
    thread_ = WatchThread::Start(udev_monitor_get_fd(monitor_),
                                 [this, sink = std::move(sink)] { return Receive(sink); });
    return thread_ != nullptr;
  }

  // A node udev does not know (yet) is not ready either: its "add" is to come.
  bool NodeReady(const std::string& nodeName) override {
    return Initialised(query_, nodeName).value_or(false);
  }

 private:
  // One event of the monitor, on the watch thread.
  bool Receive(const Sink& sink) const {
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (device == nullptr) {
      return true;
    }
    const char* action = udev_device_get_action(device);
    const char* sysName = udev_device_get_sysname(device);
    if (action != nullptr && sysName != nullptr) {
      if (std::strcmp(action, "add") == 0) {
        sink(Change::Added, sysName);
      } else if (std::strcmp(action, "remove") == 0) {
        sink(Change::Removed, sysName);
      } else if (std::strcmp(action, "change") == 0) {
        sink(Change::Changed, sysName);
      }
    }
    udev_device_unref(device);
    return true;
  }

  udev* udev_ = nullptr;   // the monitor thread's
  udev* query_ = nullptr;  // the owner thread's
  udev_monitor* monitor_ = nullptr;
  std::unique_ptr<WatchThread> thread_;
};

}  // namespace

std::unique_ptr<HidrawWatcher> MakeUdevHidrawWatcher(const std::filesystem::path& udevControl,
                                                     HidrawWatcher::Sink sink) {
  if (!UdevRuns(udevControl)) {
    LogDebug("hid: udev does not run here (" + udevControl.string() + " is missing)");
    return nullptr;
  }
  auto watcher = std::make_unique<UdevWatcher>();
  if (!watcher->Start(std::move(sink))) {
    return nullptr;
  }
  return watcher;
}

std::optional<bool> UdevNodeInitialised(const std::filesystem::path& udevControl,
                                        const std::string& nodeName) {
  if (!UdevRuns(udevControl)) {
    return std::nullopt;
  }
  udev* context = udev_new();
  if (context == nullptr) {
    return std::nullopt;
  }
  const bool initialised = Initialised(context, nodeName).value_or(false);
  udev_unref(context);
  return initialised;
}

}  // namespace vermio
