// Linux input key codes to the virtual keys of a US 104-key keyboard.
//
// The desktop reports a key by its Linux input (evdev) code; X11 and Wayland
// hand it out as the XKB keycode, which is that code plus 8. Key naming works
// on the virtual-key code and extended bit that a Windows keyboard driver
// would report for the same physical key, so this table gives both.
#pragma once

#include <cstdint>

namespace vermio {

// The XKB keycode of a key is its evdev code plus this offset.
constexpr std::uint32_t kXkbKeycodeOffset = 8;

struct VirtualKeyOfEvdev {
  std::uint32_t virtualKey = 0;  // 0: no virtual key for this code
  // Set for the keys that send the E0 prefix in scan code set 1 (right Ctrl
  // and Alt, the grey navigation keys and arrows, keypad Enter and /,
  // PrintScreen, the Windows and Menu keys, the media keys) and for NumLock.
  bool extended = false;
};

// The virtual key of an evdev key code. The keypad's digit and decimal keys
// depend on NumLock: on, they are VK_NUMPAD0..9 and VK_DECIMAL; off, they are
// the navigation keys (keypad 4 is VK_LEFT), without the extended bit that the
// grey keys carry. Codes without a key on the US keyboard give virtual key 0.
VirtualKeyOfEvdev VirtualKeyOfEvdevCode(std::uint32_t evdevCode, bool numLockOn);

}  // namespace vermio
