// The simulated mouse's firmware: its configuration memory and how it answers
// the commands of the configuration interface.
//
// Memory (4156 bytes, also the layout of the memory file):
//   0..59      header block, device addresses 0xBE00..0xBE3B
//   60..4155   button area, device addresses 0xC000..0xCFFF, 8 flash pages of 512
//
// The button area behaves like flash: an erase sets a page to 0xFF and a write
// can only clear bits (new = old AND data), so a page written without its
// erase comes out corrupted, as on the real part. The header block is plain
// memory.
//
// Every command report (id 4, 63 command bytes: code, address low, address
// high, length, data) is answered by one input report with the same code,
// address and length; read replies carry the data, status replies carry the
// report interval, the current DPI stage and the DPI table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vermio {

constexpr std::size_t kSimHeaderSize = 60;
constexpr std::size_t kSimButtonAreaSize = 4096;
constexpr std::size_t kSimMemorySize = kSimHeaderSize + kSimButtonAreaSize;
constexpr std::uint16_t kSimHeaderAddress = 0xBE00;
constexpr std::uint16_t kSimButtonAddress = 0xC000;
constexpr std::size_t kSimPageSize = 512;

constexpr std::size_t kSimReportSize = 64;  // with the report id
constexpr std::uint8_t kSimConfigReportId = 4;

// Offsets in a status reply's 63 data bytes.
constexpr std::size_t kStatusIntervalOffset = 1;
constexpr std::size_t kStatusDpiStageOffset = 2;
constexpr std::size_t kStatusDpiTableOffset = 19;

using SimMemory = std::array<std::uint8_t, kSimMemorySize>;

class SimFirmware {
 public:
  SimFirmware();

  // An erased part: every byte 0xFF.
  void Erase();

  SimMemory& memory() { return memory_; }
  const SimMemory& memory() const { return memory_; }

  // The DPI values the status replies report for the nine DPI indices.
  void SetDpiTable(const std::array<std::uint16_t, 9>& table) { dpiTable_ = table; }

  // Handles one output report (report id first). Returns the reply report
  // (report id first, 64 bytes), or an empty vector for a report that is not
  // a command of the configuration interface.
  std::vector<std::uint8_t> HandleReport(std::span<const std::uint8_t> report);

  // A status reply as the mouse sends it unasked.
  std::vector<std::uint8_t> StatusReport() const;

  // True after kCmdEndWrite until the caller clears it: time to save.
  bool TakeEndOfWrite();

  // The log line of a command: code in decimal, address as four upper-case
  // hex digits, length in decimal ("6 C600 59").
  static std::string CommandLogLine(std::span<const std::uint8_t> report);

 private:
  SimMemory memory_{};
  std::array<std::uint16_t, 9> dpiTable_{400, 800, 1200, 1600, 2000, 2400, 3200, 4000, 5000};
  bool endOfWrite_ = false;

  void Read(std::uint16_t address, std::size_t count, std::span<std::uint8_t> out) const;
  void WritePage(std::uint16_t address, std::span<const std::uint8_t> data);
  void WriteHeader(std::uint16_t address, std::span<const std::uint8_t> data);
  void ErasePage(std::uint16_t address);
};

}  // namespace vermio
