// The link to the mouse's configuration interface: finding and claiming it,
// and the read, compare and write sequences over the mouse's memory.
//
// The link keeps what it knows of the mouse (the image of its memory, the DPI
// table of its first status report) and tells its owner what happened (the
// interface claimed or gone, a status report); it decides nothing about
// profiles, files, the desktop or a window. The bytes of a command and its
// reply are in command_report.h, the acknowledged transport in
// command_transport.h. Everything runs on the thread that owns the HID
// controller, and the sequences wait for the mouse there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "device/command_report.h"
#include "device/command_transport.h"
#include "device/waiter.h"
#include "device/write_outcome.h"
#include "model/mouse_status.h"
#include "model/profile_record.h"
#include "platform/hid/hid_controller.h"

namespace vermio {

// Which mouse the link looks for.
struct MouseIds {
  std::uint32_t vid = 0;
  std::uint32_t pid = 0;
};

// What the link tells its owner.
class DeviceLinkEvents {
 public:
  virtual ~DeviceLinkEvents() = default;
  // The configuration interface was claimed; the mouse is connected.
  virtual void OnClaimed(const HidDeviceInfo& /*info*/) {}
  // The claimed interface went away and was released.
  virtual void OnReleased() {}
  // The first status report of a connection brought the DPI table.
  virtual void OnDpiTable(const DpiTable& /*table*/) {}
  // A status report: the report interval and DPI stage the mouse runs. One
  // that comes while a write is on its way is told once the write has ended,
  // or not at all when it came before the header was written, since that
  // header replaces what it says.
  virtual void OnStatus(std::uint8_t /*interval*/, std::uint8_t /*dpiStage*/) {}
};

// Why a collection is not the mouse's configuration interface, in words for
// a bug report ("its output reports are 65 bytes, not 64"); nothing when it
// is one. The first test it fails is named.
std::optional<std::string> ConfigInterfaceMismatch(const HidDeviceInfo& info, MouseIds ids);

// The firmware version as the user sees it: 0x0105 reads "1.05", 0x1A05 "1A.05".
std::string FirmwareVersionText(std::uint16_t version);

class DeviceLink final : public HidListener, private ReplyHandler {
 public:
  DeviceLink(HidController& controller, Waiter& waiter, MouseIds ids,
             DeviceLinkEvents* events = nullptr);
  ~DeviceLink() override;
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // Until the owner has started, arrivals and reports are ignored.
  void SetStartedOk(bool startedOk) { startedOk_ = startedOk; }

  const HidDeviceHandle& ConfigDevice() const { return transport_.Device(); }
  // The mouse is connected when the claimed configuration interface is ready.
  bool Connected() const { return transport_.Ready(); }
  bool IsOurDevice(const HidDeviceHandle& device) const;
  bool IsConfigInterface(const HidDeviceHandle& device) const;

  // Offers every present device, in list order, until one is claimed.
  void EnumerateDevices();
  // Claims the first configuration interface present; false when none can
  // be checked out. Tells OnClaimed.
  bool ClaimConfigInterface();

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

  // Asks for a status report; the report comes through OnStatus first.
  [[nodiscard]] bool RequestStatus() { return SendCommand(kCmdStatus, 0, 0, nullptr); }
  // Reads the header block and the button area into the image of the
  // mouse's memory; a block whose reads did not all arrive is marked unknown.
  [[nodiscard]] bool ReadDeviceMemory();
  // Writes record's header and button pages between a begin and an end
  // command, each block only when the image does not already hold it (every
  // block when force). The bytes are taken as they are: the caller rebuilds
  // the derived bytes first.
  [[nodiscard]] WriteOutcome WriteProfile(const ProfileRecord& record, bool force);
  // Whether the write of record would send its header.
  bool HeaderNeedsWrite(const ProfileRecord& record, bool force) const;

  // The outcome of a command of stage that failed (button for a page).
  WriteOutcome FailedAt(WriteStage stage, int button = -1) const;
  // What the last failed command was and how it failed, for messages.
  const std::string& LastFailure() const { return transport_.LastFailure(); }

  const DeviceMemory& Memory() const { return memory_; }
  void SetMemory(const DeviceMemory& memory) { memory_ = memory; }
  const DpiTable& ReportedDpiTable() const { return dpiTable_; }
  bool DpiTableValid() const { return dpiTableValid_; }

  const CommandBytes& CommandBuffer() const { return transport_.CommandBuffer(); }
  bool AckPending() const { return transport_.AckPending(); }

  // HidListener: the controller's notifications.
  void OnArrival(const HidDeviceHandle& device) override;
  void OnUnplug(const HidDeviceHandle& device) override;
  void OnInputReport(const HidDeviceHandle& device, std::uint8_t reportId,
                     std::span<const std::uint8_t> data) override;

 private:
  bool Stopped() const { return !startedOk_ || waiter_.Terminating(); }
  // ReplyHandler: the content of the mouse's replies.
  void OnReply(std::span<const std::uint8_t, kCommandSize> reply) override;
  void TakeStatus(const StatusReply& status);
  void TakeReadData(const CommandReply& reply);
  WriteOutcome WriteBlocks(const ProfileRecord& record, bool force);
  WriteOutcome WriteHeaderBlock(const ProfileRecord& record, bool force);
  WriteOutcome WritePages(const ProfileRecord& record, bool force);

  HidController& controller_;
  Waiter& waiter_;
  MouseIds ids_;
  DeviceLinkEvents* events_;
  CommandTransport transport_;

  bool startedOk_ = false;
  DeviceMemory memory_;
  DpiTable dpiTable_{};
  bool dpiTableValid_ = false;
  // A write is on its way to the mouse. A status report that arrives
  // meanwhile is held and told once the write has ended, unless it came
  // while the write still had a header to send: that header replaces what
  // the mouse reported, and telling the report would put the mouse's old
  // report rate and DPI stage over the ones being written.
  bool writing_ = false;
  bool headerPending_ = false;
  std::optional<StatusReply> heldStatus_;
};

}  // namespace vermio
