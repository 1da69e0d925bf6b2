// The command report of the mouse's configuration interface and its replies.
//
// Command report (output report id 4, 64 bytes with the id):
//   byte 0     report id 4
//   byte 1     command code
//   bytes 2-3  device address, little-endian
//   byte 4     length, at most 59
//   bytes 5..  data (length bytes), then zeros
// The mouse answers each command with an input report of the same layout
// whose code is the command's; read replies carry the data, status replies
// the report interval, DPI stage and DPI table:
//   byte 1      report interval in ms
//   byte 2      current DPI stage
//   bytes 19..  nine little-endian DPI values, one per DPI code step
// (offsets counted in the 63 bytes after the report id).
//
// Device memory: header block 0xBE00..0xBE3B (60 bytes) and button area
// 0xC000..0xCFFF (8 pages of 512 bytes, erased before they are written).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/profile_record.h"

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
static_assert(kCmdDataOffset + kMaxCommandData == kCommandSize);
static_assert(kStatusDpiTable + 2 * kDpiStageCount <= kCommandSize);
static_assert(kConfigReportLength == kCommandSize + 1);

constexpr std::uint16_t kHeaderBlockAddress = 0xBE00;
constexpr std::uint16_t kButtonAreaAddress = 0xC000;

using CommandBytes = std::array<std::uint8_t, kCommandSize>;
using CommandReport = std::array<std::uint8_t, kConfigReportLength>;

// The 63 bytes of a command; length is cut to 59, and data (may be null)
// supplies that many bytes.
CommandBytes EncodeCommand(std::uint8_t code, std::uint16_t address, std::size_t length,
                           const std::uint8_t* data);
// The output report that carries a command: the report id, then the command.
CommandReport FrameCommand(const CommandBytes& command);
// How failure messages and the trace name a command: "command 6 C400 59".
std::string CommandName(std::uint8_t code, std::uint16_t address, std::size_t length);

// A reply's fields. count is the length field cut to 59, data that many
// bytes from the data field.
struct CommandReply {
  std::uint8_t code = 0;
  std::uint16_t address = 0;
  std::size_t count = 0;
  std::span<const std::uint8_t> data;
};
// reply is the 63 bytes after the report id.
CommandReply DecodeReply(std::span<const std::uint8_t, kCommandSize> reply);

struct StatusReply {
  std::uint8_t interval = 0;
  std::uint8_t dpiStage = 0;
  std::array<std::uint16_t, kDpiStageCount> dpiTable{};
};
StatusReply DecodeStatus(std::span<const std::uint8_t, kCommandSize> reply);

}  // namespace vermio
