// The link to the mouse's configuration interface: finding and claiming it,
// the acknowledged command transport, the reports it sends back, and the
// read, compare and write sequences over its memory.
//
// Command report (output report id 4, 64 bytes with the id):
//   byte 0     report id 4
//   byte 1     command code
//   bytes 2-3  device address, little-endian
//   byte 4     length, at most 59
//   bytes 5..  data (length bytes), then zeros
// The mouse answers each command with an input report of the same layout
// whose code is the command's; read replies carry the data, status replies
// the report interval, DPI stage and DPI table.
//
// Device memory: header block 0xBE00..0xBE3B (60 bytes) and button area
// 0xC000..0xCFFF (8 pages of 512 bytes, erased before they are written).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "device/waiter.h"
#include "model/profile_record.h"
#include "platform/hid/hid_controller.h"
#include "platform/pointer/pointer_settings.h"

namespace vermio {

constexpr std::uint8_t kCmdStatus = 1;
constexpr std::uint8_t kCmdBeginWrite = 2;
constexpr std::uint8_t kCmdRead = 3;
constexpr std::uint8_t kCmdWritePage = 4;
constexpr std::uint8_t kCmdWriteHeader = 5;
constexpr std::uint8_t kCmdErasePage = 6;
constexpr std::uint8_t kCmdEndWrite = 7;

constexpr std::uint8_t kConfigReportId = 4;
constexpr std::uint16_t kConfigUsagePage = 0xFF32;
constexpr std::uint16_t kConfigUsage = 0xFF32;
constexpr std::size_t kConfigReportLength = 64;  // with the report id
constexpr std::size_t kCommandSize = 63;
constexpr std::size_t kMaxCommandData = 59;

// Command and reply fields (offsets in the 63 bytes after the report id).
constexpr std::size_t kCmdCodeOffset = 0;
constexpr std::size_t kCmdAddressOffset = 1;
constexpr std::size_t kCmdLengthOffset = 3;
constexpr std::size_t kCmdDataOffset = 4;
constexpr std::size_t kStatusInterval = 1;
constexpr std::size_t kStatusDpiStage = 2;
constexpr std::size_t kStatusDpiTable = 19;

constexpr std::uint16_t kHeaderBlockAddress = 0xBE00;
constexpr std::uint16_t kButtonAreaAddress = 0xC000;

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

struct DeviceLinkConfig {
  std::uint32_t vid = 0;
  std::uint32_t pid = 0;
  std::filesystem::path configFolder;  // profile files
  std::filesystem::path settingsFile;  // config.ini, for "CurrentProfile"
};

// The firmware version as the user sees it: 0x0105 reads "1.05", 0x1A05 "1A.05".
std::string FirmwareVersionText(std::uint16_t version);

class DeviceLink final : public HidListener {
 public:
  DeviceLink(HidController& controller, ModelState& state, Waiter& waiter, PointerSettings& pointer,
             DeviceLinkHost& host, DeviceLinkConfig config);
  ~DeviceLink() override;
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Until the program has started, arrivals and reports are ignored.
  void SetStartedOk(bool startedOk) { startedOk_ = startedOk; }

  const HidDeviceHandle& ConfigDevice() const { return configDevice_; }
  // The mouse is connected when the claimed configuration interface is ready.
  bool Connected() const { return IsDeviceReady(configDevice_); }

  static bool IsDevicePresent(const HidDeviceHandle& device);
  static bool IsDeviceReady(const HidDeviceHandle& device);
  bool IsOurDevice(const HidDeviceHandle& device) const;
  bool IsConfigInterface(const HidDeviceHandle& device) const;
  static bool HasReportId(const HidDeviceHandle& device, std::uint8_t reportId);

  // Offers every present device to OfferDevice, in list order, until it
  // asks to stop.
  void EnumerateDevices();
  bool OfferDevice(const HidDeviceHandle& device);
  void OnDeviceArrived(const HidDeviceHandle& device);
  void OnDeviceUnplugged(const HidDeviceHandle& device);
  void OnDeviceReport(const HidDeviceHandle& device, std::uint8_t reportId,
                      std::span<const std::uint8_t> data);
  void HandleDeviceReport();

  // Sends one command and waits for its acknowledgement.
  [[nodiscard]] bool SendCommand(std::uint8_t code, std::uint16_t address, std::uint32_t length,
                                 const std::uint8_t* data);
  [[nodiscard]] bool ReadDeviceBlock(std::uint16_t address, std::uint16_t count);
  [[nodiscard]] bool WriteDeviceBlock(std::uint16_t address, std::uint16_t count,
                                      const std::uint8_t* data, bool header);

  [[nodiscard]] bool ReadDeviceConfig();
  [[nodiscard]] bool DeviceMatchesProfile();
  // True when every command of the write went through.
  bool ApplyToMouse(bool makeActive, bool force);
  void SetActiveProfile(int index);

  // Claims the first configuration interface present without reading or
  // writing the mouse; the first steps of an arrival.
  bool ClaimConfigInterface();

  // What the last failed command was and how it failed, for messages.
  const std::string& LastFailure() const { return lastFailure_; }

  const std::array<std::uint8_t, kCommandSize>& CommandBuffer() const { return commandBuffer_; }
  bool AckPending() const { return ackPending_; }

  // HidListener: the controller's notifications.
  void OnArrival(const HidDeviceHandle& device) override { OnDeviceArrived(device); }
  void OnUnplug(const HidDeviceHandle& device) override { OnDeviceUnplugged(device); }
  void OnInputReport(const HidDeviceHandle& device, std::uint8_t reportId,
                     std::span<const std::uint8_t> data) override {
    OnDeviceReport(device, reportId, data);
  }

 private:
  bool Stopped() const { return !startedOk_ || waiter_.Terminating(); }
  // Hands the profile's desktop pointer settings to the desktop: on arrival
  // for the active profile, and for the edited profile before every write.
  void ApplyDesktopPointerSettings(int profile);
  bool WriteHeaderBlock(const ProfileRecord& p, bool force);
  bool WritePages(const ProfileRecord& p, bool force);

  HidController& controller_;
  ModelState& state_;
  Waiter& waiter_;
  PointerSettings& pointer_;
  DeviceLinkHost& host_;
  DeviceLinkConfig config_;

  bool startedOk_ = false;
  HidDeviceHandle configDevice_;
  std::array<std::uint8_t, kCommandSize> commandBuffer_{};
  std::array<std::uint8_t, kCommandSize> inputReport_{};
  bool ackPending_ = false;
  std::string lastFailure_;
  bool ackTimerEnabled_ = false;
  Waiter::Clock::time_point ackDeadline_{};
};

}  // namespace vermio
