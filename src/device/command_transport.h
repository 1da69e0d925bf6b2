// The acknowledged command transport to the mouse's configuration interface.
//
// One command is in flight at a time: Send writes its report and waits until
// a reply with the same command code arrives, the acknowledgement time runs
// out, the mouse goes away or the program quits. While it waits, everything
// else keeps being handled (see Waiter), including further reports.
//
// Every reply of the configuration interface passes through TakeReport: its
// content goes to the ReplyHandler first, and only then does it acknowledge
// the pending command, so that a read returns with its data in place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "device/command_report.h"
#include "device/waiter.h"
#include "device/write_outcome.h"
#include "platform/hid/hid_controller.h"

namespace vermio {

// Present: the handle names a device that is still plugged in. Ready: present
// and checked out to us.
bool IsDevicePresent(const HidDeviceHandle& device);
bool IsDeviceReady(const HidDeviceHandle& device);

class ReplyHandler {
 public:
  virtual ~ReplyHandler() = default;
  // reply is the 63 bytes after the report id (see DecodeReply).
  virtual void OnReply(std::span<const std::uint8_t, kCommandSize> reply) = 0;
};

class CommandTransport {
 public:
  CommandTransport(HidController& controller, Waiter& waiter, ReplyHandler& handler)
      : controller_(controller), waiter_(waiter), handler_(handler) {}

  // The claimed configuration interface the commands go to; empty when none.
  const HidDeviceHandle& Device() const { return device_; }
  void SetDevice(HidDeviceHandle device) { device_ = std::move(device); }
  bool Ready() const { return IsDeviceReady(device_); }

  // Sends one command and waits for its acknowledgement; LastFailure says
  // why when it returns false.
  [[nodiscard]] bool Send(std::uint8_t code, std::uint16_t address, std::uint32_t length,
                          const std::uint8_t* data);
  // Reads count bytes from address, 59 at a time; the replies land through
  // the handler.
  [[nodiscard]] bool ReadBlock(std::uint16_t address, std::uint16_t count);
  // Writes count bytes to address, 59 at a time, with the header or the page
  // write command.
  [[nodiscard]] bool WriteBlock(std::uint16_t address, std::uint16_t count,
                                const std::uint8_t* data, bool header);

  // An input report of the device we talk to.
  void TakeReport(std::uint8_t reportId, std::span<const std::uint8_t> data);
  // Logs an input report that nobody takes.
  static void DropReport(std::uint8_t reportId, std::size_t size);

  const std::string& LastFailure() const { return lastFailure_; }
  CommandFailure LastFailureKind() const { return lastFailureKind_; }
  void SetLastFailure(CommandFailure kind, std::string failure) {
    lastFailureKind_ = kind;
    lastFailure_ = std::move(failure);
  }
  const CommandBytes& CommandBuffer() const { return commandBuffer_; }
  bool AckPending() const { return ackPending_; }

 private:
  [[nodiscard]] bool WriteReport(std::uint8_t code, std::uint16_t address, std::uint32_t length);
  void WaitForAcknowledgement();
  bool Fail(CommandFailure kind, std::string failure);

  HidController& controller_;
  Waiter& waiter_;
  ReplyHandler& handler_;
  HidDeviceHandle device_;
  CommandBytes commandBuffer_{};
  CommandBytes inputReport_{};
  bool ackPending_ = false;
  bool ackTimerEnabled_ = false;
  Waiter::Clock::time_point ackDeadline_{};
  std::string lastFailure_;
  CommandFailure lastFailureKind_ = CommandFailure::None;
};

}  // namespace vermio
