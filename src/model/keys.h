// Key names and the HID codes of keyboard keys.
//
// A recorded key is kept as an action word built from its HID code; the name
// of a key is what the event list, the key edits and button labels show. The
// code of a key names the physical key; the name follows the virtual key that
// the layout reported (keypad 4 with NumLock off is "NPAD 4", code 0x5C).
//
// Key codes: bits 0..11 hold the usage ID; bit 15 set means a usage on the
// Consumer page (0x0C), clear the Keyboard/Keypad page (0x07); 0 marks a key
// that is never recorded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/keyboard_layout.h"

namespace vermio {

constexpr std::uint16_t kKeyCodeConsumer = 0x8000;
constexpr std::uint16_t kKeyCodeUsageMask = 0x0FFF;
// The keypad's Enter shares its virtual key with the main Enter; only the
// extended bit tells them apart, so it has no row of its own.
constexpr std::uint16_t kKeyCodeKeypadEnter = 0x58;
constexpr std::string_view kKeypadEnterName = "NPAD Enter";

struct KeyNameRow {
  std::string_view name;  // empty for rows that are never shown
  std::uint16_t code;
};

// One row per Windows virtual-key code 0..255.
const std::array<KeyNameRow, 256>& KeyNameTable();

// Set-1 scan code (without the extended prefix) to virtual-key code for the
// US layout; 0 where no key is.
// clang-format off
inline constexpr std::array<std::uint8_t, 128> ScanCodeTable = {
    0x00, 0x1B, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0xBD, 0xBB, 0x08, 0x09,
    0x51, 0x57, 0x45, 0x52, 0x54, 0x59, 0x55, 0x49, 0x4F, 0x50, 0xDB, 0xDD, 0x0D, 0x11, 0x41, 0x53,
    0x44, 0x46, 0x47, 0x48, 0x4A, 0x4B, 0x4C, 0xBA, 0xDE, 0xC0, 0xA0, 0xDC, 0x5A, 0x58, 0x43, 0x56,
    0x42, 0x4E, 0x4D, 0xBC, 0xBE, 0xBF, 0xA1, 0x6A, 0x12, 0x20, 0x14, 0x70, 0x71, 0x72, 0x73, 0x74,
    0x75, 0x76, 0x77, 0x78, 0x79, 0x13, 0x91, 0x67, 0x68, 0x69, 0x6D, 0x64, 0x65, 0x66, 0x6B, 0x61,
    0x62, 0x63, 0x60, 0x6E, 0x00, 0x00, 0xE2, 0x7A, 0x7B, 0x00, 0x00, 0x5B, 0x5C, 0x5D, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
// clang-format on

struct KeyIdentity {
  std::string name;
  std::uint16_t code = 0;  // 0: the key is not recorded
};

// Names and codes the key of a keyboard event: virtualKey as the system
// reported it, extended = the event's extended-key bit.
KeyIdentity IdentifyKey(std::uint32_t virtualKey, bool extended, const KeyboardLayout& layout);

// The name of the key with this code, or nothing when no key has it (code 0
// included).
std::optional<std::string> KeyNameOfCode(std::uint16_t code);

// The code of the key with this name, ignoring letter case ("f5", "NPAD 4");
// nothing when no key has it. A name two keys share gives the first of them.
std::optional<std::uint16_t> KeyCodeOfName(std::string_view name);

// Action words of a key code: the usage, plus 0x1000 for a consumer usage,
// plus 0x4000 for the release.
std::uint16_t KeyPressWord(std::uint16_t code);
std::uint16_t KeyReleaseWord(std::uint16_t code);

// The key code that a keyboard or consumer action word carries: bits 0..11,
// with the consumer bit when the word is a consumer word.
std::uint16_t KeyCodeOfWord(std::uint16_t word);

}  // namespace vermio
