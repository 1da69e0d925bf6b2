// How the hidraw backend hears of device nodes coming, going and changing,
// and whether a node is ready to be opened.
//
// On a system that runs udev, a node exists in sysfs and /dev before udev has
// applied its rules to it: until then its permissions (the seat's ACL, a
// group) are not final, and opening it fails. The udev watcher therefore
// reports a node only once udev has finished with it, and says so for any
// node asked about. Where no udev runs (a container, a sandbox, a minimal
// system), /dev itself is watched and every node counts as ready: nothing
// else will change it.
//
// Changes are reported on the watcher's own thread; the sink must only hand
// them over. NodeReady is called on the controller's owner thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vermio {

class HidrawWatcher {
 public:
  enum class Change {
    Added,    // a node appeared (udev: set up and ready)
    Removed,  // a node went away
    Changed,  // a node's attributes or permissions changed
  };
  // nodeName is the node's name in /dev and sysfs, "hidraw3".
  using Sink = std::function<void(Change change, const std::string& nodeName)>;

  virtual ~HidrawWatcher() = default;

  // Whether the system has finished setting the node up, so that an open
  // that fails now is an answer and not a race.
  [[nodiscard]] virtual bool NodeReady(const std::string& nodeName) = 0;
};

using HidrawWatcherFactory = std::function<std::unique_ptr<HidrawWatcher>(HidrawWatcher::Sink)>;

// udev's view of hidraw nodes: nothing when udev does not run here (its
// control socket is missing) or cannot be listened to; the reason is logged.
std::unique_ptr<HidrawWatcher> MakeUdevHidrawWatcher(const std::filesystem::path& udevControl,
                                                     HidrawWatcher::Sink sink);

// hidraw nodes created, removed and changed in devRoot, by inotify; every
// node counts as ready. Nothing when inotify cannot watch devRoot.
std::unique_ptr<HidrawWatcher> MakeDevFolderWatcher(const std::filesystem::path& devRoot,
                                                    HidrawWatcher::Sink sink);

// udev when it runs; otherwise devRoot watched, after one warning on stderr
// that says so; nothing (after a warning) when neither can be had.
std::unique_ptr<HidrawWatcher> MakeSystemHidrawWatcher(const std::filesystem::path& udevControl,
                                                       const std::filesystem::path& devRoot,
                                                       HidrawWatcher::Sink sink);

// Whether udev has finished with the node, asked once without a watcher;
// nothing when udev does not run here.
std::optional<bool> UdevNodeInitialised(const std::filesystem::path& udevControl,
                                        const std::string& nodeName);

}  // namespace vermio
