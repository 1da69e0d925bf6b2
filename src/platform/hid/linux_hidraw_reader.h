// Reads whole reports from an open hidraw node on a thread of its own.
//
// One read() returns one report. The callbacks run on the reader thread and
// must only hand their data over (they must not log or touch owner-thread
// state). After a failure the thread stops by itself; destruction wakes the
// thread, joins it and closes the node.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vermio {

class HidrawReader {
 public:
  using ReportSink = std::function<void(std::vector<std::uint8_t> report)>;
  // errno of the failed read, or 0 when the node reported end of file.
  using FailureSink = std::function<void(int error)>;

  // Takes ownership of fd. Nothing (and fd closed) when the wake-up
  // descriptor cannot be made.
  static std::unique_ptr<HidrawReader> Start(int fd, ReportSink onReport, FailureSink onFailure);
  ~HidrawReader();
  HidrawReader(const HidrawReader&) = delete;
  HidrawReader& operator=(const HidrawReader&) = delete;

  int fd() const { return fd_; }

 private:
  HidrawReader(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
  void Run(const ReportSink& onReport, const FailureSink& onFailure) const;

  int fd_;
  int wakeFd_;
  std::thread thread_;
};

}  // namespace vermio
