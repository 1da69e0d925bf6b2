// A thread that waits on one descriptor for the hidraw watchers: it calls
// the handler each time the descriptor can be read, until the handler asks
// to stop, the descriptor breaks, or the thread is destroyed (which wakes it
// and joins it). The descriptor stays the caller's.
#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace vermio {

class WatchThread {
 public:
  // Returns false to end the thread.
  using Handler = std::function<bool()>;

  // Nothing when the wake-up descriptor cannot be made.
  static std::unique_ptr<WatchThread> Start(int fd, Handler onReadable);
  ~WatchThread();
  WatchThread(const WatchThread&) = delete;
  WatchThread& operator=(const WatchThread&) = delete;

 private:
  WatchThread(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
  void Run(const Handler& onReadable) const;

  int fd_;
  int wakeFd_;
  std::thread thread_;
};

}  // namespace vermio
