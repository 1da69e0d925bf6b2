#include "model/keys.h"

#include <utility>

#include "base/text.h"
#include "model/function_row.h"

namespace vermio {

namespace {

struct KeyNameSource {
  std::uint8_t virtualKey;
  std::string_view name;
  std::uint16_t code;
};

// Every virtual key that is recorded. Codes are the keys' usage IDs in the
// USB HID usage tables; 0x8000 marks the Consumer page. Punctuation keys are
// named by the unshifted and shifted symbol of the US layout.
// clang-format off
constexpr KeyNameSource kNamedKeys[] = {
    {0x08, "Backspace", 0x2A}, {0x09, "TAB", 0x2B}, {0x0D, "Enter", 0x28},
    {0x13, "Pause", 0x48}, {0x14, "CapsLock", 0x39}, {0x1B, "Esc", 0x29},
    {0x20, "Spacebar", 0x2C}, {0x21, "PageUp", 0x4B}, {0x22, "PageDown", 0x4E},
    {0x23, "End", 0x4D}, {0x24, "Home", 0x4A}, {0x25, "Left", 0x50}, {0x26, "Up", 0x52},
    {0x27, "Right", 0x4F}, {0x28, "Down", 0x51}, {0x2C, "PrintScreen", 0x46},
    {0x2D, "Insert", 0x49}, {0x2E, "Delete", 0x4C},
    {0x30, "0", 0x27}, {0x31, "1", 0x1E}, {0x32, "2", 0x1F}, {0x33, "3", 0x20},
    {0x34, "4", 0x21}, {0x35, "5", 0x22}, {0x36, "6", 0x23}, {0x37, "7", 0x24},
    {0x38, "8", 0x25}, {0x39, "9", 0x26},
    {0x41, "A", 0x04}, {0x42, "B", 0x05}, {0x43, "C", 0x06}, {0x44, "D", 0x07},
    {0x45, "E", 0x08}, {0x46, "F", 0x09}, {0x47, "G", 0x0A}, {0x48, "H", 0x0B},
    {0x49, "I", 0x0C}, {0x4A, "J", 0x0D}, {0x4B, "K", 0x0E}, {0x4C, "L", 0x0F},
    {0x4D, "M", 0x10}, {0x4E, "N", 0x11}, {0x4F, "O", 0x12}, {0x50, "P", 0x13},
    {0x51, "Q", 0x14}, {0x52, "R", 0x15}, {0x53, "S", 0x16}, {0x54, "T", 0x17},
    {0x55, "U", 0x18}, {0x56, "V", 0x19}, {0x57, "W", 0x1A}, {0x58, "X", 0x1B},
    {0x59, "Y", 0x1C}, {0x5A, "Z", 0x1D},
    {0x5B, "L-WIN", 0xE3}, {0x5C, "R-WIN", 0xE7}, {0x5D, "Menu", 0x65},
    {0x60, "NPAD 0", 0x62}, {0x61, "NPAD 1", 0x59}, {0x62, "NPAD 2", 0x5A},
    {0x63, "NPAD 3", 0x5B}, {0x64, "NPAD 4", 0x5C}, {0x65, "NPAD 5", 0x5D},
    {0x66, "NPAD 6", 0x5E}, {0x67, "NPAD 7", 0x5F}, {0x68, "NPAD 8", 0x60},
    {0x69, "NPAD 9", 0x61}, {0x6A, "NPAD *", 0x55}, {0x6B, "NPAD +", 0x57},
    {0x6D, "NPAD -", 0x56}, {0x6E, "NPAD .", 0x63}, {0x6F, "NPAD /", 0x54},
    {0x70, "F1", 0x3A}, {0x71, "F2", 0x3B}, {0x72, "F3", 0x3C}, {0x73, "F4", 0x3D},
    {0x74, "F5", 0x3E}, {0x75, "F6", 0x3F}, {0x76, "F7", 0x40}, {0x77, "F8", 0x41},
    {0x78, "F9", 0x42}, {0x79, "F10", 0x43}, {0x7A, "F11", 0x44}, {0x7B, "F12", 0x45},
    {0x7C, "F13", 0x68}, {0x7D, "F14", 0x69}, {0x7E, "F15", 0x6A}, {0x7F, "F16", 0x6B},
    {0x80, "F17", 0x6C}, {0x81, "F18", 0x6D}, {0x82, "F19", 0x6E}, {0x83, "F20", 0x6F},
    {0x84, "F21", 0x70}, {0x85, "F22", 0x71}, {0x86, "F23", 0x72}, {0x87, "F24", 0x73},
    {0x90, "NumLock", 0x53}, {0x91, "ScrollLock", 0x47},
    {0xA0, "L-SHIFT", 0xE1}, {0xA1, "R-SHIFT", 0xE5}, {0xA2, "L-CTRL", 0xE0},
    {0xA3, "R-CTRL", 0xE4}, {0xA4, "L-ALT", 0xE2}, {0xA5, "R-ALT", 0xE6},
    {0xA6, "WWW Back", 0x8224}, {0xA7, "WWW Forward", 0x8225}, {0xA8, "WWW Refresh", 0x8227},
    {0xA9, "WWW Stop", 0x8226}, {0xAA, "WWW Search", 0x8221}, {0xAB, "WWW Favorites", 0x822A},
    {0xAC, "WWW Home", 0x8223}, {0xAD, "Mute", 0x80E2}, {0xAE, "Volume-", 0x80EA},
    {0xAF, "Volume+", 0x80E9}, {0xB0, "Next Track", 0x80B5}, {0xB1, "Prev Track", 0x80B6},
    {0xB2, "Stop", 0x80B7}, {0xB3, "Play/Pause", 0x80CD}, {0xB4, "E-Mail", 0x818A},
    {0xB5, "MediaSelect", 0x8183}, {0xB6, "MyComputer", 0x8194}, {0xB7, "Calculator", 0x8192},
    {0xBA, ";:", 0x33}, {0xBB, "=+", 0x2E}, {0xBC, ",<", 0x36}, {0xBD, "-_", 0x2D},
    {0xBE, ".>", 0x37}, {0xBF, "/?", 0x38}, {0xC0, "`~", 0x35},
    {0xDB, "[{", 0x2F}, {0xDC, "\\|", 0x31}, {0xDD, "]}", 0x30}, {0xDE, "'\"", 0x34},
    {0xE2, "\\|", 0x64},
};

// With the extended bit set, the layout's keypad-side virtual keys stand for
// the grey keys beside the keypad (and the keypad's divide and NumLock for
// their own keys), so the physical key is the grey one.
constexpr std::pair<std::uint8_t, std::uint8_t> kExtendedKeys[] = {
    {0x67, 0x24}, {0x68, 0x26}, {0x69, 0x21}, {0x6A, 0x2C}, {0x66, 0x27}, {0x63, 0x22},
    {0x64, 0x25}, {0x6E, 0x2E}, {0xBF, 0x6F}, {0x13, 0x90}, {0x60, 0x2D}, {0x61, 0x23},
    {0x62, 0x28},
};

// Without the extended bit, a navigation virtual key came from the keypad
// with NumLock off: its name is the keypad key's.
constexpr std::pair<std::uint8_t, std::uint8_t> kKeypadNames[] = {
    {0x0C, 0x65}, {0x21, 0x69}, {0x22, 0x63}, {0x23, 0x61}, {0x24, 0x67}, {0x25, 0x64},
    {0x26, 0x68}, {0x27, 0x66}, {0x28, 0x62}, {0x2D, 0x60}, {0x2E, 0x6E},
};
// clang-format on

constexpr std::array<KeyNameRow, 256> BuildKeyNameTable() {
  std::array<KeyNameRow, 256> table{};
  for (const KeyNameSource& key : kNamedKeys) {
    table[key.virtualKey] = {key.name, key.code};
  }
  return table;
}

constexpr std::array<KeyNameRow, 256> kKeyNameTable = BuildKeyNameTable();

template <std::size_t N>
std::uint32_t Translate(const std::pair<std::uint8_t, std::uint8_t> (&pairs)[N],
                        std::uint32_t key) {
  for (const auto& [from, to] : pairs) {
    if (from == key) {
      return to;
    }
  }
  return key;
}

// The virtual key of the physical key behind v, as far as the layout tells
// it apart; v itself when it cannot.
std::uint32_t PhysicalVirtualKey(std::uint32_t v, bool extended, const KeyboardLayout& layout) {
  // The browser and media keys are already distinct virtual keys.
  if (v >= 0xA0 && v <= 0xB7) {
    return v;
  }
  const std::uint32_t scanCode = layout.ScanCodeOfVirtualKey(v);
  if (scanCode == 0) {
    return v;
  }
  std::uint32_t n = scanCode < ScanCodeTable.size() ? ScanCodeTable[scanCode] : 0;
  if (n == 0x11) {
    n = extended ? 0xA3 : 0xA2;
  } else if (n == 0x12) {
    n = extended ? 0xA5 : 0xA4;
  } else if (extended) {
    n = Translate(kExtendedKeys, n);
  }
  return n != 0 ? n : v;
}

}  // namespace

const std::array<KeyNameRow, 256>& KeyNameTable() {
  return kKeyNameTable;
}

KeyIdentity IdentifyKey(std::uint32_t virtualKey, bool extended, const KeyboardLayout& layout) {
  if (virtualKey > 0xFF) {
    return {};
  }
  if (extended && virtualKey == 0x0D) {
    return {std::string(kKeypadEnterName), kKeyCodeKeypadEnter};
  }
  const std::uint32_t physical = PhysicalVirtualKey(virtualKey, extended, layout);
  const std::uint32_t named = extended ? virtualKey : Translate(kKeypadNames, virtualKey);
  // Shift, Ctrl and Alt arrive as side-neutral virtual keys that have no name
  // of their own; they take the name of the side the layout found.
  std::string_view name = kKeyNameTable[named].name;
  if (name.empty()) {
    name = kKeyNameTable[physical].name;
  }
  return {std::string(name), kKeyNameTable[physical].code};
}

std::optional<std::string> KeyNameOfCode(std::uint16_t code) {
  if (code == 0) {
    return std::nullopt;
  }
  if (code == kKeyCodeKeypadEnter) {
    return std::string(kKeypadEnterName);
  }
  for (const KeyNameRow& row : kKeyNameTable) {
    if (row.code == code) {
      return std::string(row.name);
    }
  }
  return std::nullopt;
}

std::optional<std::uint16_t> KeyCodeOfName(std::string_view name) {
  if (name.empty()) {
    return std::nullopt;
  }
  if (EqualIgnoringCase(name, kKeypadEnterName)) {
    return kKeyCodeKeypadEnter;
  }
  for (const KeyNameRow& row : kKeyNameTable) {
    if (row.code != 0 && EqualIgnoringCase(row.name, name)) {
      return row.code;
    }
  }
  return std::nullopt;
}

std::uint16_t KeyPressWord(std::uint16_t code) {
  const auto usage = static_cast<std::uint16_t>(code & kKeyCodeUsageMask);
  return (code & kKeyCodeConsumer) != 0 ? static_cast<std::uint16_t>(usage | kWordConsumer) : usage;
}

std::uint16_t KeyReleaseWord(std::uint16_t code) {
  return static_cast<std::uint16_t>(KeyPressWord(code) | kWordRelease);
}

std::uint16_t KeyCodeOfWord(std::uint16_t word) {
  const auto usage = static_cast<std::uint16_t>(word & kKeyCodeUsageMask);
  return (word & 0x3000) == kWordConsumer ? static_cast<std::uint16_t>(usage | kKeyCodeConsumer)
                                          : usage;
}

}  // namespace vermio
