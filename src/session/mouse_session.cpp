/*
 * Runs the requests made of the mouse session one at a time and keeps the profiles in memory,
 * their files and the mouse's memory in step. A request goes in through Enqueue(), is started by
 * Pump() and has to end in Finish(), which lets the next one start. Work for the mouse goes to the
 * device thread as a job that works on its own copies. The job's end comes back as an event
 * through DispatchEvents(), which calls the callback kept in jobs_ under the job's number. Status
 * reports take the same path, but wait in heldStatuses_ while a write is under way. After
 * Shutdown() no request starts, and a new one is answered Closing at once.
 */
#include "session/mouse_session.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "base/file_io.h"
#include "base/log.h"
#include "model/device_header.h"
#include "model/profile_files.h"

namespace vermio {

namespace {

// CPU time the whole process has used so far, every thread.
std::chrono::nanoseconds ProcessCpuTime() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

bool IsProfile(int profile) {
  return profile >= 0 && profile < kProfileCount;
}

RequestOutcome NotAProfile(int profile) {
  // The message counts profiles from 1 while the code counts from 0, so a request for profile 7
  // reads "8 is not a profile number from 1 to 5".
  return {RequestOutcome::Kind::InvalidValue,
          Format("%d is not a profile number from 1 to %d", profile + 1, kProfileCount),
          std::nullopt};
}

RequestOutcome NotConnected() {
  return {RequestOutcome::Kind::NotConnected, "the mouse is not connected", std::nullopt};
}

RequestOutcome Closing() {
  return {RequestOutcome::Kind::Closing, "the program is closing", std::nullopt};
}

// A write that did not complete, in the words the tool and the bus give:
// what failed, what to do, and the failed command.
RequestOutcome WriteResult(const char* what, const WriteOutcome& outcome) {
  RequestOutcome result;
  result.write = outcome;
  if (outcome.Succeeded()) {
    return result;
  }
  // An outcome that has not succeeded can still have reached the mouse: WriteProfile() goes on to
  // the mouse when saving the files fails, and notes the failed save in the outcome. The message
  // then has to name the save, not the command.
  result.kind = RequestOutcome::Kind::Failed;
  // The mouse took the write: what failed is the save of the files.
  const std::string failed = outcome.MouseWritten() ? "saving the profile files" : what;
  result.message =
      failed + " failed: " + WriteOutcomeMessage(outcome, WriteAgain::ByCommand).Text();
  if (!outcome.detail.empty()) {
    result.message += " (" + outcome.detail + ")";
  }
  return result;
}

RequestOutcome CommandFailed(const char* what, const JobResult& result) {
  return {RequestOutcome::Kind::Failed, std::string(what) + " failed: " + result.outcome.detail,
          std::nullopt};
}

}  // namespace

// The initialisers run in the order the members are declared, and several depend on it: setup_
// comes first because the others read from it, and active_ comes before confirmed_. The store, the
// pointer settings and the controller are moved out of setup_, so later code has to use store_,
// pointer_ and worker_. A null worker_ marks a session without a mouse.
MouseSession::MouseSession(SessionSetup setup)
    : setup_(std::move(setup)),
      store_(setup_.store
                 ? std::move(setup_.store)
                 : std::make_unique<ProfileFileStore>(setup_.configFolder, setup_.settingsFile)),
      pointer_(setup_.pointer ? std::move(setup_.pointer) : MakeNullPointerSettings()),
      worker_(setup_.controller
                  ? std::make_unique<DeviceWorker>(
                        std::move(setup_.controller),
                        MouseIds{setup_.settings.vid, setup_.settings.pid}, setup_.timing)
                  : nullptr),
      macros_(setup_.configFolder),
      active_(ProfileIndexOrFirst(setup_.settings.currentProfile, "CurrentProfile")),
      confirmed_(active_) {}

MouseSession::~MouseSession() {
  Shutdown();
}

// The pointer is not owned: a listener has to be removed before it is destroyed. One added twice
// is told twice, and RemoveListener() takes out both entries.
void MouseSession::AddListener(SessionListener* listener) {
  listeners_.push_back(listener);
}

void MouseSession::RemoveListener(SessionListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename Call>
void MouseSession::Notify(Call call) {
  // A listener may add or remove listeners from inside the call.
  const std::vector<SessionListener*> listeners = listeners_;
  for (SessionListener* listener : listeners) {
    // The copy may hold a listener that an earlier one has just removed and perhaps destroyed, so
    // the pointer is looked up in the current list before it is used. A listener added during the
    // round is not in the copy and first hears of the next event.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
      call(*listener);
    }
  }
}

void MouseSession::LoadProfiles() {
  LoadFiles();
  // The macro library is read here and not in LoadFiles(), so Reload() and an arriving mouse read
  // the profile files again but leave the macros in memory as they are.
  if (std::optional<ReplacedFile> replaced = macros_.LoadLibrary(setup_.damagedFiles)) {
    Notify([&replaced](SessionListener& l) { l.OnFilesReplaced({*replaced}); });
  }
}

void MouseSession::LoadFiles() {
  // An index of -1 stands for every profile. Listeners hear of replaced files first, and of the
  // changed profiles after that.
  TakeReplaced(store_->LoadProfiles(profiles_, -1, setup_.damagedFiles));
  Notify([](SessionListener& l) { l.OnProfilesChanged(); });
}

// A damaged file left in place is remembered, so that the first save over it
// moves it aside first; the listeners hear of every file replaced.
void MouseSession::TakeReplaced(std::vector<ReplacedFile> replaced) {
  for (int p = 0; p < kProfileCount; ++p) {
    // The load has just looked at every file, so what was remembered from an earlier load no
    // longer counts. Without this, the next save could move aside a file that has since been found
    // good.
    damagedInPlace_[static_cast<std::size_t>(p)].reset();
  }
  for (const ReplacedFile& file : replaced) {
    const int p = ProfileOfFile(file.file);
    // A file with a keptAs path has already been moved aside and needs no second move, and one
    // without a rejection has no damaged bytes to keep.
    if (p >= 0 && file.keptAs.empty() && file.check.rejection != FileRejection::None) {
      damagedInPlace_[static_cast<std::size_t>(p)] = file;
    }
  }
  if (!replaced.empty()) {
    Notify([&replaced](SessionListener& l) { l.OnFilesReplaced(replaced); });
  }
}

int MouseSession::ProfileOfFile(const std::filesystem::path& file) const {
  for (int p = 0; p < kProfileCount; ++p) {
    // Paths are compared as written, not by the file they lead to, so another spelling of the same
    // file gives -1, and TakeReplaced() then does not remember it.
    if (file == ProfileFilePath(setup_.configFolder, p)) {
      return p;
    }
  }
  return -1;
}

void MouseSession::Start() {
  if (!stopped_ && worker_) {
    worker_->Start();
  } else {
    // With no device thread there will be no Discovered event. Setting the flag here keeps
    // WaitIdle() from waiting out its whole timeout in a session of the files alone.
    discovered_ = true;
  }
}

void MouseSession::Shutdown() {
  if (stopped_) {
    return;
  }
  // Set before anything else, because the callbacks run below may make new requests: Enqueue()
  // then answers them Closing, and Pump() starts nothing more.
  stopped_ = true;
  if (worker_) {
    // A job on its way finishes the block it is writing, so that the mouse
    // keeps no page cut short, within the bound; then the thread ends.
    if (!jobs_.empty()) {
      // The wait here is a little longer than the bound given to the worker, so that an end
      // reported just at the bound is still seen: with a bound of 1000 ms it lasts up to 1250 ms.
      worker_->Finish(setup_.timing.finishBound);
      WaitForJobEnd(setup_.timing.finishBound + std::chrono::milliseconds(250));
    }
    worker_->Stop();
  }
  // The callers still waiting hear that the program closes.
  jobs_.clear();
  if (running_ && runningFail_) {
    // The callback is moved out and running_ cleared before the call, so that whatever the
    // callback does finds the request already ended.
    const auto fail = std::move(runningFail_);
    running_ = false;
    fail(Closing());
  }
  std::deque<Request> queued;
  // The queue is emptied into a local one first, so a callback that comes back into the session
  // cannot disturb the loop over the requests.
  queued.swap(queue_);
  for (Request& request : queued) {
    request.fail(Closing());
  }
}

// Only the end of the job matters now: the other events are not handled.
void MouseSession::WaitForJobEnd(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    // Events are taken before the first poll, so a job that has already ended is noticed without
    // waiting.
    for (DeviceEvent& event : worker_->TakeEvents()) {
      if (event.kind == DeviceEvent::Kind::JobDone) {
        if (!event.result.outcome.MouseWritten()) {
          LogDebug("the program ends during a write: " + event.result.outcome.detail);
        }
        return;
      }
    }
    // Rounded up, because poll() counts whole milliseconds: 0.4 ms left becomes 1 ms, where
    // rounding down would give 0 and end the wait early. The deadline is fixed, so a poll() cut
    // short by a signal does not extend the wait.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      LogDebug("the write did not end in time; the program ends anyway");
      return;
    }
    pollfd fd{worker_->EventFd(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      return;
    }
  }
}

int MouseSession::EventFd() const {
  return worker_ ? worker_->EventFd() : -1;
}

bool MouseSession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    // Without a device thread the descriptor is -1, which poll() ignores, so the call just sleeps
    // for the time left. When poll() times out, events are still dispatched and done() is asked
    // once more before the loop gives up.
    pollfd fd{EventFd(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      return false;
    }
    DispatchEvents();
  }
  return true;
}

bool MouseSession::WaitIdle(std::chrono::milliseconds timeout) {
  // Before the first look for the mouse has ended the queue may be empty simply because no arrival
  // has been queued yet, so an idle queue is not enough. A stopped session counts as idle, since
  // it handles no more events.
  return WaitUntil([this] { return stopped_ || (discovered_ && !Busy()); }, timeout);
}

const ProfileRecord& MouseSession::Profile(int index) const {
  return profiles_[static_cast<std::size_t>(ProfileIndexOrFirst(index, "profile"))];
}

// The reference leads straight into profiles_. Edits made through it are lost when LoadFiles()
// runs, on Reload() or on the arrival of a mouse, and they are saved along with the rest when any
// profile is written, since WriteProfile() saves all five files.
ProfileRecord& MouseSession::EditableProfile(int index) {
  return profiles_[static_cast<std::size_t>(ProfileIndexOrFirst(index, "profile"))];
}

// --- The queue -----------------------------------------------------------------------

void MouseSession::Enqueue(RequestOrigin origin, std::function<void()> run,
                           std::function<void(const RequestOutcome&)> fail) {
  // The answer may come before this call returns: here when the session has stopped, and also from
  // Pump() below, which runs a request at once when nothing else is running. Callers must be ready
  // for their callback from inside the call.
  if (stopped_) {
    fail(Closing());
    return;
  }
  queue_.push_back({origin, std::move(run), std::move(fail)});
  Pump();
}

bool MouseSession::HasHeldRequests() const {
  return std::any_of(queue_.begin(), queue_.end(),
                     [](const Request& r) { return r.origin == RequestOrigin::Outside; }) &&
         holdOutside_ && holdOutside_();
}

// Starts the first request that may run: the window's own always, one from
// outside only while no dialog holds it.
void MouseSession::Pump() {
  // A request that ends without the mouse calls Finish(), and so Pump(), from inside run(). This
  // returns at once then, and the loop further out takes the next request, so a long row of short
  // requests does not nest deeper and deeper.
  if (pumping_) {
    return;
  }
  pumping_ = true;
  while (!running_ && !stopped_ && !queue_.empty()) {
    auto next = queue_.begin();
    if (next->origin == RequestOrigin::Outside && holdOutside_ && holdOutside_()) {
      // Window requests may overtake held ones: with outside, outside, window in the queue, the
      // third runs first and the other two keep their order. When only outside requests are left,
      // the loop stops until RetryHeld() or another call of Pump().
      next = std::find_if(queue_.begin(), queue_.end(),
                          [](const Request& r) { return r.origin == RequestOrigin::Window; });
      if (next == queue_.end()) {
        break;
      }
    }
    // Taken out of the queue before it runs, because run() may add requests, which would
    // invalidate the iterator. running_ and runningFail_ are set first as well, since run() may
    // already have called Finish() when it returns.
    Request request = std::move(*next);
    queue_.erase(next);
    running_ = true;
    runningFail_ = std::move(request.fail);
    request.run();
  }
  pumping_ = false;
}

// The last step of a request: the next one may start, and even end, inside this call. Clearing
// runningFail_ keeps Shutdown() from answering a request that has already been answered.
void MouseSession::Finish() {
  running_ = false;
  runningFail_ = nullptr;
  Pump();
}

// Only a connected session submits jobs, and only a session with a
// controller connects.
void MouseSession::SubmitJob(DeviceWorker::Job job, Then then) {
  // The job may end on the device thread before its callback is stored. That does no harm, because
  // its JobDone event is handled on the session's thread, in a later DispatchEvents().
  jobs_[worker_->Submit(std::move(job))] = std::move(then);
}

void MouseSession::SubmitRead(bool (DeviceLink::*step)(), Then then) {
  SubmitJob(
      [step](DeviceContext& device) {
        JobResult result;
        result.ok = (device.link.*step)();
        if (!result.ok) {
          result.outcome = device.link.FailedAt(WriteStage::Read);
        }
        return result;
      },
      std::move(then));
}

// --- The device thread's events ---------------------------------------------------

// Events are handled one at a time, in the order they were posted. A
// listener or a request's callback that runs an event loop of its own (a
// modal dialog) may bring this back here: the events are then queued behind
// the one being handled and wait for it.
void MouseSession::DispatchEvents() {
  if (!worker_) {
    return;
  }
  for (DeviceEvent& event : worker_->TakeEvents()) {
    pending_.push_back(std::move(event));
  }
  if (dispatching_) {
    return;
  }
  dispatching_ = true;
  // stopped_ is checked before each event, because a handler may shut the session down. The event
  // is moved out of pending_ before it is handled, since a nested call may add to the queue
  // meanwhile.
  while (!pending_.empty() && !stopped_) {
    DeviceEvent event = std::move(pending_.front());
    pending_.pop_front();
    HandleEvent(event);
  }
  dispatching_ = false;
}

void MouseSession::HandleEvent(DeviceEvent& event) {
  switch (event.kind) {
    case DeviceEvent::Kind::Discovered:
      discovered_ = true;
      break;
    case DeviceEvent::Kind::Claimed:
      OnClaimed(event.info, event.at);
      break;
    case DeviceEvent::Kind::Released:
      OnReleased();
      break;
    case DeviceEvent::Kind::DpiTable:
      dpiTable_ = event.dpiTable;
      dpiTableValid_ = true;
      Notify([](SessionListener& l) { l.OnDpiTable(); });
      break;
    case DeviceEvent::Kind::Status:
      OnStatus({event.interval, event.dpiStage, event.statusNumber});
      break;
    case DeviceEvent::Kind::JobDone: {
      const auto it = jobs_.find(event.job);
      if (it == jobs_.end()) {
        break;
      }
      // The callback leaves jobs_ before it is called, because it may submit the next job, as the
      // arrival's read does with its write. memory_ is also updated first: ArrivalRead() compares
      // it with the active profile.
      const Then then = std::move(it->second);
      jobs_.erase(it);
      memory_ = event.result.memory;
      then(event.result);
      break;
    }
  }
}

// --- Status reports --------------------------------------------------------------------

// A status report says what the mouse runs: it goes into the active profile
// (the mouse wins), unless a write is on its way. Then it waits for the
// write's end, and is dropped when the write sent a header after it came.
void MouseSession::OnStatus(const HeldStatus& status) {
  if (writeInFlight_) {
    heldStatuses_.push_back(status);
    return;
  }
  TakeStatus(status.interval, status.dpiStage);
}

void MouseSession::TakeStatus(std::uint8_t interval, std::uint8_t dpiStage) {
  if (!connected_) {
    return;
  }
  TakeReportedStatus(ProfileHeader(profiles_[static_cast<std::size_t>(active_)]), interval,
                     dpiStage);
  // The device thread's image took the same fields when the report came.
  if (ReportRateOfInterval(interval)) {
    SetReportInterval(memory_.header, interval);
  }
  if (dpiStage < kDpiStageCount) {
    SetCurrentDpiStage(memory_.header, dpiStage);
  }
  Notify([](SessionListener& l) { l.OnProfilesChanged(); });
}

void MouseSession::TakeHeldStatuses(const JobResult& result) {
  std::vector<HeldStatus> held;
  held.swap(heldStatuses_);
  for (const HeldStatus& status : held) {
    // If the header was sent and two reports had come before it, held reports 1 and 2 are dropped
    // and report 3 is taken: the first two describe settings the write has replaced. If no header
    // was sent, each of them still holds and is taken.
    if (result.headerSent && status.number <= result.statusesBefore) {
      LogDebug("a status report from before the write is replaced by the header written");
      continue;
    }
    TakeStatus(status.interval, status.dpiStage);
  }
}

// --- Arrival and removal -----------------------------------------------------------------

void MouseSession::OnClaimed(const HidDeviceInfo& info, std::chrono::steady_clock::time_point at) {
  connected_ = true;
  mouse_ = info;
  arrivedAt_ = at;
  dpiTableValid_ = false;
  memory_ = DeviceMemory{};
  // A connection runs the profile the user confirmed.
  active_ = confirmed_;
  if (!setup_.synchroniseOnArrival) {
    EndArrival({});
    return;
  }
  // Queued as the window's own request, so that a dialog holding outside requests does not hold up
  // the arrival. Nobody waits for its answer, hence the empty callback.
  Enqueue(
      RequestOrigin::Window, [this] { Synchronise(); }, [](const RequestOutcome&) {});
}

void MouseSession::OnReleased() {
  if (!connected_) {
    return;
  }
  connected_ = false;
  dpiTableValid_ = false;
  // Reports from a mouse that has gone must not reach the profile after the next arrival. jobs_
  // stays as it is, because a running request still needs its callback to end.
  heldStatuses_.clear();
  Notify([](SessionListener& l) { l.OnMouseLeft(); });
}

// The connection sequence: the profiles from their files, the settle pause,
// the status and the mouse's memory; then, when the mouse does not hold the
// active profile, the write of it.
void MouseSession::Synchronise() {
  // The mouse may have left while this request waited. The busy state has not been raised yet, so
  // Finish() alone ends it; EndArrival() would lower a count that was never raised.
  if (!connected_) {
    Finish();
    return;
  }
  NotifyBusy(true);
  LoadFiles();
  SubmitJob(
      [](DeviceContext& device) {
        // The condition is never true, so this is a plain pause. It runs on the device thread and
        // leaves the session's thread free.
        device.waiter.WaitUntil([] { return false; },
                                Waiter::Clock::now() + device.timing.arrivalPause);
        JobResult result;
        result.ok = device.link.RequestStatus() && device.link.ReadDeviceMemory();
        if (!result.ok) {
          result.outcome = device.link.FailedAt(WriteStage::Read);
        }
        return result;
      },
      [this](const JobResult& result) { ArrivalRead(result); });
}

void MouseSession::ArrivalRead(const JobResult& result) {
  // When the read fails, what the mouse holds is unknown, so nothing is written to it, and
  // EndArrival() marks the session as out of step.
  if (!result.ok) {
    LogDebug("reading the mouse's configuration failed; nothing is written on this connection");
    EndArrival(result.outcome);
    return;
  }
  ProfileRecord& active = profiles_[static_cast<std::size_t>(active_)];
  pointer_->Apply(ProfilePointerValues(active));
  // The status report changed two header bytes of the active profile.
  StoreHeaderChecksum(ProfileHeader(active));
  if (memory_.Holds(active)) {
    EndArrival({});
    return;
  }
  WriteProfile(active_, WriteMode::Normal,
               [this](const WriteOutcome& outcome) { EndArrival(outcome); });
}

// Each path of the arrival ends here. When the arrival only claims the mouse, no request was
// queued and the busy state was not raised, so both steps that undo them are skipped. A mouse that
// left during the sequence is not announced.
void MouseSession::EndArrival(const WriteOutcome& outcome) {
  arrivalOutcome_ = outcome;
  outOfStep_ = !outcome.MouseWritten();
  if (setup_.synchroniseOnArrival) {
    NotifyBusy(false);
  }
  if (connected_) {
    Notify([&](SessionListener& l) { l.OnMouseArrived(mouse_, outcome); });
  }
  if (setup_.synchroniseOnArrival) {
    Finish();
  }
}

// --- Writing -------------------------------------------------------------------------------

// Told when the first step that writes begins and when the last has ended
// (the arrival's write runs inside the arrival's sequence).
void MouseSession::NotifyBusy(bool busy) {
  // On arrival the depth goes to 1 in Synchronise(), which is told, to 2 and back to 1 in
  // WriteProfile(), which is not, and to 0 in EndArrival(), which is told again. Every true needs
  // its false, or the listeners stay busy.
  busyDepth_ += busy ? 1 : -1;
  if (busyDepth_ == (busy ? 1 : 0)) {
    Notify([busy](SessionListener& l) { l.OnBusyChanged(busy); });
  }
}

// The profile becomes active in memory even when storing the number fails; the failure is only
// logged.
void MouseSession::MakeActive(int profile) {
  active_ = profile;
  if (!store_->StoreActiveProfile(profile)) {
    LogDebug("storing CurrentProfile failed");
  }
  Notify([profile](SessionListener& l) { l.OnActiveProfileStored(profile); });
}

SaveReport MouseSession::SaveFiles(int index) {
  // A damaged file that was left as it was goes aside before the first save
  // over it, so that the user keeps its bytes.
  std::vector<ReplacedFile> movedAside;
  for (int p = 0; p < kProfileCount; ++p) {
    std::optional<ReplacedFile>& damaged = damagedInPlace_[static_cast<std::size_t>(p)];
    if ((index < 0 || index == p) && damaged) {
      damaged->keptAs = MoveAside(damaged->file, ".damaged").value_or(std::filesystem::path());
      movedAside.push_back(*damaged);
      damaged.reset();
    }
  }
  const SaveReport report = store_->SaveProfiles(profiles_, index);
  if (!movedAside.empty()) {
    for (ReplacedFile& file : movedAside) {
      // The listeners are told after the save, because only then is it known whether new contents
      // were written in place of the damaged file.
      file.defaultsWritten = report.written;
    }
    Notify([&movedAside](SessionListener& l) { l.OnFilesReplaced(movedAside); });
  }
  if (!report.written) {
    LogDebug("a profile file could not be written");
  }
  for (int p = 0; p < kProfileCount; ++p) {
    if (report.changed[static_cast<std::size_t>(p)]) {
      Notify([p](SessionListener& l) { l.OnProfileFileChanged(p); });
    }
  }
  return report;
}

void MouseSession::WriteProfile(int profile, WriteMode mode,
                                std::function<void(WriteOutcome)> then) {
  const bool force = mode == WriteMode::Force;
  NotifyBusy(true);
  PrepareDeviceImages(profiles_);
  pointer_->Apply(ProfilePointerValues(profiles_[static_cast<std::size_t>(profile)]));
  // A failed save does not stop the write to the mouse. It is carried into the outcome at the end,
  // where WriteResult() reports it.
  const bool saved = SaveFiles(-1).written;
  // The bytes sent are fixed here, checksums included: whatever happens
  // while the write waits for the mouse cannot change them on the way.
  const ProfileRecord sent = profiles_[static_cast<std::size_t>(profile)];
  writeInFlight_ = true;
  const auto submitted = std::chrono::steady_clock::now();
  const auto cpuAtSubmit = ProcessCpuTime();
  SubmitJob(
      [sent, force](DeviceContext& device) {
        JobResult result;
        // Asked before the write, and used after it by TakeHeldStatuses() to decide which reports
        // the write has made out of date. The job runs on the device thread, so it holds copies
        // and does not touch the session.
        result.headerSent = device.link.HeaderNeedsWrite(sent, force);
        result.outcome = device.link.WriteProfile(sent, force);
        result.ok = result.outcome.MouseWritten();
        return result;
      },
      [this, profile, saved, submitted, cpuAtSubmit,
       then = std::move(then)](const JobResult& result) {
        lastWriteWait_ = {std::chrono::steady_clock::now() - submitted,
                          ProcessCpuTime() - cpuAtSubmit};
        writeInFlight_ = false;
        WriteOutcome outcome = result.outcome;
        outcome.profilesSaved = saved;
        // Held reports are taken before listeners hear of the end, so they see the profile as it
        // finally stands. The callback comes last, because it ends the request and may start the
        // next one.
        TakeHeldStatuses(result);
        outOfStep_ = !outcome.MouseWritten();
        Notify([&](SessionListener& l) { l.OnWriteEnded(profile, outcome); });
        NotifyBusy(false);
        then(outcome);
      });
}

// --- Requests -------------------------------------------------------------------------------

bool MouseSession::RefusedAsNoProfile(int profile, const Done& done) {
  if (IsProfile(profile)) {
    return false;
  }
  // On true the request has been answered and ended, so the caller has to return at once without
  // calling Finish() again.
  done(NotAProfile(profile));
  Finish();
  return true;
}

void MouseSession::WriteThenFinish(int profile, WriteMode mode, const char* what, Done done) {
  WriteProfile(profile, mode, [this, what, done = std::move(done)](const WriteOutcome& outcome) {
    // The caller has its answer before Finish() lets the next request begin.
    done(WriteResult(what, outcome));
    Finish();
  });
}

void MouseSession::Activate(int profile, WriteMode mode, RequestOrigin origin, Done done) {
  Enqueue(
      origin,
      [this, profile, mode, origin, done] {
        if (RefusedAsNoProfile(profile, done)) {
          return;
        }
        // Checked when the request's turn comes, not when it is made, so a mouse that arrived or
        // left in between is taken into account.
        if (origin == RequestOrigin::Outside && !connected_) {
          done(NotConnected());
          Finish();
          return;
        }
        confirmed_ = profile;
        MakeActive(profile);
        WriteThenFinish(profile, mode, "writing the profile", done);
      },
      done);
}

void MouseSession::Reset(int profile, Done done) {
  Enqueue(
      RequestOrigin::Window,
      [this, profile, done] {
        if (RefusedAsNoProfile(profile, done)) {
          return;
        }
        ResetProfileToDefaults(profiles_, profile);
        Notify([](SessionListener& l) { l.OnProfilesChanged(); });
        confirmed_ = profile;
        MakeActive(profile);
        WriteThenFinish(profile, WriteMode::Force, "writing the profile", done);
      },
      done);
}

void MouseSession::SwitchTo(int profile, Done done) {
  Enqueue(
      RequestOrigin::Outside,
      [this, profile, done] {
        if (RefusedAsNoProfile(profile, done)) {
          return;
        }
        LogDebug(Format("switching the mouse to profile %d", profile + 1));
        MakeActive(profile);
        WriteThenFinish(profile, WriteMode::Normal, "switching the profile", done);
      },
      done);
}

void MouseSession::SetValues(int profile, KeyValues values, RequestOrigin origin, Done done) {
  Enqueue(
      origin,
      [this, profile, values = std::move(values), done] {
        if (RefusedAsNoProfile(profile, done)) {
          return;
        }
        const KeyChange change =
            ApplyProfileKeys(profiles_[static_cast<std::size_t>(profile)], values, &macros_);
        if (change.error) {
          done({RequestOutcome::Kind::InvalidValue, change.error->Message(), std::nullopt});
          Finish();
          return;
        }
        // Values equal to the present ones succeed without writing a file or a command.
        if (!change.changed) {
          done({});
          Finish();
          return;
        }
        Notify([](SessionListener& l) { l.OnProfilesChanged(); });
        // With profile 0 active, a change to profile 2 is saved to that profile's file alone. A
        // change to profile 0 goes to a connected mouse, and that write saves all five files on
        // its way.
        if (profile == active_ && connected_) {
          WriteThenFinish(profile, WriteMode::Normal, "writing the change to the mouse", done);
          return;
        }
        if (!SaveProfile(profile)) {
          done({RequestOutcome::Kind::Failed,
                Format("the file of profile %d could not be written", profile + 1), std::nullopt});
        } else {
          done({});
        }
        Finish();
      },
      done);
}

void MouseSession::GetProfile(int profile, RequestOrigin origin,
                              std::function<void(const RequestOutcome&, const KeyValues&)> done) {
  Enqueue(
      origin,
      [this, profile, done] {
        if (!IsProfile(profile)) {
          done(NotAProfile(profile), {});
          Finish();
          return;
        }
        // What the file holds, which the window's edits have not reached.
        ProfileSet files = profiles_;
        // The file is read into a copy, so unsaved edits in profiles_ survive, and a damaged file
        // is left in place, so asking for a profile changes nothing on disk.
        static_cast<void>(store_->LoadProfiles(files, profile, DamagedFiles::Leave));
        done({}, ReadProfileKeys(files[static_cast<std::size_t>(profile)], &macros_));
        Finish();
      },
      [done](const RequestOutcome& outcome) { done(outcome, {}); });
}

void MouseSession::Reload(RequestOrigin origin, bool askStatus, Done done) {
  Enqueue(
      origin,
      [this, askStatus, done] {
        LoadFiles();
        if (!connected_ || !askStatus) {
          done({});
          Finish();
          return;
        }
        SubmitRead(&DeviceLink::RequestStatus, [this, done](const JobResult& result) {
          // The files have been read by now, so a failed status request is logged and the reload
          // still counts as a success.
          if (!result.ok) {
            LogDebug("status request failed: " + result.outcome.detail);
          }
          done({});
          Finish();
        });
      },
      done);
}

void MouseSession::GetStatus(RequestOrigin origin,
                             std::function<void(const RequestOutcome&, const MouseStatus&)> done) {
  Enqueue(
      origin,
      [this, done] {
        if (!connected_) {
          done(NotConnected(), {});
          Finish();
          return;
        }
        SubmitRead(&DeviceLink::RequestStatus, [this, done](const JobResult& result) {
          if (!result.ok) {
            done(CommandFailed("the status request", result), {});
            Finish();
            return;
          }
          // The status report went into the active profile and the table.
          const ConstBytes header = ProfileHeader(profiles_[static_cast<std::size_t>(active_)]);
          MouseStatus status;
          // The report was posted before the job's end and no write is under way, so it is already
          // in the header. An interval without a known rate gives 0, and stage 0 is reported as 1.
          status.reportRate = ReportRateOfInterval(ReportInterval(header)).value_or(0);
          status.dpiStage = CurrentDpiStage(header) + 1;
          status.dpiTable = dpiTable_;
          done({}, status);
          Finish();
        });
      },
      [done](const RequestOutcome& outcome) { done(outcome, {}); });
}

void MouseSession::ReadMemory(
    RequestOrigin origin, std::function<void(const RequestOutcome&, const DeviceMemory&)> done) {
  Enqueue(
      origin,
      [this, done] {
        if (!connected_) {
          done(NotConnected(), {});
          Finish();
          return;
        }
        SubmitRead(&DeviceLink::ReadDeviceMemory, [this, done](const JobResult& result) {
          if (!result.ok) {
            done(CommandFailed("reading the mouse", result), {});
          } else {
            done({}, result.memory);
          }
          Finish();
        });
      },
      [done](const RequestOutcome& outcome) { done(outcome, {}); });
}

// --- Files -------------------------------------------------------------------------------------

bool MouseSession::SaveProfile(int profile) {
  // Runs at once, outside the queue, even while a request is waiting for the mouse. A number out
  // of range gives false before any file is touched.
  return IsProfile(profile) && SaveFiles(profile).written;
}

bool MouseSession::ExportProfile(int profile, const std::filesystem::path& path) {
  return IsProfile(profile) &&
         vermio::ExportProfile(profiles_[static_cast<std::size_t>(profile)], path);
}

FileCheck MouseSession::ImportProfile(int profile, const std::filesystem::path& path) {
  if (!IsProfile(profile)) {
    return {FileRejection::Unreadable, 0};
  }
  // No listener is told of the imported profile, so the caller has to refresh what it shows.
  return vermio::ImportProfile(profiles_[static_cast<std::size_t>(profile)], path);
}

}  // namespace vermio
