// The link to the mouse's configuration interface: finding and claiming it,
// and the read, compare and write sequences over the mouse's memory.
//
// The bytes of a command and its reply are in command_report.h, the
// acknowledged transport in command_transport.h. What the link keeps on disk
// (profile files, "CurrentProfile") goes through the ProfileStore the program
// hands it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "device/command_report.h"
#include "device/command_transport.h"
#include "device/waiter.h"
#include "device/write_outcome.h"
#include "model/profile_record.h"
#include "model/profile_store.h"
#include "platform/hid/hid_controller.h"
#include "platform/pointer/pointer_settings.h"

namespace vermio {

// What the program around the device link does when the link changes state.
// The command-line tool leaves every call doing nothing; the window keeps its
// tray icon, controls and per-application switching in step.
class DeviceLinkHost {
 public:
  virtual ~DeviceLinkHost() = default;
  // Disables (during a write) and re-enables the user's access.
  virtual void SetUiEnabled(bool /*enable*/) {}
  // The watcher of linked applications, switched off while the link writes
  // and while no mouse is connected.
  virtual bool ShellHookActive() const { return false; }
  virtual void SetShellHookActive(bool /*active*/) {}
  // The mouse was claimed and synchronised (tray icon, firmware version,
  // configuration window), or went away.
  virtual void Connected(const HidDeviceInfo& /*info*/) {}
  virtual void Disconnected() {}
  // The first status report since the connection filled the DPI table.
  virtual void DpiTableFilled() {}
  // A status report changed the active profile while it is the edited one.
  virtual void StatusRefreshed() {}
};

// Which mouse the link looks for.
struct MouseIds {
  std::uint32_t vid = 0;
  std::uint32_t pid = 0;
};

// Why a collection is not the mouse's configuration interface, in words for
// a bug report ("its output reports are 65 bytes, not 64"); nothing when it
// is one. The first test it fails is named.
std::optional<std::string> ConfigInterfaceMismatch(const HidDeviceInfo& info, MouseIds ids);

// The firmware version as the user sees it: 0x0105 reads "1.05", 0x1A05 "1A.05".
std::string FirmwareVersionText(std::uint16_t version);

class DeviceLink final : public HidListener, private ReplyHandler {
 public:
  DeviceLink(HidController& controller, ModelState& state, Waiter& waiter, PointerSettings& pointer,
             DeviceLinkHost& host, ProfileStore& store, MouseIds ids);
  ~DeviceLink() override;
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Until the program has started, arrivals and reports are ignored.
  void SetStartedOk(bool startedOk) { startedOk_ = startedOk; }

  const HidDeviceHandle& ConfigDevice() const { return transport_.Device(); }
  // The mouse is connected when the claimed configuration interface is ready.
  bool Connected() const { return transport_.Ready(); }

  static bool IsDevicePresent(const HidDeviceHandle& device) {
    return vermio::IsDevicePresent(device);
  }
  static bool IsDeviceReady(const HidDeviceHandle& device) { return vermio::IsDeviceReady(device); }
  bool IsOurDevice(const HidDeviceHandle& device) const;
  bool IsConfigInterface(const HidDeviceHandle& device) const;

  // Offers every present device to OfferDevice, in list order, until it
  // asks to stop.
  void EnumerateDevices();
  bool OfferDevice(const HidDeviceHandle& device);
  void OnDeviceArrived(const HidDeviceHandle& device);
  void OnDeviceUnplugged(const HidDeviceHandle& device);
  void OnDeviceReport(const HidDeviceHandle& device, std::uint8_t reportId,
                      std::span<const std::uint8_t> data);

  // Sends one command and waits for its acknowledgement.
  [[nodiscard]] bool SendCommand(std::uint8_t code, std::uint16_t address, std::uint32_t length,
                                 const std::uint8_t* data) {
    return transport_.Send(code, address, length, data);
  }
  [[nodiscard]] bool ReadDeviceBlock(std::uint16_t address, std::uint16_t count) {
    return transport_.ReadBlock(address, count);
  }
  [[nodiscard]] bool WriteDeviceBlock(std::uint16_t address, std::uint16_t count,
                                      const std::uint8_t* data, bool header) {
    return transport_.WriteBlock(address, count, data, header);
  }

  // Loads the active profile from the store, then reads the status, the
  // header block and the button area.
  [[nodiscard]] bool ReadDeviceConfig();
  // Reads the header block and the button area into the images of the
  // mouse's memory; a block whose reads did not all arrive is marked unknown.
  [[nodiscard]] bool ReadDeviceMemory();
  [[nodiscard]] bool DeviceMatchesProfile();
  // Writes the edited profile; makeActive first makes it the active one,
  // force sends every block whatever the images say. The outcome says whether
  // every command went through and the profile files were saved, and if not,
  // where the write stopped.
  [[nodiscard]] WriteOutcome ApplyToMouse(bool makeActive, bool force);
  // How the last arrival's read and write ended (a success when the mouse
  // already held the active profile).
  const WriteOutcome& ArrivalOutcome() const { return arrivalOutcome_; }
  // When the mouse of the current or last connection was claimed.
  Waiter::Clock::time_point ArrivedAt() const { return arrivedAt_; }
  // index, or the edited profile for a negative index, becomes the active
  // profile and is stored as such.
  void SetActiveProfile(int index);

  // Claims the first configuration interface present without reading or
  // writing the mouse; the first steps of an arrival.
  bool ClaimConfigInterface();

  // What the last failed command was and how it failed, for messages.
  const std::string& LastFailure() const { return transport_.LastFailure(); }

  const CommandBytes& CommandBuffer() const { return transport_.CommandBuffer(); }
  bool AckPending() const { return transport_.AckPending(); }

  // HidListener: the controller's notifications.
  void OnArrival(const HidDeviceHandle& device) override { OnDeviceArrived(device); }
  void OnUnplug(const HidDeviceHandle& device) override { OnDeviceUnplugged(device); }
  void OnInputReport(const HidDeviceHandle& device, std::uint8_t reportId,
                     std::span<const std::uint8_t> data) override {
    OnDeviceReport(device, reportId, data);
  }

 private:
  bool Stopped() const { return !startedOk_ || waiter_.Terminating(); }
  // ReplyHandler: the content of the mouse's replies.
  void OnReply(std::span<const std::uint8_t, kCommandSize> reply) override;
  void TakeDpiTable(const StatusReply& status);
  void TakeStatus(const StatusReply& status);
  void TakeReadData(const CommandReply& reply);
  // Hands the profile's desktop pointer settings to the desktop: on arrival
  // for the active profile, and for the edited profile before every write.
  void ApplyDesktopPointerSettings(int profile);
  WriteOutcome SynchroniseOnArrival();
  // The write sequence from its begin to its end command.
  WriteOutcome WriteBlocks(const ProfileRecord& p, bool force);
  bool HeaderNeedsWrite(const ProfileRecord& p, bool force) const;
  WriteOutcome WriteHeaderBlock(const ProfileRecord& p, bool force);
  WriteOutcome WritePages(const ProfileRecord& p, bool force);
  // The outcome of a command that failed at stage (button for a page).
  WriteOutcome FailedAt(WriteStage stage, int button = -1) const;

  HidController& controller_;
  ModelState& state_;
  Waiter& waiter_;
  PointerSettings& pointer_;
  DeviceLinkHost& host_;
  ProfileStore& store_;
  MouseIds ids_;
  CommandTransport transport_;

  bool startedOk_ = false;
  // A write is on its way to the mouse. A status report that arrives
  // meanwhile is held and taken once the write has ended, unless it came
  // while the write still had a header to send: that header replaces what
  // the mouse reported, and taking the report would put the mouse's old
  // report rate and DPI stage over the user's.
  bool writing_ = false;
  bool headerPending_ = false;
  std::optional<StatusReply> heldStatus_;
  WriteOutcome arrivalOutcome_;
  Waiter::Clock::time_point arrivedAt_{};
};

}  // namespace vermio
