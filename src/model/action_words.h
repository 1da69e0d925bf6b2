// What an action word of a function row does. Everything that shows or
// edits a macro's events reads the 16 bits through ClassifyWord: its kind,
// and the fields that kind carries.
//
//   bits 15..14  13..12  11..8      7..0
//   11           dd      dddd       dddd dddd  Delay of d milliseconds (14 bits)
//   0R           00      modifiers  usage      Key on the keyboard page (usage 0: modifiers only)
//   0R           01      usage      usage      Key on the consumer page (12-bit usage)
//   0R           10      wheel      buttons    Mouse buttons, wheel steps (signed nibble)
//   00           11      0000       function   Function of the mouse itself
//
// R = 1 marks a release. Words 0x8000..0xBFFF, and the function form with R
// or bits 11..8 set, mean nothing the mouse knows: Other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vermio {

enum class WordKind : std::uint8_t {
  KeyPress,
  KeyRelease,
  Delay,
  MousePress,
  MouseRelease,
  DeviceFunction,
  Other,
};

struct WordMeaning {
  WordKind kind = WordKind::Other;
  // Keys: the code the key names are kept under (model/keys.h), bits 11..0
  // of the word plus kKeyCodeConsumer for a consumer usage. The modifier
  // flags of a keyboard word are part of it, so such a word names no key.
  std::uint16_t keyCode = 0;
  // Keys on the keyboard page: the modifier flags (kWordCtrl, kWordShift,
  // kWordAlt, kWordWin) the word holds.
  std::uint16_t modifiers = 0;
  // Delay: its length.
  int milliseconds = 0;
  // Mouse: the button mask (0x01 left, 0x02 right, 0x04 middle, 0x08 back,
  // 0x10 forward, 0x40 tilt right, 0x80 tilt left) and the wheel steps
  // (+1 one step up, -1 one step down).
  std::uint8_t buttons = 0;
  int wheel = 0;
  // DeviceFunction: its code (0x04 DPI cycle, 0xC1 profile cycle, ...).
  std::uint8_t function = 0;

  bool IsKey() const { return kind == WordKind::KeyPress || kind == WordKind::KeyRelease; }
  bool IsMouse() const { return kind == WordKind::MousePress || kind == WordKind::MouseRelease; }
  bool IsRelease() const { return kind == WordKind::KeyRelease || kind == WordKind::MouseRelease; }
};

WordMeaning ClassifyWord(std::uint16_t word);

// The words a macro's rows are made of: a delay (kept within the 14 bits it
// has) and the press or release of mouse buttons.
std::uint16_t DelayWord(int milliseconds);
std::uint16_t MouseButtonWord(std::uint8_t buttons, bool release);

// The name of a mask holding exactly one of the five buttons a macro's rows
// show: "Left", "Right", "Middle", "Backward", "Forward"; nothing otherwise.
std::optional<std::string_view> MouseButtonName(std::uint8_t buttons);

// "17 ms".
std::string DelayCaption(int milliseconds);

// The milliseconds of a delay typed with or without its unit ("250 ms",
// "250ms", " 42 MS ", "+7", "250"); nothing when the text holds no decimal
// number that fits an int.
std::optional<int> DelayOfText(std::string_view text);

// What an event row shows for the word: the key's name ("Q"), the mouse
// button's name ("Left"), the delay ("17 ms"). Nothing for a word the rows
// do not show: a key without a name, a mask of several buttons or none, a
// function of the mouse, Other.
std::optional<std::string> EventCaption(const WordMeaning& meaning);

}  // namespace vermio
