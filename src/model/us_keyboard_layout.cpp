#include <array>
#include <cstdint>
#include <memory>

#include "model/keys.h"
#include "model/keyboard_layout.h"

namespace vermio {

namespace {

// Virtual keys that the scan-code table does not list, or lists only on
// their keypad side, with the scan code the US layout gives them.
// clang-format off
constexpr std::uint8_t kSharedScanCodes[][2] = {
    {0x0C, 0x4C},  // Clear
    {0x21, 0x49},  // PageUp
    {0x22, 0x51},  // PageDown
    {0x23, 0x4F},  // End
    {0x24, 0x47},  // Home
    {0x25, 0x4B},  // Left
    {0x26, 0x48},  // Up
    {0x27, 0x4D},  // Right
    {0x28, 0x50},  // Down
    {0x2C, 0x37},  // PrintScreen
    {0x2D, 0x52},  // Insert
    {0x2E, 0x53},  // Delete
    {0x6F, 0x35},  // keypad divide
    {0x90, 0x45},  // NumLock
    {0x10, 0x2A},  // Shift: the left key
    {0x11, 0x1D},  // Ctrl: the left key
    {0x12, 0x38},  // Alt: the left key
};
// clang-format on

class UsKeyboardLayout final : public KeyboardLayout {
 public:
  UsKeyboardLayout() {
    for (std::size_t scanCode = ScanCodeTable.size(); scanCode-- > 1;) {
      // Walking down lets the lowest scan code of a virtual key win.
      const std::uint8_t virtualKey = ScanCodeTable[scanCode];
      if (virtualKey != 0) {
        scanCodes_[virtualKey] = static_cast<std::uint8_t>(scanCode);
      }
    }
    for (const auto& [virtualKey, scanCode] : kSharedScanCodes) {
      scanCodes_[virtualKey] = scanCode;
    }
  }

  std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) const override {
    return virtualKey < scanCodes_.size() ? scanCodes_[virtualKey] : 0;
  }

 private:
  std::array<std::uint8_t, 256> scanCodes_{};
};

}  // namespace

std::unique_ptr<KeyboardLayout> MakeUsKeyboardLayout() {
  return std::make_unique<UsKeyboardLayout>();
}

}  // namespace vermio
