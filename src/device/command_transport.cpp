#include "device/command_transport.h"

#include <algorithm>

#include "base/log.h"

namespace vermio {

bool IsDevicePresent(const HidDeviceHandle& device) {
  return device && device->IsPluggedIn();
}

bool IsDeviceReady(const HidDeviceHandle& device) {
  return IsDevicePresent(device) && device->IsCheckedOut();
}

bool CommandTransport::Send(std::uint8_t code, std::uint16_t address, std::uint32_t length,
                            const std::uint8_t* data) {
  if (!Ready()) {
    lastFailure_ = CommandName(code, address, length) + ": no mouse is connected";
    lastFailureKind_ = CommandFailure::NotConnected;
    return false;
  }
  if (waiter_.Finishing() && Waiter::Clock::now() >= waiter_.FinishDeadline()) {
    return Fail(CommandFailure::Stopped,
                CommandName(code, address, length) + ": not sent, the program is ending");
  }
  commandBuffer_ = EncodeCommand(code, address, length, data);
  // The command counts as pending from here: a reply to it, however late,
  // is what clears the flag. A program that is ending waits no longer than
  // it gave the mouse.
  ackTimerEnabled_ = true;
  ackDeadline_ = std::min(Waiter::Clock::now() + waiter_.AckTimeout(), waiter_.FinishDeadline());
  ackPending_ = true;
  if (!WriteReport(code, address, length)) {
    return false;
  }
  WaitForAcknowledgement();
  if (ackPending_) {
    if (!Ready()) {
      return Fail(CommandFailure::WentAway,
                  CommandName(code, address, length) + ": the mouse went away");
    }
    if (waiter_.Finishing() && Waiter::Clock::now() >= waiter_.FinishDeadline()) {
      return Fail(CommandFailure::Stopped, CommandName(code, address, length) +
                                               ": not acknowledged before the program ended");
    }
    return Fail(CommandFailure::NoAnswer,
                CommandName(code, address, length) + ": no acknowledgement");
  }
  return true;
}

bool CommandTransport::WriteReport(std::uint8_t code, std::uint16_t address, std::uint32_t length) {
  const CommandReport report = FrameCommand(commandBuffer_);
  // The report goes out as long as the interface declares its output
  // reports; a shorter write than that is a failure.
  const std::size_t declared = device_->Info().outputReportLength;
  const auto out = std::span<const std::uint8_t>(report).first(std::min(declared, report.size()));
  if (LogEnabled(LogLevel::Trace)) {
    LogTrace(Format("command out: %s", HexBytes(out).c_str()));
  }
  const std::optional<std::size_t> written = controller_.WriteOutputReport(device_, out);
  if (!written) {
    // A write that failed because the mouse was pulled out leaves the device
    // unplugged: that is an unplug, not a refusal.
    if (!Ready()) {
      return Fail(CommandFailure::WentAway,
                  CommandName(code, address, length) + ": the mouse went away");
    }
    return Fail(CommandFailure::NotWritten,
                CommandName(code, address, length) + ": the report could not be written");
  }
  if (*written != declared) {
    return Fail(CommandFailure::NotWritten,
                CommandName(code, address, length) +
                    Format(": only %zu of %zu bytes were written", *written, declared));
  }
  return true;
}

void CommandTransport::WaitForAcknowledgement() {
  waiter_.WaitUntil(
      [this] {
        if (Waiter::Clock::now() >= ackDeadline_) {
          ackTimerEnabled_ = false;
        }
        return waiter_.Terminating() || !Ready() || !ackPending_ || !ackTimerEnabled_;
      },
      ackDeadline_);
  if (Waiter::Clock::now() >= ackDeadline_) {
    ackTimerEnabled_ = false;
  }
}

bool CommandTransport::Fail(CommandFailure kind, std::string failure) {
  lastFailureKind_ = kind;
  lastFailure_ = std::move(failure);
  LogDebug(lastFailure_);
  return false;
}

bool CommandTransport::ReadBlock(std::uint16_t address, std::uint16_t count) {
  while (count > 0) {
    const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(count, kMaxCommandData));
    if (!Send(kCmdRead, address, chunk, nullptr)) {
      return false;
    }
    address = static_cast<std::uint16_t>(address + chunk);
    count = static_cast<std::uint16_t>(count - chunk);
  }
  return true;
}

bool CommandTransport::WriteBlock(std::uint16_t address, std::uint16_t count,
                                  const std::uint8_t* data, bool header) {
  const std::uint8_t code = header ? kCmdWriteHeader : kCmdWritePage;
  while (count > 0) {
    const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(count, kMaxCommandData));
    if (!Send(code, address, chunk, data)) {
      return false;
    }
    address = static_cast<std::uint16_t>(address + chunk);
    count = static_cast<std::uint16_t>(count - chunk);
    data += chunk;
  }
  return true;
}

// A reply shorter than the 63 bytes is taken as if padded with zeros: a
// device may end an interrupt transfer early, and hidraw hands on what
// arrived. One without even its command code, or a longer one, is no reply.
void CommandTransport::TakeReport(std::uint8_t reportId, std::span<const std::uint8_t> data) {
  if (reportId != kConfigReportId || data.empty() || data.size() > kCommandSize) {
    DropReport(reportId, data.size());
    return;
  }
  if (LogEnabled(LogLevel::Trace)) {
    LogTrace(Format("report in: %s", HexBytes(data).c_str()));
  }
  inputReport_.fill(0);
  std::copy(data.begin(), data.end(), inputReport_.begin());
  const std::uint8_t code = inputReport_[kCmdCodeOffset];
  handler_.OnReply(inputReport_);
  // The acknowledgement goes by the command code alone, after the content is
  // stored, so that a waiting read returns with its data in place.
  if (code == commandBuffer_[kCmdCodeOffset]) {
    ackPending_ = false;
  }
}

void CommandTransport::DropReport(std::uint8_t reportId, std::size_t size) {
  if (LogEnabled(LogLevel::Trace)) {
    LogTrace(Format("dropped report id %u, %zu bytes", reportId, size));
  }
}

}  // namespace vermio
