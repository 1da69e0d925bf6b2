/*
 * Translates Linux evdev key codes into Windows virtual-key codes and their extended flag. One
 * source table holds keys with a fixed meaning, the other the keypad keys that depend on NumLock.
 * Both are merged at compile time into a single array indexed by evdev code, so a lookup is a
 * bounds check, one array read and a choice between two columns. A code inside the array that has
 * no row gives virtual key 0, not extended. The caller supplies the NumLock state; nothing is
 * remembered between calls.
 */
#include "platform/keyboard/evdev_keys.h"

#include <linux/input-event-codes.h>

#include <array>
#include <cstdint>

namespace vermio {

namespace {

// One key whose virtual key is the same with NumLock on or off. The extended flag separates keys
// that share a virtual key: KEY_ENTER and KEY_KPENTER are both 0x0D, but only the keypad one is
// extended.
struct EvdevRow {
  std::uint16_t evdevCode;
  std::uint8_t virtualKey;
  bool extended;
};

// Every key of the US 104-key keyboard and the media and browser keys, except
// the keypad keys that NumLock changes (below).
// clang-format off
constexpr EvdevRow kEvdevRows[] = {
    {KEY_ESC, 0x1B, false},
    {KEY_1, 0x31, false}, {KEY_2, 0x32, false}, {KEY_3, 0x33, false}, {KEY_4, 0x34, false},
    {KEY_5, 0x35, false}, {KEY_6, 0x36, false}, {KEY_7, 0x37, false}, {KEY_8, 0x38, false},
    {KEY_9, 0x39, false}, {KEY_0, 0x30, false},
    {KEY_MINUS, 0xBD, false}, {KEY_EQUAL, 0xBB, false},
    {KEY_BACKSPACE, 0x08, false}, {KEY_TAB, 0x09, false},
    {KEY_Q, 0x51, false}, {KEY_W, 0x57, false}, {KEY_E, 0x45, false}, {KEY_R, 0x52, false},
    {KEY_T, 0x54, false}, {KEY_Y, 0x59, false}, {KEY_U, 0x55, false}, {KEY_I, 0x49, false},
    {KEY_O, 0x4F, false}, {KEY_P, 0x50, false},
    {KEY_LEFTBRACE, 0xDB, false}, {KEY_RIGHTBRACE, 0xDD, false},
    {KEY_ENTER, 0x0D, false}, {KEY_LEFTCTRL, 0xA2, false},
    {KEY_A, 0x41, false}, {KEY_S, 0x53, false}, {KEY_D, 0x44, false}, {KEY_F, 0x46, false},
    {KEY_G, 0x47, false}, {KEY_H, 0x48, false}, {KEY_J, 0x4A, false}, {KEY_K, 0x4B, false},
    {KEY_L, 0x4C, false},
    {KEY_SEMICOLON, 0xBA, false}, {KEY_APOSTROPHE, 0xDE, false}, {KEY_GRAVE, 0xC0, false},
    {KEY_LEFTSHIFT, 0xA0, false}, {KEY_BACKSLASH, 0xDC, false},
    {KEY_Z, 0x5A, false}, {KEY_X, 0x58, false}, {KEY_C, 0x43, false}, {KEY_V, 0x56, false},
    {KEY_B, 0x42, false}, {KEY_N, 0x4E, false}, {KEY_M, 0x4D, false},
    {KEY_COMMA, 0xBC, false}, {KEY_DOT, 0xBE, false}, {KEY_SLASH, 0xBF, false},
    {KEY_RIGHTSHIFT, 0xA1, false},
    {KEY_KPASTERISK, 0x6A, false}, {KEY_LEFTALT, 0xA4, false}, {KEY_SPACE, 0x20, false},
    {KEY_CAPSLOCK, 0x14, false},
    {KEY_F1, 0x70, false}, {KEY_F2, 0x71, false}, {KEY_F3, 0x72, false}, {KEY_F4, 0x73, false},
    {KEY_F5, 0x74, false}, {KEY_F6, 0x75, false}, {KEY_F7, 0x76, false}, {KEY_F8, 0x77, false},
    {KEY_F9, 0x78, false}, {KEY_F10, 0x79, false}, {KEY_F11, 0x7A, false}, {KEY_F12, 0x7B, false},
    {KEY_F13, 0x7C, false}, {KEY_F14, 0x7D, false}, {KEY_F15, 0x7E, false}, {KEY_F16, 0x7F, false},
    {KEY_F17, 0x80, false}, {KEY_F18, 0x81, false}, {KEY_F19, 0x82, false}, {KEY_F20, 0x83, false},
    {KEY_F21, 0x84, false}, {KEY_F22, 0x85, false}, {KEY_F23, 0x86, false}, {KEY_F24, 0x87, false},
    // NumLock has no E0 prefix, yet Windows reports it extended (Pause owns
    // its unprefixed scan code).
    {KEY_NUMLOCK, 0x90, true}, {KEY_SCROLLLOCK, 0x91, false}, {KEY_PAUSE, 0x13, false},
    {KEY_KPMINUS, 0x6D, false}, {KEY_KPPLUS, 0x6B, false},
    {KEY_KPENTER, 0x0D, true}, {KEY_KPSLASH, 0x6F, true},
    {KEY_102ND, 0xE2, false},
    {KEY_RIGHTCTRL, 0xA3, true}, {KEY_RIGHTALT, 0xA5, true}, {KEY_SYSRQ, 0x2C, true},
    {KEY_HOME, 0x24, true}, {KEY_UP, 0x26, true}, {KEY_PAGEUP, 0x21, true},
    {KEY_LEFT, 0x25, true}, {KEY_RIGHT, 0x27, true}, {KEY_END, 0x23, true},
    {KEY_DOWN, 0x28, true}, {KEY_PAGEDOWN, 0x22, true},
    {KEY_INSERT, 0x2D, true}, {KEY_DELETE, 0x2E, true},
    {KEY_LEFTMETA, 0x5B, true}, {KEY_RIGHTMETA, 0x5C, true}, {KEY_COMPOSE, 0x5D, true},
    {KEY_BACK, 0xA6, true}, {KEY_FORWARD, 0xA7, true}, {KEY_REFRESH, 0xA8, true},
    {KEY_STOP, 0xA9, true}, {KEY_SEARCH, 0xAA, true}, {KEY_BOOKMARKS, 0xAB, true},
    {KEY_HOMEPAGE, 0xAC, true}, {KEY_MUTE, 0xAD, true}, {KEY_VOLUMEDOWN, 0xAE, true},
    {KEY_VOLUMEUP, 0xAF, true}, {KEY_NEXTSONG, 0xB0, true}, {KEY_PREVIOUSSONG, 0xB1, true},
    {KEY_STOPCD, 0xB2, true}, {KEY_PLAYPAUSE, 0xB3, true}, {KEY_MAIL, 0xB4, true},
    {KEY_MEDIA, 0xB5, true}, {KEY_COMPUTER, 0xB6, true}, {KEY_CALC, 0xB7, true},
};

// The keypad keys that NumLock switches between a digit and a navigation key.
// Neither virtual key is extended: the extended bit is what keeps keypad 4
// with NumLock off apart from the grey Left arrow.
struct KeypadRow {
  // Sixteen bits wide because evdev codes in general run past 255, although the rows here stay
  // below kEvdevCodes.
  std::uint16_t evdevCode;
  std::uint8_t numLockOn;
  std::uint8_t numLockOff;
};
// None of these codes may also have a row in kEvdevRows: this table is written second, so its
// entry would silently replace the other.
constexpr KeypadRow kKeypadRows[] = {
    {KEY_KP0, 0x60, 0x2D},  // Insert
    {KEY_KP1, 0x61, 0x23},  // End
    {KEY_KP2, 0x62, 0x28},  // Down
    {KEY_KP3, 0x63, 0x22},  // PageDown
    {KEY_KP4, 0x64, 0x25},  // Left
    {KEY_KP5, 0x65, 0x0C},  // Clear
    {KEY_KP6, 0x66, 0x27},  // Right
    {KEY_KP7, 0x67, 0x24},  // Home
    {KEY_KP8, 0x68, 0x26},  // Up
    {KEY_KP9, 0x69, 0x21},  // PageUp
    {KEY_KPDOT, 0x6E, 0x2E},  // Delete
};
// clang-format on

constexpr std::size_t kEvdevCodes = 256;
// KEY_MEDIA is the largest code in the two tables, so this one test covers all rows. A new row
// with a larger code should take its place here, and one of 256 or more needs a bigger array.
static_assert(KEY_MEDIA < kEvdevCodes);

// The merged form of both row types. The zero defaults mark a code without a key, which works
// because no row uses virtual key 0.
struct KeyEntry {
  std::uint8_t numLockOn = 0;
  std::uint8_t numLockOff = 0;
  bool extended = false;
};

// Starts from an array of empty entries and fills in only the codes that have a row, so gaps
// between evdev codes need no rows of their own.
constexpr std::array<KeyEntry, kEvdevCodes> MakeKeyEntries() {
  std::array<KeyEntry, kEvdevCodes> entries{};
  for (const EvdevRow& row : kEvdevRows) {
    // The same virtual key goes into both columns, so the lookup can apply NumLock without knowing
    // which table an entry came from: KEY_A holds 0x41 twice.
    entries[row.evdevCode] = {row.virtualKey, row.virtualKey, row.extended};
  }
  for (const KeypadRow& row : kKeypadRows) {
    entries[row.evdevCode] = {row.numLockOn, row.numLockOff, false};
  }
  return entries;
}

// Being constexpr, the array is computed by the compiler: it is ready before any other
// initialization runs, and a row whose code lies outside the array stops the build.
constexpr std::array<KeyEntry, kEvdevCodes> kKeyEntries = MakeKeyEntries();

}  // namespace

// With NumLock on, KEY_KP7 gives 0x67; with it off, 0x24, not extended. KEY_HOME gives 0x24
// extended in both states, so the flag still tells the two keys apart.
VirtualKeyOfEvdev VirtualKeyOfEvdevCode(std::uint32_t evdevCode, bool numLockOn) {
  // Evdev numbers buttons in the same space as keys, so codes beyond the array are ordinary input:
  // BTN_LEFT is 0x110, or 272, and ends here.
  if (evdevCode >= kKeyEntries.size()) {
    return {};
  }
  const KeyEntry& entry = kKeyEntries[evdevCode];
  const std::uint32_t virtualKey = numLockOn ? entry.numLockOn : entry.numLockOff;
  // The flag is tied to a nonzero virtual key, so a result that names no key can never be marked
  // extended, whatever its entry holds.
  return {virtualKey, virtualKey != 0 && entry.extended};
}

}  // namespace vermio
