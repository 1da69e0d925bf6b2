// The device thread: one thread that owns the HID controller and the device
// link. It watches the controller's events, runs the jobs its owner queues
// one after another, and posts back what happened (the mouse claimed or
// gone, its status reports, each job's result), so that the owner's thread,
// the window's among them, never waits on the mouse.
//
// Jobs are closures run on the device thread with the link and its waiter;
// a job may wait for the mouse as long as it needs, and meanwhile the
// controller's events (replies, unplugs) keep being handled. The owner takes
// the posted events in order when EventFd() is readable.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "device/device_link.h"
#include "device/poll_waiter.h"
#include "device/write_outcome.h"
#include "model/profile_record.h"
#include "platform/hid/hid_controller.h"

namespace vermio {

struct DeviceTiming {
  std::chrono::milliseconds ackTimeout{3000};
  // The pause between claiming the mouse and reading it, which gives the
  // mouse time to settle after it enumerated.
  std::chrono::milliseconds arrivalPause{100};
  // How long a program that is ending gives the mouse to take the block of
  // a write on its way.
  std::chrono::milliseconds finishBound{1000};
};

// What a job hands back to the owner.
struct JobResult {
  // Every command of the job was acknowledged.
  bool ok = true;
  // How a write ended, or where a read stopped.
  WriteOutcome outcome;
  // The link's image of the mouse's memory once the job was done.
  DeviceMemory memory;
  // The job sent, or tried to send, a header to the mouse: status reports
  // posted before it started no longer say what the mouse runs.
  bool headerSent = false;
  // The number of the last status report posted before the job started.
  std::uint64_t statusesBefore = 0;
};

// What the device thread posts to the owner.
struct DeviceEvent {
  enum class Kind {
    Discovered,  // the first look at the devices present is done
    Claimed,     // the configuration interface was claimed (info, at)
    Released,    // the claimed interface went away
    DpiTable,    // the first status report of the connection (dpiTable)
    Status,      // a status report (interval, dpiStage, statusNumber)
    JobDone,     // a job ended (job, result)
  };
  Kind kind = Kind::Discovered;
  HidDeviceInfo info;
  std::chrono::steady_clock::time_point at{};
  DpiTable dpiTable{};
  std::uint8_t interval = 0;
  std::uint8_t dpiStage = 0;
  std::uint64_t statusNumber = 0;
  std::uint64_t job = 0;
  JobResult result;
};

// What a job works with on the device thread.
struct DeviceContext {
  DeviceLink& link;
  Waiter& waiter;
  const DeviceTiming& timing;
};

class DeviceWorker final : private DeviceLinkEvents {
 public:
  using Job = std::function<JobResult(DeviceContext&)>;

  DeviceWorker(std::unique_ptr<HidController> controller, MouseIds ids, DeviceTiming timing = {});
  // Stops the thread (see Stop) and releases the interface.
  ~DeviceWorker() override;
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;

  // Starts the device thread: it looks at the devices present, claims the
  // mouse when it is there, posts Discovered, and from then on follows the
  // controller's notifications and runs the jobs.
  void Start();
  bool Started() const { return thread_.joinable(); }

  // Queues a job; it runs after the jobs queued before it. The number names
  // its JobDone event.
  std::uint64_t Submit(Job job);

  // Readable while events wait for the owner; TakeEvents() hands them over in
  // the order they were posted and makes it unreadable again.
  int EventFd() const { return eventFd_; }
  std::vector<DeviceEvent> TakeEvents();

  // The program is ending: the job in flight finishes the block on its way
  // (its waits end by now + bound at the latest) and starts no other, and
  // the jobs still queued are not run. Called from the owner's thread.
  void Finish(std::chrono::milliseconds bound);
  // Ends the waits of the job in flight (its command fails), skips the jobs
  // still queued, and ends the thread. Called from the owner's thread.
  void Stop();

 private:
  void Run();
  void RunJobs();
  void Post(DeviceEvent event);
  // DeviceLinkEvents, on the device thread.
  void OnClaimed(const HidDeviceInfo& info) override;
  void OnReleased() override;
  void OnDpiTable(const DpiTable& table) override;
  void OnStatus(std::uint8_t interval, std::uint8_t dpiStage) override;

  std::unique_ptr<HidController> controller_;
  DeviceTiming timing_;
  PollWaiter waiter_;
  std::unique_ptr<DeviceLink> link_;

  int eventFd_ = -1;  // to the owner
  int jobFd_ = -1;    // to the device thread: jobs queued
  int stopFd_ = -1;   // to the device thread: stop
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> finishing_ = false;
  std::atomic<std::int64_t> finishBy_ = 0;
  std::thread thread_;

  std::mutex mutex_;
  std::deque<std::pair<std::uint64_t, Job>> jobs_;
  std::vector<DeviceEvent> events_;
  std::uint64_t nextJob_ = 1;
  // Device thread only.
  std::uint64_t statusesPosted_ = 0;
};

}  // namespace vermio
