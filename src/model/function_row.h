// The function row: what the mouse plays when a button is pressed.
//
//   offset  size  field
//        0     1  Category      low nibble = kind; bit 7 = loop until pressed again
//        1     1  CaptionIndex  caption of the function, also its identity
//        2     1  RepeatCount   play count (0 = while held)
//        3     1  WordCount     action words in use, 0..125
//        4   250  Words         125 little-endian ActionWords
//
// Action words (16 bits):
//   11dd dddd dddd dddd  delay of d milliseconds
//   0R00 mmmm uuuu uuuu  keyboard usage u with modifiers m (0x100 Ctrl, 0x200 Shift,
//                        0x400 Alt, 0x800 Win); R = release
//   0R01 uuuu uuuu uuuu  consumer-page usage u
//   0R10 wwww bbbb bbbb  mouse buttons b, wheel nibble w
//   0011 0000 ffff ffff  function f of the mouse itself
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace vermio {

constexpr std::size_t kFunctionRowSize = 254;
constexpr std::size_t kRowCategoryOffset = 0;
constexpr std::size_t kRowCaptionIndexOffset = 1;
constexpr std::size_t kRowRepeatCountOffset = 2;
constexpr std::size_t kRowWordCountOffset = 3;
constexpr std::size_t kRowWordsOffset = 4;
constexpr std::size_t kRowMaxWords = 125;
static_assert(kRowWordsOffset + 2 * kRowMaxWords == kFunctionRowSize);

using FunctionRow = std::array<std::uint8_t, kFunctionRowSize>;

// Category kinds (low nibble of Category).
constexpr std::uint8_t kCategoryMouse = 0;
constexpr std::uint8_t kCategoryFireClick = 2;
constexpr std::uint8_t kCategoryHotKey = 3;
constexpr std::uint8_t kCategoryFireKey = 4;
constexpr std::uint8_t kCategoryMultimedia = 5;
constexpr std::uint8_t kCategoryEditing = 6;
constexpr std::uint8_t kCategoryWindows = 7;
constexpr std::uint8_t kCategoryMacro = 8;
constexpr std::uint8_t kCategoryDevice = 9;
constexpr std::uint8_t kCategoryLoopUntilPress = 0x80;

// Caption indices that identify functions.
constexpr std::uint8_t kCaptionLeftClick = 13;
constexpr std::uint8_t kCaptionShift = 56;

// Action word parts.
constexpr std::uint16_t kWordRelease = 0x4000;
constexpr std::uint16_t kWordConsumer = 0x1000;
constexpr std::uint16_t kWordMouse = 0x2000;
constexpr std::uint16_t kWordDelay = 0xC000;
constexpr std::uint16_t kWordCtrl = 0x0100;
constexpr std::uint16_t kWordShift = 0x0200;
constexpr std::uint16_t kWordAlt = 0x0400;
constexpr std::uint16_t kWordWin = 0x0800;

// The kind of function (low nibble of Category).
inline std::uint8_t RowKind(ConstBytes row) {
  return row[kRowCategoryOffset] & 0x0F;
}
inline std::uint8_t RowCaptionIndex(ConstBytes row) {
  return row[kRowCaptionIndexOffset];
}
inline std::uint8_t RowRepeatCount(ConstBytes row) {
  return row[kRowRepeatCountOffset];
}
inline std::uint8_t RowWordCount(ConstBytes row) {
  return row[kRowWordCountOffset];
}

inline std::uint16_t RowWord(ConstBytes row, std::size_t index) {
  return ReadU16(row, kRowWordsOffset + 2 * index);
}

inline void SetRowWord(Bytes row, std::size_t index, std::uint16_t word) {
  WriteU16(row, kRowWordsOffset + 2 * index, word);
}

}  // namespace vermio
