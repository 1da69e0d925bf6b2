/*
 * Checks the translation of Linux key codes into virtual keys with an extended bit, first on its
 * own and then chained with IdentifyKey on the US layout. A table pins single translations, a
 * second table pins the recorded name and code, and a sweep over the codes below 256 looks for
 * collisions. NumLock is an input of the translation, yet the recorded code of a key must come out
 * the same in both states.
 */
#include "platform/keyboard/evdev_keys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>

#include "model/keys.h"
#include "model/keyboard_layout.h"

namespace vermio {
namespace {

// The virtual key alone does not identify a key, so each case pins the extended bit too: keypad 4
// with NumLock off and the grey Left both give 0x25 and differ only in that bit.
struct EvdevCase {
  std::uint32_t evdevCode;
  bool numLockOn;
  std::uint32_t virtualKey;
  bool extended;
};

// A virtual key of 0 means the code has no mapping, which holds for a gap such as KEY_KPEQUAL as
// well as for 0x10000, far past the swept range.
TEST(EvdevKeys, MapsToTheVirtualKeysOfAUsKeyboard) {
  const EvdevCase cases[] = {
      {KEY_KP4, false, 0x25, false},  // keypad 4, NumLock off: Left
      {KEY_KP4, true, 0x64, false},
      {KEY_KP0, false, 0x2D, false},    // Insert
      {KEY_KPDOT, false, 0x2E, false},  // Delete
      {KEY_KPDOT, true, 0x6E, false},
      {KEY_KP5, false, 0x0C, false},  // Clear
      {KEY_KP9, true, 0x69, false},
      {KEY_LEFT, false, 0x25, true},  // grey Left, whatever NumLock says
      {KEY_LEFT, true, 0x25, true},
      {KEY_DELETE, true, 0x2E, true},
      {KEY_KPENTER, true, 0x0D, true},
      {KEY_ENTER, true, 0x0D, false},
      {KEY_KPSLASH, true, 0x6F, true},
      {KEY_KPASTERISK, false, 0x6A, false},
      {KEY_NUMLOCK, true, 0x90, true},
      {KEY_PAUSE, true, 0x13, false},
      {KEY_SYSRQ, true, 0x2C, true},
      {KEY_LEFTCTRL, true, 0xA2, false},
      {KEY_RIGHTCTRL, true, 0xA3, true},
      {KEY_LEFTALT, true, 0xA4, false},
      {KEY_RIGHTALT, true, 0xA5, true},
      {KEY_LEFTSHIFT, true, 0xA0, false},
      {KEY_RIGHTSHIFT, true, 0xA1, false},
      {KEY_LEFTMETA, true, 0x5B, true},
      {KEY_COMPOSE, true, 0x5D, true},
      {KEY_VOLUMEUP, true, 0xAF, true},
      {KEY_CALC, true, 0xB7, true},
      {KEY_BACK, true, 0xA6, true},
      {KEY_A, true, 0x41, false},
      {KEY_0, true, 0x30, false},
      {KEY_GRAVE, true, 0xC0, false},
      {KEY_102ND, true, 0xE2, false},
      {KEY_F12, true, 0x7B, false},
      {KEY_F13, true, 0x7C, false},
      {KEY_F24, true, 0x87, false},
      {KEY_RESERVED, true, 0, false},
      {KEY_KPEQUAL, true, 0, false},
      {KEY_MICMUTE, true, 0, false},  // beyond the table
      {0x10000, true, 0, false},
  };
  for (const EvdevCase& c : cases) {
    const VirtualKeyOfEvdev key = VirtualKeyOfEvdevCode(c.evdevCode, c.numLockOn);
    EXPECT_EQ(key.virtualKey, c.virtualKey)
        << "evdev " << c.evdevCode << " numlock " << c.numLockOn;
    EXPECT_EQ(key.extended, c.extended) << "evdev " << c.evdevCode << " numlock " << c.numLockOn;
  }
}

// The whole path from a Linux key code to the name and code the recorder
// keeps.
TEST(EvdevKeys, RecordAsTheirPhysicalKeys) {
  const auto layout = MakeUsKeyboardLayout();
  struct NamedCase {
    std::uint32_t evdevCode;
    bool numLockOn;
    const char* name;
    std::uint16_t code;
  };
  const NamedCase cases[] = {
      {KEY_KP4, false, "NPAD 4", 0x5C},        {KEY_KP4, true, "NPAD 4", 0x5C},
      {KEY_LEFT, false, "Left", 0x50},         {KEY_KPENTER, true, "NPAD Enter", 0x58},
      {KEY_ENTER, true, "Enter", 0x28},        {KEY_RIGHTCTRL, true, "R-CTRL", 0xE4},
      {KEY_VOLUMEUP, true, "Volume+", 0x80E9},
  };
  for (const NamedCase& c : cases) {
    const VirtualKeyOfEvdev key = VirtualKeyOfEvdevCode(c.evdevCode, c.numLockOn);
    // Both halves of the translation go in. KEY_KP4 arrives as 0x25 or 0x64 depending on NumLock,
    // and both must end at 0x5C, while 0x25 with the extended bit ends at 0x50.
    const KeyIdentity identity = IdentifyKey(key.virtualKey, key.extended, *layout);
    EXPECT_EQ(identity.name, c.name) << "evdev " << c.evdevCode;
    EXPECT_EQ(identity.code, c.code) << "evdev " << c.evdevCode;
  }
}

// Every mapped key records under a code of its own, the same with NumLock on
// and off: a wrong extended bit or a doubled virtual key would make two
// physical keys share a code.
TEST(EvdevKeys, EveryMappedKeyHasItsOwnCode) {
  const auto layout = MakeUsKeyboardLayout();
  std::map<std::uint16_t, std::uint32_t> evdevOfCode;
  for (std::uint32_t evdevCode = 0; evdevCode < 256; ++evdevCode) {
    const VirtualKeyOfEvdev on = VirtualKeyOfEvdevCode(evdevCode, true);
    const VirtualKeyOfEvdev off = VirtualKeyOfEvdevCode(evdevCode, false);
    // The skip below looks only at the NumLock-on result, so a key mapped in just one state has to
    // stop the test here.
    ASSERT_EQ(on.virtualKey == 0, off.virtualKey == 0) << "evdev " << evdevCode;
    if (on.virtualKey == 0) {
      continue;
    }
    const std::uint16_t code = IdentifyKey(on.virtualKey, on.extended, *layout).code;
    EXPECT_NE(code, 0) << "evdev " << evdevCode;
    EXPECT_EQ(IdentifyKey(off.virtualKey, off.extended, *layout).code, code)
        << "evdev " << evdevCode;
    // emplace leaves an existing entry alone, so on a clash the iterator points at the earlier key
    // and the message can name both.
    const auto [it, fresh] = evdevOfCode.emplace(code, evdevCode);
    EXPECT_TRUE(fresh) << "evdev " << evdevCode << " and " << it->second << " share code " << code;
  }
  // The sum is 135. Unmapped codes are skipped silently above, so this count is what notices a key
  // that dropped out of the mapping.
  EXPECT_EQ(evdevOfCode.size(), 104u + 18u + 12u + 1u);  // 104 keys, media, F13..F24, 102nd
}

}  // namespace
}  // namespace vermio
