// Function rows built from what the user chose in the macro manager, and the
// labels of buttons that carry such rows.
//
// Every builder writes into a row (or a whole record) that already holds the
// template of its kind: Category and CaptionIndex are left as they are, and
// word slots past the new WordCount keep their former contents, which the
// mouse ignores.
//
//   kind        WordCount  Words                                   RepeatCount
//   macro       rows       the rows' words in order                loop mode
//   fire click  4          0x2000+m, delay, 0x6000+m, delay        times
//   fire key    4          k, delay, (k & 0x3FFF)+0x4000, delay    times
//   hot key     5          Ctrl, Shift, Alt, Win words, then k     0
//
// m is the mouse button's mask, k the key's press word; delay is 0xC000 plus
// the speed in milliseconds, 0xC0FF from 256 up; times stops at 255.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/bytes.h"
#include "model/slot_record.h"

namespace vermio {

// Writes a macro's words into its row. LoopTimes stores repeatCount as the
// play count, UntilRelease stores 0, UntilPress keeps the play count and sets
// Category bit 7. Fails, leaving the row alone, for more than 125 words.
[[nodiscard]] bool EncodeMacroRow(Bytes row, std::span<const std::uint16_t> words, LoopMode mode,
                                  std::uint8_t repeatCount);

// Mouse buttons a fire click can repeat, as the editor numbers them.
constexpr int kFireClickLeft = 0;
constexpr int kFireClickRight = 1;
constexpr int kFireClickMiddle = 2;

// button: 1 right, 2 middle, anything else left. speed and times as typed
// (negative values count as 0).
void EncodeFireClickRow(Bytes row, int button, int speed, int times);

// The button (0 left, 1 right, 2 middle) a fire-click row repeats; 0 for a
// row without words.
int FireClickButtonOfRow(ConstBytes row);

// Fails, leaving the row alone, when no key was captured (keyWord 0).
[[nodiscard]] bool EncodeFireKeyRow(Bytes row, std::uint16_t keyWord, int speed, int times);

struct HotKeyChoice {
  bool none = false;  // "None": no modifiers, whatever the four below say
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool win = false;
  std::uint16_t keyWord = 0;  // the captured key's press word, 0 for none
};

// Writes a hot key into a whole record: the row, and the choices into head
// bytes 0..4 (None, Ctrl, Shift, Alt, Win). With None chosen the four
// modifier bytes keep their former values so that releasing None restores
// them. Fails, leaving the record alone, without a key and without a modifier.
[[nodiscard]] bool EncodeHotKeyRecord(Bytes slot, const HotKeyChoice& choice);

// What FunctionCaption is asked to name.
constexpr int kCaptionKindHotKey = 0;
constexpr int kCaptionKindFireClick = 1;
constexpr int kCaptionKindFireKey = 2;
constexpr int kCaptionKindMacro = 4;  // 3 names a macro too

// The label of a button whose slot holds a hot key ("Ctrl+Alt+Delete"), a
// fire click ("LB Click"), a fire key ("F5") or a macro (its name), from the
// slot alone; UTF-8. Unknown kinds give an empty text.
std::string FunctionCaption(ConstBytes slot, int kind);

}  // namespace vermio
