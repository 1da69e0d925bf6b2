/*
 * Waits in poll on two descriptors, the node and an eventfd, so that a thread idle for lack of
 * input can still be stopped. Start launches Run, which passes reports and failures to the
 * callbacks; the destructor signals the eventfd and joins before it closes either descriptor. A
 * requested stop calls neither callback.
 */
#include "platform/hid/linux_hidraw_reader.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace vermio {

namespace {

// Larger than any report the kernel hands to hidraw.
constexpr std::size_t kReadBufferSize = 16 * 1024;

}  // namespace

std::unique_ptr<HidrawReader> HidrawReader::Start(int fd, ReportSink onReport,
                                                  FailureSink onFailure) {
  const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<HidrawReader> reader(new HidrawReader(fd, wakeFd));
  // The raw pointer stays valid because the destructor joins the thread before the object goes
  // away.
  reader->thread_ =
      std::thread([r = reader.get(), onReport = std::move(onReport),
                   onFailure = std::move(onFailure)] { r->Run(onReport, onFailure); });
  return reader;
}

HidrawReader::~HidrawReader() {
  const std::uint64_t one = 1;
  // The wake-up descriptor is a counter: this write cannot block or fail short.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) {
    thread_.join();
  }
  ::close(wakeFd_);
  ::close(fd_);
}

void HidrawReader::Run(const ReportSink& onReport, const FailureSink& onFailure) const {
  std::vector<std::uint8_t> buffer(kReadBufferSize);
  while (true) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      onFailure(errno);
      return;
    }
    // Checked before the node, so a device that keeps sending cannot delay the stop; a report
    // still waiting is dropped.
    if (fds[1].revents != 0) {
      return;
    }
    if (fds[0].revents == 0) {
      continue;
    }
    // Errors and hang-ups set revents too, even without POLLIN; the read turns them into an errno
    // or end of file.
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      onReport(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n));
    } else if (n == 0) {
      onFailure(0);
      return;
    } else if (errno != EINTR && errno != EAGAIN) {
      onFailure(errno);
      return;
    }
  }
}

}  // namespace vermio
