/*
 * Decodes a configuration command, applies it to one flat memory array and builds the 64-byte
 * reply. HandleReport is the entry: it bounds the length, echoes the command's header into the
 * reply and passes address and data to the read, write or erase helpers, which ignore addresses
 * outside their region. An end of write only raises a flag, which the owner collects with
 * TakeEndOfWrite, so storing the memory is left to the caller.
 */
#include "sim/sim_firmware.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vermio {

namespace {

constexpr std::uint8_t kCmdStatus = 1;
constexpr std::uint8_t kCmdBeginWrite = 2;
constexpr std::uint8_t kCmdRead = 3;
constexpr std::uint8_t kCmdWritePage = 4;
constexpr std::uint8_t kCmdWriteHeader = 5;
constexpr std::uint8_t kCmdErasePage = 6;
constexpr std::uint8_t kCmdEndWrite = 7;
// What a 64-byte report has left after its id, code, two address bytes and length: 64 - 5 = 59.
constexpr std::size_t kMaxData = 59;

// Offset of a device address in the memory, or kSimMemorySize when the
// address is in neither region.
std::size_t MemoryOffset(std::uint32_t address) {
  if (address >= kSimHeaderAddress && address < kSimHeaderAddress + kSimHeaderSize) {
    return address - kSimHeaderAddress;
  }
  if (address >= kSimButtonAddress && address < kSimButtonAddress + kSimButtonAreaSize) {
    return kSimHeaderSize + (address - kSimButtonAddress);
  }
  return kSimMemorySize;
}

}  // namespace

SimFirmware::SimFirmware() {
  Erase();
}

void SimFirmware::Erase() {
  memory_.fill(0xFF);
}

std::vector<std::uint8_t> SimFirmware::HandleReport(std::span<const std::uint8_t> report) {
  if (report.size() < 5 || report[0] != kSimConfigReportId) {
    return {};
  }
  const std::span<const std::uint8_t> cmd = report.subspan(1);
  const std::uint8_t code = cmd[0];
  const auto address = static_cast<std::uint16_t>(cmd[1] | (cmd[2] << 8));
  const std::size_t length = std::min<std::size_t>(cmd[3], kMaxData);
  // The claimed length may exceed what the report holds. A 10-byte report claiming 20 leaves cmd
  // with 9 bytes, so data gets 5.
  const std::span<const std::uint8_t> data =
      cmd.subspan(4, std::min(length, cmd.size() > 4 ? cmd.size() - 4 : 0));

  std::vector<std::uint8_t> reply(kSimReportSize, 0);
  reply[0] = kSimConfigReportId;
  reply[1] = code;
  reply[2] = cmd[1];
  reply[3] = cmd[2];
  // Echoes the length as sent, not the bounded one: a read of 200 is answered with 200 here but at
  // most 59 data bytes.
  reply[4] = cmd[3];
  switch (code) {
    case kCmdStatus:
      return StatusReport();
    case kCmdRead:
      Read(address, length, std::span(reply).subspan(5));
      break;
    case kCmdWritePage:
      WritePage(address, data);
      break;
    case kCmdWriteHeader:
      WriteHeader(address, data);
      break;
    case kCmdErasePage:
      ErasePage(address);
      break;
    case kCmdEndWrite:
      endOfWrite_ = true;
      break;
    case kCmdBeginWrite:
    default:
      break;
  }
  return reply;
}

std::vector<std::uint8_t> SimFirmware::StatusReport() const {
  std::vector<std::uint8_t> reply(kSimReportSize, 0);
  reply[0] = kSimConfigReportId;
  reply[1] = kCmdStatus;
  reply[1 + kStatusIntervalOffset] = memory_[0];
  reply[1 + kStatusDpiStageOffset] = memory_[1];
  for (std::size_t k = 0; k < dpiTable_.size(); ++k) {
    // Low byte first: 400 is 0x0190, so entry 0 puts 0x90 at reply[20] and 0x01 at reply[21].
    reply[1 + kStatusDpiTableOffset + 2 * k] = static_cast<std::uint8_t>(dpiTable_[k] & 0xFF);
    reply[1 + kStatusDpiTableOffset + 2 * k + 1] = static_cast<std::uint8_t>(dpiTable_[k] >> 8);
  }
  return reply;
}

bool SimFirmware::TakeEndOfWrite() {
  return std::exchange(endOfWrite_, false);
}

void SimFirmware::Read(std::uint16_t address, std::size_t count,
                       std::span<std::uint8_t> out) const {
  for (std::size_t i = 0; i < count && i < out.size(); ++i) {
    // The sum is 32 bits wide, so a run past 0xFFFF does not wrap to low addresses. Four bytes
    // from 0xBE3A take offsets 58 and 59, then read as two zeros.
    const std::size_t offset = MemoryOffset(address + static_cast<std::uint32_t>(i));
    out[i] = offset < kSimMemorySize ? memory_[offset] : 0;
  }
}

void SimFirmware::WritePage(std::uint16_t address, std::span<const std::uint8_t> data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint32_t a = address + static_cast<std::uint32_t>(i);
    if (a >= kSimButtonAddress && a < kSimButtonAddress + kSimButtonAreaSize) {
      // A byte holding 0xF0 written with 0x3C becomes 0x30; after an erase it would become 0x3C.
      memory_[MemoryOffset(a)] &= data[i];
    }
  }
}

void SimFirmware::WriteHeader(std::uint16_t address, std::span<const std::uint8_t> data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint32_t a = address + static_cast<std::uint32_t>(i);
    if (a >= kSimHeaderAddress && a < kSimHeaderAddress + kSimHeaderSize) {
      memory_[MemoryOffset(a)] = data[i];
    }
  }
}

void SimFirmware::ErasePage(std::uint16_t address) {
  if (address < kSimButtonAddress || address >= kSimButtonAddress + kSimButtonAreaSize) {
    return;
  }
  // Any address inside a page selects the whole page: 0xC250 is 592 bytes in, 592 / 512 = 1, so
  // the fill starts at 60 + 512 = 572.
  const std::size_t page = (address - kSimButtonAddress) / kSimPageSize;
  std::fill_n(memory_.begin() + static_cast<std::ptrdiff_t>(kSimHeaderSize + page * kSimPageSize),
              kSimPageSize, 0xFF);
}

std::string SimFirmware::CommandLogLine(std::span<const std::uint8_t> report) {
  if (report.size() < 5) {
    return {};
  }
  char line[32];
  std::snprintf(line, sizeof line, "%u %04X %u", report[1], report[2] | (report[3] << 8),
                report[4]);
  return line;
}

}  // namespace vermio
