/*
 * Runs jobs against the mouse on one thread and carries jobs in and events out through two queues
 * under one mutex. Submit() and Post() fill their queue first and signal an eventfd afterwards, so
 * a reader woken by it finds the entry. Run() sleeps in poll() until the controller, a job or a
 * stop wakes it. Jobs run inside that loop, and the link's callbacks become posted events.
 */
#include "device/device_worker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/log.h"

namespace vermio {

namespace {

// Gives -1 on failure. The helpers below skip a negative descriptor, and poll() ignores one.
int MakeEventFd() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) {
    LogDebug(Format("the device thread has no event descriptor: %s", std::strerror(errno)));
  }
  return fd;
}

// Adds one to the descriptor's counter. EAGAIN means the counter is full, so the descriptor is
// readable already and no wake-up is lost.
void Signal(int fd) {
  const std::uint64_t one = 1;
  if (fd >= 0 && ::write(fd, &one, sizeof one) < 0 && errno != EAGAIN) {
    LogDebug(Format("waking a thread failed: %s", std::strerror(errno)));
  }
}

// One read takes the whole counter and sets it to zero: after three calls of Signal() a single
// Drain() is enough. EAGAIN only means that the counter was zero.
void Drain(int fd) {
  std::uint64_t count = 0;
  if (fd >= 0 && ::read(fd, &count, sizeof count) < 0 && errno != EAGAIN) {
    LogDebug(Format("reading an event descriptor failed: %s", std::strerror(errno)));
  }
}

DeviceEvent EventOf(DeviceEvent::Kind kind) {
  DeviceEvent event;
  event.kind = kind;
  return event;
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

}  // namespace

DeviceWorker::DeviceWorker(std::unique_ptr<HidController> controller, MouseIds ids,
                           DeviceTiming timing)
    : controller_(std::move(controller)),
      timing_(timing),
      waiter_(*controller_, timing.ackTimeout, timing.arrivalPause),
      eventFd_(MakeEventFd()),
      jobFd_(MakeEventFd()),
      stopFd_(MakeEventFd()) {
  // The waiter keeps pointers to these members, so they must live as long as it is used.
  waiter_.SetStop(stopFd_, &stopping_);
  waiter_.SetFinish(&finishing_, &finishBy_);
  link_ = std::make_unique<DeviceLink>(*controller_, waiter_, ids,
                                       static_cast<DeviceLinkEvents*>(this));
}

DeviceWorker::~DeviceWorker() {
  Stop();
  link_.reset();  // checks the interface in before the controller goes
  controller_.reset();
  CloseFd(eventFd_);
  CloseFd(jobFd_);
  CloseFd(stopFd_);
}

void DeviceWorker::Start() {
  if (thread_.joinable()) {
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

void DeviceWorker::Finish(std::chrono::milliseconds bound) {
  const auto by = std::chrono::steady_clock::now() + bound;
  // Stored before finishing_, so that a thread which sees the mark also reads this deadline and
  // not the initial 0.
  finishBy_ = std::chrono::duration_cast<std::chrono::nanoseconds>(by.time_since_epoch()).count();
  finishing_ = true;
}

void DeviceWorker::Stop() {
  // The mark goes up before the signal, so a thread woken by stopFd_ finds it set. It is not taken
  // back, and stopFd_ is not drained: each later poll() on it returns at once.
  stopping_ = true;
  Signal(stopFd_);
  // A thread cannot join itself, so a call from the device thread only asks for the stop.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
    thread_.join();
  }
}

std::uint64_t DeviceWorker::Submit(Job job) {
  std::uint64_t number = 0;
  {
    const std::lock_guard lock(mutex_);
    number = nextJob_++;
    jobs_.emplace_back(number, std::move(job));
  }
  Signal(jobFd_);
  return number;
}

std::vector<DeviceEvent> DeviceWorker::TakeEvents() {
  // Drained before the events are taken. An event posted in between leaves the descriptor
  // readable, at worst for an empty list; the other order could swallow its signal and leave it
  // waiting.
  Drain(eventFd_);
  const std::lock_guard lock(mutex_);
  std::vector<DeviceEvent> taken;
  taken.swap(events_);
  return taken;
}

void DeviceWorker::Post(DeviceEvent event) {
  {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  Signal(eventFd_);
}

void DeviceWorker::Run() {
  link_->SetStartedOk(true);
  controller_->Rescan();
  controller_->DispatchEvents();
  link_->EnumerateDevices();
  Post(EventOf(DeviceEvent::Kind::Discovered));
  while (!stopping_) {
    pollfd fds[3] = {
        {controller_->EventFd(), POLLIN, 0}, {jobFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    const int n = ::poll(fds, 3, -1);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      LogDebug(Format("the device thread's poll failed: %s", std::strerror(errno)));
      break;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      controller_->DispatchEvents();
    }
    if ((fds[1].revents & POLLIN) != 0) {
      // Drained before the queue is emptied, for the same reason as in TakeEvents(): a job queued
      // meanwhile signals again.
      Drain(jobFd_);
      RunJobs();
    }
  }
  link_->SetStartedOk(false);
}

void DeviceWorker::RunJobs() {
  while (!stopping_ && !finishing_) {
    std::pair<std::uint64_t, Job> next;
    {
      // The lock covers only the removal, so Submit() and TakeEvents() are not held up while the
      // job runs.
      const std::lock_guard lock(mutex_);
      if (jobs_.empty()) {
        return;
      }
      next = std::move(jobs_.front());
      jobs_.pop_front();
    }
    DeviceContext context{*link_, waiter_, timing_};
    // Read before the job, because reports that arrive during its waits raise the counter. With 5
    // reports before and 2 during the job, statusesBefore is 5 and reports 6 and 7 count as newer.
    const std::uint64_t before = statusesPosted_;
    DeviceEvent done = EventOf(DeviceEvent::Kind::JobDone);
    done.job = next.first;
    done.result = next.second(context);
    done.result.statusesBefore = before;
    done.result.memory = link_->Memory();
    Post(std::move(done));
  }
}

void DeviceWorker::OnClaimed(const HidDeviceInfo& info) {
  DeviceEvent event = EventOf(DeviceEvent::Kind::Claimed);
  event.info = info;
  event.at = std::chrono::steady_clock::now();
  Post(std::move(event));
}

void DeviceWorker::OnReleased() {
  Post(EventOf(DeviceEvent::Kind::Released));
}

void DeviceWorker::OnDpiTable(const DpiTable& table) {
  DeviceEvent event = EventOf(DeviceEvent::Kind::DpiTable);
  event.dpiTable = table;
  Post(std::move(event));
}

void DeviceWorker::OnStatus(std::uint8_t interval, std::uint8_t dpiStage) {
  DeviceEvent event = EventOf(DeviceEvent::Kind::Status);
  event.interval = interval;
  event.dpiStage = dpiStage;
  // Raised first, so the first report is number 1 and 0 stands for none.
  event.statusNumber = ++statusesPosted_;
  Post(std::move(event));
}

}  // namespace vermio
