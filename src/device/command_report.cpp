/*
 * Packs commands into fixed-size reports and unpacks replies, keeping no state. EncodeCommand
 * fills the 63 command bytes and FrameCommand puts the report id in front; the decoders expect
 * replies with that id already removed.
 */
#include "device/command_report.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/log.h"

namespace vermio {

CommandBytes EncodeCommand(std::uint8_t code, std::uint16_t address, std::size_t length,
                           const std::uint8_t* data) {
  CommandBytes command{};
  // Cut before it is stored or used for the copy, so the data cannot run past the array: 100
  // becomes 59.
  length = std::min(length, kMaxCommandData);
  command[kCmdCodeOffset] = code;
  WriteU16(command, kCmdAddressOffset, address);
  command[kCmdLengthOffset] = static_cast<std::uint8_t>(length);
  if (data != nullptr) {
    std::copy(data, data + length, command.begin() + kCmdDataOffset);
  }
  return command;
}

CommandReport FrameCommand(const CommandBytes& command) {
  CommandReport report{};
  report[0] = kConfigReportId;
  std::copy(command.begin(), command.end(), report.begin() + 1);
  return report;
}

std::string CommandName(std::uint8_t code, std::uint16_t address, std::size_t length) {
  return Format("command %u %04X %u", code, address,
                static_cast<unsigned>(std::min(length, kMaxCommandData)));
}

CommandReply DecodeReply(std::span<const std::uint8_t, kCommandSize> reply) {
  CommandReply fields;
  fields.code = reply[kCmdCodeOffset];
  fields.address = ReadU16(reply, kCmdAddressOffset);
  fields.count = std::min<std::size_t>(reply[kCmdLengthOffset], kMaxCommandData);
  // A view into the reply, not a copy, so it is valid only as long as the caller's buffer.
  fields.data = std::span<const std::uint8_t>(reply).subspan(kCmdDataOffset, fields.count);
  return fields;
}

StatusReply DecodeStatus(std::span<const std::uint8_t, kCommandSize> reply) {
  StatusReply status;
  status.interval = reply[kStatusInterval];
  status.dpiStage = reply[kStatusDpiStage];
  for (std::size_t k = 0; k < status.dpiTable.size(); ++k) {
    // Each value takes two bytes, so entry 3 starts at 19 + 6 = 25.
    status.dpiTable[k] = ReadU16(reply, kStatusDpiTable + 2 * k);
  }
  return status;
}

}  // namespace vermio
