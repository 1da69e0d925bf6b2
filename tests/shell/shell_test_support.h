// What the watcher tests share: recorded reports, waiting in the Qt event
// loop, an X server of their own, a stand-in for the window manager's client
// list, and a helper process that opens and closes windows.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/shell/shell_hook.h"

extern char** environ;

namespace vermio::testing {

struct ShellReport {
  int message = 0;
  ShellWindowHandle window = 0;
  std::string exe;
  bool operator==(const ShellReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShellReport& r) {
  return out << "{" << r.message << ", 0x" << std::hex << r.window << std::dec << ", \"" << r.exe
             << "\"}";
}

// Collects what a watcher reports.
struct ReportLog {
  std::vector<ShellReport> reports;
  ShellMessageCallback Callback() {
    return [this](int message, ShellWindowHandle window, const std::string& exe) {
      reports.push_back({message, window, exe});
    };
  }
  std::vector<ShellReport> Take() { return std::exchange(reports, {}); }
};

// Runs the Qt event loop until done() holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  QDeadlineTimer deadline(timeout);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  return pid;
}

// Reads one line from fd within the timeout; nothing on timeout or end.
inline std::optional<std::string> ReadLine(int fd, std::string& pending,
                                           std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto newline = pending.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending.substr(0, newline);
      pending.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      return std::nullopt;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
  }
}

// An Xvfb server on a display number it picks itself among the free ones, or
// on one given among its arguments (see AwayFromTheOthers).
class XvfbServer {
 public:
  explicit XvfbServer(const std::vector<std::string>& extraArgs = {}) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      return;
    }
    // The server writes its display number to a descriptor it inherits.
    const int writeFd = ::fcntl(fds[1], F_DUPFD, 10);
    ::close(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -noreset: the server would otherwise reset, dropping connections and the
    // root window's properties, whenever its last client leaves.
    std::vector<std::string> args = {"Xvfb",      "-noreset", "-displayfd", std::to_string(writeFd),
                                     "-nolisten", "tcp",      "-screen",    "0",
                                     "320x240x24"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = Spawn(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeFd);
    std::string pending;
    const std::optional<std::string> number =
        pid_ > 0 ? ReadLine(fds[0], pending, std::chrono::seconds(10)) : std::nullopt;
    ::close(fds[0]);
    if (number && !number->empty()) {
      display_ = ":" + *number;
    }
  }
  ~XvfbServer() { Stop(); }

  // A server on a number above the low ones that servers picking their own
  // take first, so that once stopped, its number stays free of the servers
  // other tests start side by side. Tries numbers from one that depends on
  // the process, so that two such tests seldom try the same. Null when none
  // would start.
  static std::unique_ptr<XvfbServer> AwayFromTheOthers(std::vector<std::string> extraArgs = {}) {
    const int first = 600 + static_cast<int>(::getpid() % 300);
    extraArgs.insert(extraArgs.begin(), std::string());
    for (int number = first; number < first + 20; ++number) {
      extraArgs.front() = ":" + std::to_string(number);
      auto server = std::make_unique<XvfbServer>(extraArgs);
      if (server->Running()) {
        return server;
      }
    }
    return nullptr;
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Keeps an X display number from every server: binds the address a local
// server listens on first, so that a server started meanwhile (the tests run
// side by side, each starting its own) finds the number in use and takes
// another, and a client gets no answer there. A lock file does not do this:
// a server that picks its own number (-displayfd) goes by the sockets only.
class DisplayNumberHold {
 public:
  explicit DisplayNumberHold(const std::string& display) : display_(display) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract address: the name starts after a null byte.
    const std::string name = "/tmp/.X11-unix/X" + display.substr(1);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~DisplayNumberHold() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  DisplayNumberHold(const DisplayNumberHold&) = delete;
  DisplayNumberHold& operator=(const DisplayNumberHold&) = delete;

  // False when a server had the number already.
  bool Held() const { return fd_ >= 0; }
  const std::string& Display() const { return display_; }

 private:
  std::string display_;
  int fd_ = -1;
};

// A display number that no server answers while the hold lasts, away from the
// low numbers the test servers take.
inline std::unique_ptr<DisplayNumberHold> HoldADisplayWithoutAServer() {
  for (int number = 500; number < 600; ++number) {
    auto hold = std::make_unique<DisplayNumberHold>(":" + std::to_string(number));
    if (hold->Held()) {
      return hold;
    }
  }
  return nullptr;
}

// Keeps _NET_CLIENT_LIST on the root window as a window manager does: every
// top-level window mapped is added, every one unmapped or destroyed removed.
// Runs on a thread of its own with its own connection.
class WindowManagerStandIn {
 public:
  explicit WindowManagerStandIn(const std::string& display) {
    c_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c_) != 0) {
      return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    clientList_ = Atom("_NET_CLIENT_LIST");
    const xcb_atom_t supported = Atom("_NET_SUPPORTED");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, supported, XCB_ATOM_ATOM, 32, 1,
                        &clientList_);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    Publish();
    thread_ = std::thread([this] { Run(); });
  }
  ~WindowManagerStandIn() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    xcb_disconnect(c_);
  }
  WindowManagerStandIn(const WindowManagerStandIn&) = delete;
  WindowManagerStandIn& operator=(const WindowManagerStandIn&) = delete;

  bool Ok() const { return thread_.joinable(); }

  // While held, changes are gathered and published together on release: one
  // change of the list for several windows.
  void Hold() { held_ = true; }
  void Release() { held_ = false; }

  // Waits until the window is (or is no longer) among the clients, published
  // or not.
  bool WaitListed(std::uint32_t window, bool listed) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] {
      return (std::find(clients_.begin(), clients_.end(), window) != clients_.end()) == listed;
    });
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  void Publish() {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, clientList_, XCB_ATOM_WINDOW, 32,
                        static_cast<std::uint32_t>(clients_.size()), clients_.data());
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }

  void Run() {
    while (!stop_ && xcb_connection_has_error(c_) == 0) {
      pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
      ::poll(&p, 1, 20);
      std::unique_lock lock(mutex_);
      while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        const int type = event->response_type & 0x7F;
        if (type == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
          if (map->event == root_ && map->override_redirect == 0) {
            clients_.push_back(map->window);
            dirty_ = true;
          }
        } else if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
          // Both events carry the parent and the window at the same places.
          const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
          const auto it = std::find(clients_.begin(), clients_.end(), unmap->window);
          if (unmap->event == root_ && it != clients_.end()) {
            clients_.erase(it);
            dirty_ = true;
          }
        }
        std::free(event);
      }
      changed_.notify_all();
      if (dirty_ && !held_) {
        Publish();
        dirty_ = false;
      }
    }
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t clientList_ = 0;
  std::vector<std::uint32_t> clients_;
  bool dirty_ = false;  // clients_ differs from the published list
  std::atomic<bool> held_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// The helper program that opens and closes windows on command.
class WindowHelper {
 public:
  WindowHelper(const std::string& program, const std::string& display) {
    ::signal(SIGPIPE, SIG_IGN);  // a helper that died makes writes fail, not the test
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_ = Spawn({program, display}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toHelper_ = in[1];
    fromHelper_ = out[0];
  }
  ~WindowHelper() {
    ::close(toHelper_);
    ::close(fromHelper_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  WindowHelper(const WindowHelper&) = delete;
  WindowHelper& operator=(const WindowHelper&) = delete;

  pid_t Pid() const { return pid_; }

  // command is "open", "open-nopid" or "open-remote"; the new window's id, or
  // 0 when the helper did not answer.
  std::uint32_t Open(const std::string& command = "open") {
    const std::optional<std::string> answer = Ask(command);
    return answer ? static_cast<std::uint32_t>(std::strtoul(answer->c_str(), nullptr, 10)) : 0;
  }
  bool Close(std::uint32_t window) { return Ask("close " + std::to_string(window)) == "closed"; }

 private:
  std::optional<std::string> Ask(const std::string& command) {
    const std::string line = command + "\n";
    if (::write(toHelper_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      return std::nullopt;
    }
    return ReadLine(fromHelper_, pending_, std::chrono::seconds(5));
  }

  pid_t pid_ = -1;
  int toHelper_ = -1;
  int fromHelper_ = -1;
  std::string pending_;
};

}  // namespace vermio::testing
