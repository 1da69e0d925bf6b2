// hidraw nodes watched in /dev where no udev runs, and the choice between
// that and udev.
//
// Without udev, the kernel's devtmpfs creates and removes the nodes itself,
// and whatever sets their permissions (a static rule, an administrator's
// chmod) changes their attributes: inotify on the folder sees all three.
#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/log.h"
#include "platform/hid/hidraw_watcher.h"
#include "platform/hid/linux_hidraw_watch_thread.h"

namespace vermio {

namespace {

// At least one digit must follow the prefix, and nothing but digits: "hidraw12" passes, while
// "hidraw", "hidraw1a" and "hidrawx" do not.
bool IsHidrawName(std::string_view name) {
  constexpr std::string_view kPrefix = "hidraw";
  return name.size() > kPrefix.size() && name.starts_with(kPrefix) &&
         std::all_of(name.begin() + kPrefix.size(), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

class DevFolderWatcher final : public HidrawWatcher {
 public:
  DevFolderWatcher() = default;
  ~DevFolderWatcher() override {
    // The thread goes first because its callback reads inotifyFd_. Closing the descriptor earlier
    // would leave the callback reading a closed number, or one the process has since given to
    // another file.
    thread_.reset();
    if (inotifyFd_ >= 0) {
      ::close(inotifyFd_);
    }
  }
  DevFolderWatcher(const DevFolderWatcher&) = delete;
  DevFolderWatcher& operator=(const DevFolderWatcher&) = delete;

  bool Start(const std::filesystem::path& devRoot, Sink sink) {
    // Non-blocking, so a read with nothing queued returns EAGAIN, which Receive counts as normal,
    // instead of holding up the thread.
    inotifyFd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd_ < 0) {
      LogDebug(Format("hid: inotify is not available: %s", std::strerror(errno)));
      return false;
    }
    // Moves are watched as well as creation and deletion, since a rename also makes a name appear
    // or vanish. IN_ONLYDIR makes the call below fail when devRoot is not a folder.
    constexpr std::uint32_t kMask =
        IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM | IN_ONLYDIR;
    if (::inotify_add_watch(inotifyFd_, devRoot.c_str(), kMask) < 0) {
      LogDebug(Format("hid: cannot watch %s: %s", devRoot.c_str(), std::strerror(errno)));
      // The descriptor stays in inotifyFd_, and the destructor closes it when MakeDevFolderWatcher
      // drops the object.
      return false;
    }
    // The callback keeps a plain this pointer, so the object must not move while the thread runs;
    // copying is deleted and the factory holds it on the heap.
    thread_ =
        WatchThread::Start(inotifyFd_, [this, sink = std::move(sink)] { return Receive(sink); });
    return thread_ != nullptr;
  }

  // There is no udev to wait for, so a node counts as ready at once. Permissions set later arrive
  // as a Changed event.
  bool NodeReady(const std::string& /*nodeName*/) override { return true; }

 private:
  // The events read at once, on the watch thread.
  bool Receive(const Sink& sink) const {
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
    if (n <= 0) {
      // An interrupted or empty read returns true; end of file and other errors return false.
      return n < 0 && (errno == EINTR || errno == EAGAIN);
    }
    // Records vary in length: a 16-byte header, then event.len bytes of name padded with NULs. For
    // "hidraw3" with a len of 16, strnlen gives 7 characters and the offset moves on by 32.
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const std::string_view name(buffer + at + sizeof event,
                                  ::strnlen(buffer + at + sizeof event, event.len));
      at += static_cast<ssize_t>(sizeof event + event.len);
      // An overflow record carries no name, so it must be tested before the name filter, which
      // would drop it.
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        sink(Change::Changed, "");  // events were lost: look at everything again
      } else if (!IsHidrawName(name)) {
        continue;
      } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        sink(Change::Added, std::string(name));
      } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
        sink(Change::Removed, std::string(name));
      } else if ((event.mask & IN_ATTRIB) != 0) {
        sink(Change::Changed, std::string(name));
      }
    }
    return true;
  }

  int inotifyFd_ = -1;
  std::unique_ptr<WatchThread> thread_;
};

}  // namespace

std::unique_ptr<HidrawWatcher> MakeDevFolderWatcher(const std::filesystem::path& devRoot,
                                                    HidrawWatcher::Sink sink) {
  auto watcher = std::make_unique<DevFolderWatcher>();
  if (!watcher->Start(devRoot, std::move(sink))) {
    return nullptr;
  }
  return watcher;
}

std::unique_ptr<HidrawWatcher> MakeSystemHidrawWatcher(const std::filesystem::path& udevControl,
                                                       const std::filesystem::path& devRoot,
                                                       HidrawWatcher::Sink sink) {
  // The sink is copied here, not moved, because the folder watcher below still needs it when udev
  // yields nothing.
  if (auto udev = MakeUdevHidrawWatcher(udevControl, sink)) {
    return udev;
  }
  if (auto folder = MakeDevFolderWatcher(devRoot, std::move(sink))) {
    std::fprintf(stderr,
                 "vermio-mouse: warning: udev is not available here; the mouse is looked for by "
                 "watching %s instead, so its nodes must already let you open them\n",
                 devRoot.c_str());
    return folder;
  }
  std::fprintf(stderr,
               "vermio-mouse: warning: neither udev nor %s can be watched here; a mouse plugged "
               "in after the start is not seen until the program starts again\n",
               devRoot.c_str());
  return nullptr;
}

}  // namespace vermio
