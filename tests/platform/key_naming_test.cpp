#include <gtest/gtest.h>

#include "model/keys.h"
#include "model/keyboard_layout.h"

namespace vermio {
namespace {

struct KeyCase {
  std::uint32_t vk;
  bool extended;
  const char* name;
  std::uint16_t code;
};

// Keyboard events as the system reports them on a US layout, with the name
// and code each key must record as.
TEST(UsKeyNaming, PhysicalKeysKeepTheirCodes) {
  const auto layout = MakeUsKeyboardLayout();
  const KeyCase cases[] = {
      {0x25, false, "NPAD 4", 0x5C},  // keypad 4, NumLock off
      {0x64, false, "NPAD 4", 0x5C},  // keypad 4, NumLock on
      {0x25, true, "Left", 0x50},     // grey Left
      {0x24, false, "NPAD 7", 0x5F},  // keypad 7, NumLock off
      {0x24, true, "Home", 0x4A},     // grey Home
      {0x2E, false, "NPAD .", 0x63},  // keypad Del, NumLock off
      {0x2E, true, "Delete", 0x4C},   // grey Delete
      {0x2D, true, "Insert", 0x49},
      {0x0C, false, "NPAD 5", 0x5D},     // keypad 5, NumLock off (Clear)
      {0x0D, true, "NPAD Enter", 0x58},  // keypad Enter
      {0x0D, false, "Enter", 0x28},      // main Enter
      {0x6F, true, "NPAD /", 0x54},
      {0x90, true, "NumLock", 0x53},
      {0x13, false, "Pause", 0x48},
      {0x2C, true, "PrintScreen", 0x46},
      {0x6A, false, "NPAD *", 0x55},
      {0x11, false, "L-CTRL", 0xE0},
      {0x11, true, "R-CTRL", 0xE4},
      {0x12, false, "L-ALT", 0xE2},
      {0x12, true, "R-ALT", 0xE6},
      {0x10, false, "L-SHIFT", 0xE1},
      {0xA3, true, "R-CTRL", 0xE4},
      {0xA1, false, "R-SHIFT", 0xE5},
      {0xAF, false, "Volume+", 0x80E9},
      {0x41, false, "A", 0x04},
      {0xBA, false, ";:", 0x33},
      {0xE2, false, "\\|", 0x64},
      {0x5B, true, "L-WIN", 0xE3},
  };
  for (const KeyCase& c : cases) {
    const KeyIdentity key = IdentifyKey(c.vk, c.extended, *layout);
    EXPECT_EQ(key.name, c.name) << std::hex << c.vk << " extended " << c.extended;
    EXPECT_EQ(key.code, c.code) << std::hex << c.vk << " extended " << c.extended;
  }
}

TEST(UsKeyNaming, KeysOutsideTheTableAreNotRecorded) {
  const auto layout = MakeUsKeyboardLayout();
  EXPECT_EQ(IdentifyKey(0x100, false, *layout).code, 0);
  EXPECT_EQ(IdentifyKey(0x1234, true, *layout).name, "");
  EXPECT_EQ(IdentifyKey(0x01, false, *layout).code, 0);  // the left mouse button's vk
  EXPECT_EQ(IdentifyKey(0xFF, false, *layout).code, 0);
}

TEST(UsKeyNaming, VolumeUpRecordsConsumerWords) {
  const auto layout = MakeUsKeyboardLayout();
  const KeyIdentity key = IdentifyKey(0xAF, false, *layout);
  EXPECT_EQ(KeyPressWord(key.code), 0x10E9);
  EXPECT_EQ(KeyReleaseWord(key.code), 0x50E9);
}

TEST(UsKeyboardLayout, TranslatesLikeTheSystem) {
  const auto layout = MakeUsKeyboardLayout();
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0x1B, 0x01}, {0x41, 0x1E}, {0x0D, 0x1C}, {0x25, 0x4B}, {0x21, 0x49},
      {0x2C, 0x37}, {0x6F, 0x35}, {0x90, 0x45}, {0x10, 0x2A}, {0x11, 0x1D},
      {0x12, 0x38}, {0x64, 0x4B}, {0xA1, 0x36}, {0x07, 0x00}, {0x1000, 0x00},
  };
  for (const auto& [vk, scanCode] : cases) {
    EXPECT_EQ(layout->ScanCodeOfVirtualKey(vk), scanCode) << std::hex << vk;
  }
}

}  // namespace
}  // namespace vermio
