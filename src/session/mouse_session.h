// The mouse session: the one owner of the five profiles, the settings that go
// with them, the profile files and the mouse. The window, the D-Bus interface
// and the command-line tool are front doors to it; none of them keeps
// profiles of its own or talks to the mouse itself.
//
// Every use case is a request with its target profile named (0..4): write a
// profile (normal, forced, reset to its defaults), make one active, set
// values, reload, ask for the status, read the mouse's memory. Requests run
// one after another, in the order they came, through one queue; a request
// that needs the mouse hands its commands to the device thread
// (device/device_worker.h) and ends when the mouse has answered, so that the
// thread the session lives on never waits on the mouse. Its answer comes to
// the callback given with it, on the session's thread.
//
// The session lives on one thread, the owner's: every member is called
// there, and the owner runs DispatchEvents() whenever EventFd() is readable
// (the window from its event loop, the tool from WaitUntil).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/device_worker.h"
#include "model/file_rejection.h"
#include "model/macro_list.h"
#include "model/profile_keys.h"
#include "model/profile_record.h"
#include "model/profile_store.h"
#include "model/settings.h"
#include "platform/hid/hid_controller.h"
#include "platform/pointer/pointer_settings.h"
#include "session/request_outcome.h"
#include "session/session_listener.h"

namespace vermio {

struct SessionSetup {
  std::filesystem::path configFolder;
  std::filesystem::path settingsFile;
  Settings settings;
  // The HID devices: hidraw, or the simulated mouse. The device thread owns
  // it from Start() on. None: a session of the files alone, which never
  // connects (the tool's commands on the files).
  std::unique_ptr<HidController> controller;
  // The desktop's pointer settings; none changes nothing.
  std::unique_ptr<PointerSettings> pointer;
  // Where the profiles are kept; none keeps them in configFolder and
  // settingsFile.
  std::unique_ptr<ProfileStore> store;
  DeviceTiming timing;
  // Whether a mouse that arrives is read, compared with the active profile
  // and written when it differs (the tray program, and the tool's commands
  // that write); off, it is only claimed (the tool's status and read).
  bool synchroniseOnArrival = true;
  // What loading does with a damaged profile file: the program moves it
  // aside and writes the defaults; the tool leaves it until it saves a
  // change over it, so that a command that fails or only reads changes no
  // file.
  DamagedFiles damagedFiles = DamagedFiles::MoveAside;
};

class MouseSession {
 public:
  using Done = std::function<void(const RequestOutcome&)>;

  explicit MouseSession(SessionSetup setup);
  // Ends as Shutdown() does.
  ~MouseSession();
  MouseSession(const MouseSession&) = delete;
  MouseSession& operator=(const MouseSession&) = delete;

  void AddListener(SessionListener* listener);
  void RemoveListener(SessionListener* listener);

  // Reads the five profile files and the macro file; a missing profile
  // becomes its defaults and a missing macro file an empty list, in memory
  // and on disk; a damaged file becomes the same in memory, and on disk as
  // the setup says (OnFilesReplaced tells which).
  void LoadProfiles();
  // Starts the device thread, which looks for the mouse and claims it.
  void Start();
  // Ends the device thread, after a write on its way has finished the block
  // it is writing (within the timing's finish bound); requests not yet
  // answered are answered Closing.
  void Shutdown();

  // The device thread's events: readable when DispatchEvents() has work.
  int EventFd() const;
  void DispatchEvents();
  // Runs DispatchEvents() until done() holds or timeout passes (the tool,
  // which has nothing else to do meanwhile); false on the time-out.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::minutes(2));
  // Until the first look for the mouse and every request queued are done.
  bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::minutes(2));

  // --- What the session holds ---------------------------------------------------
  const ProfileSet& Profiles() const { return profiles_; }
  // The macro library: what SetValues looks macro:NAME up in, and what the
  // window's macro editor edits.
  MacroList& Macros() { return macros_; }
  const MacroList& Macros() const { return macros_; }
  const ProfileRecord& Profile(int index) const;
  // The profile as the window edits it: a change stays in memory until a
  // write or a save of the profile.
  ProfileRecord& EditableProfile(int index);
  // What the mouse runs (saved as "CurrentProfile"), and the profile the user
  // last confirmed, to which switching by application returns.
  int ActiveProfile() const { return active_; }
  int ConfirmedProfile() const { return confirmed_; }
  bool Connected() const { return connected_; }
  // The claimed interface; meaningful while connected.
  const HidDeviceInfo& Mouse() const { return mouse_; }
  std::chrono::steady_clock::time_point ArrivedAt() const { return arrivedAt_; }
  bool DpiTableValid() const { return dpiTableValid_; }
  const DpiTable& ReportedDpiTable() const { return dpiTable_; }
  const DeviceMemory& Memory() const { return memory_; }
  // How long the last write's commands were on their way to the mouse, and
  // the process's CPU time meanwhile (every thread): what waiting for the
  // mouse costs.
  struct WaitFigures {
    std::chrono::nanoseconds wall{};
    std::chrono::nanoseconds cpu{};
  };
  const WaitFigures& LastWriteWait() const { return lastWriteWait_; }
  // How the last arrival's read and write ended (a success when the mouse
  // already held the active profile).
  const WriteOutcome& ArrivalOutcome() const { return arrivalOutcome_; }
  // The last write did not reach the mouse completely (or the arrival's read
  // failed): the mouse does not hold what the files say.
  bool OutOfStep() const { return outOfStep_; }
  // A request is running or waiting.
  bool Busy() const { return running_ || !queue_.empty(); }
  const std::filesystem::path& ConfigFolder() const { return setup_.configFolder; }
  const Settings& CurrentSettings() const { return setup_.settings; }

  // While holds() is true, requests from outside wait; RetryHeld() runs
  // them once it no longer is.
  void SetHoldOutside(std::function<bool()> holds) { holdOutside_ = std::move(holds); }
  void RetryHeld() { Pump(); }
  bool HasHeldRequests() const;

  // --- Requests, in the order they come -----------------------------------------
  // Makes profile the confirmed and active one and writes it (OK, Apply,
  // D-Bus Activate and Rewrite, the tool's activate and apply). From outside
  // it needs the mouse; from the window the files are saved either way.
  void Activate(int profile, WriteMode mode, RequestOrigin origin, Done done);
  // Resets profile to its defaults and writes it, every block, as active.
  void Reset(int profile, Done done);
  // A switch by application: profile becomes the active one (the confirmed
  // one stays) and is written.
  void SwitchTo(int profile, Done done);
  // Sets keys of a profile (all or none); a change of the active profile is
  // written to a connected mouse (saving the files), any other is saved to
  // the profile's file.
  void SetValues(int profile, KeyValues values, RequestOrigin origin, Done done);
  // The profile as its file holds it.
  void GetProfile(int profile, RequestOrigin origin,
                  std::function<void(const RequestOutcome&, const KeyValues&)> done);
  // Reads the profile files again, dropping edits not written, and with
  // askStatus asks a connected mouse for its status.
  void Reload(RequestOrigin origin, bool askStatus, Done done);
  void GetStatus(RequestOrigin origin,
                 std::function<void(const RequestOutcome&, const MouseStatus&)> done);
  // Reads the mouse's header block and button area.
  void ReadMemory(RequestOrigin origin,
                  std::function<void(const RequestOutcome&, const DeviceMemory&)> done);

  // --- The files, at once ----------------------------------------------------------
  // Saves the file of profile (0..4) with its derived bytes as they are.
  [[nodiscard]] bool SaveProfile(int profile);
  [[nodiscard]] bool ExportProfile(int profile, const std::filesystem::path& path);
  // Takes the profile in path into profile (memory only) when it is valid.
  [[nodiscard]] FileCheck ImportProfile(int profile, const std::filesystem::path& path);

 private:
  struct Request {
    RequestOrigin origin = RequestOrigin::Window;
    std::function<void()> run;
    // Answers the caller when the request cannot run or finish.
    std::function<void(const RequestOutcome&)> fail;
  };
  struct HeldStatus {
    std::uint8_t interval = 0;
    std::uint8_t dpiStage = 0;
    std::uint64_t number = 0;
  };
  using Then = std::function<void(const JobResult&)>;

  void Enqueue(RequestOrigin origin, std::function<void()> run,
               std::function<void(const RequestOutcome&)> fail);
  void Pump();
  // Ends the running request and starts the next.
  void Finish();
  void SubmitJob(DeviceWorker::Job job, Then then);
  // A job of one reading step of the link; a failure says where it stopped.
  void SubmitRead(bool (DeviceLink::*step)(), Then then);
  void HandleEvent(DeviceEvent& event);
  void LoadFiles();
  void TakeReplaced(std::vector<ReplacedFile> replaced);
  int ProfileOfFile(const std::filesystem::path& file) const;
  void WaitForJobEnd(std::chrono::milliseconds bound);

  void OnClaimed(const HidDeviceInfo& info, std::chrono::steady_clock::time_point at);
  void OnReleased();
  void OnStatus(const HeldStatus& status);
  void TakeStatus(std::uint8_t interval, std::uint8_t dpiStage);
  void TakeHeldStatuses(const JobResult& result);

  void Synchronise();
  void ArrivalRead(const JobResult& result);
  void EndArrival(const WriteOutcome& outcome);

  // The write of profile: derived bytes of all five profiles rebuilt, the
  // desktop pointer settings of profile applied, all five files saved, then
  // the commands; then(outcome) once the mouse has answered.
  void WriteProfile(int profile, WriteMode mode, std::function<void(WriteOutcome)> then);
  void MakeActive(int profile);
  // The ends every request shares: a profile number out of range answers
  // done and ends the request (true); a write answers done with what it was
  // doing and ends the request once the mouse has answered.
  [[nodiscard]] bool RefusedAsNoProfile(int profile, const Done& done);
  void WriteThenFinish(int profile, WriteMode mode, const char* what, Done done);
  SaveReport SaveFiles(int index);
  void NotifyBusy(bool busy);
  template <typename Call>
  void Notify(Call call);

  SessionSetup setup_;
  std::unique_ptr<ProfileStore> store_;
  std::unique_ptr<PointerSettings> pointer_;
  std::unique_ptr<DeviceWorker> worker_;
  std::vector<SessionListener*> listeners_;

  ProfileSet profiles_{};
  // A damaged profile file left as it was, until a save over it.
  std::array<std::optional<ReplacedFile>, kProfileCount> damagedInPlace_{};
  MacroList macros_;
  int active_ = 0;
  int confirmed_ = 0;
  bool connected_ = false;
  HidDeviceInfo mouse_;
  std::chrono::steady_clock::time_point arrivedAt_{};
  bool dpiTableValid_ = false;
  DpiTable dpiTable_{};
  DeviceMemory memory_;
  bool outOfStep_ = false;
  WriteOutcome arrivalOutcome_;
  WaitFigures lastWriteWait_;
  bool discovered_ = false;
  bool stopped_ = false;

  std::deque<Request> queue_;
  bool running_ = false;
  bool pumping_ = false;
  std::function<void(const RequestOutcome&)> runningFail_;
  std::function<bool()> holdOutside_;
  std::map<std::uint64_t, Then> jobs_;
  std::deque<DeviceEvent> pending_;
  bool dispatching_ = false;
  // A write is with the device thread: status reports wait for its end.
  bool writeInFlight_ = false;
  int busyDepth_ = 0;
  std::vector<HeldStatus> heldStatuses_;
};

}  // namespace vermio
