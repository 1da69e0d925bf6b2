// The keyboard layout in use, as far as naming keys needs it.
//
// Key naming asks the layout which physical key (scan code) a virtual-key code
// stands for, so that keys that share a virtual key (the grey arrows and the
// keypad with NumLock off, left and right Ctrl) can still be told apart.
#pragma once

#include <cstdint>
#include <memory>

namespace vermio {

class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;

  // The set-1 scan code (without the extended prefix) of the key that the
  // layout maps to the virtual-key code; 0 when no key has it.
  virtual std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) const = 0;
};

// The US layout: every virtual key of the scan-code table maps back to its
// first scan code; the navigation keys, PrintScreen, keypad divide and NumLock
// map to the keypad-side scan codes they share; Shift, Ctrl and Alt map to the
// left key.
std::unique_ptr<KeyboardLayout> MakeUsKeyboardLayout();

}  // namespace vermio
