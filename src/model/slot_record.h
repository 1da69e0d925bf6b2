// The 295-byte record shared by macro records, button slots and the editor's
// working record: a 41-byte head that stays on the computer, then the
// function row that the mouse plays.
//
//   offset  size  field
//        0    32  Name          UTF-16LE, at most 15 units, unit 15 always 0
//                               (key functions keep their modifier choices in
//                               bytes 0..4 instead: None, Ctrl, Shift, Alt, Win)
//       32     1  RepeatCount   loop count offered by the editor, 1..255
//       33     1  DelayFlags    bit 0 record delays, bit 1 fixed delay, bit 2 set in new records
//       34     4  FixedDelay    signed 32-bit milliseconds
//       38     1  LoopTimes     loop modes, exactly one set by the editor
//       39     1  UntilPress
//       40     1  UntilRelease
//       41   254  FunctionRow
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/function_row.h"

namespace vermio {

constexpr std::size_t kSlotRecordSize = 295;
constexpr std::size_t kSlotNameOffset = 0;
constexpr std::size_t kSlotNameBytes = 32;
constexpr std::size_t kSlotNameMaxUnits = 15;
constexpr std::size_t kSlotRepeatCountOffset = 32;
constexpr std::size_t kSlotDelayFlagsOffset = 33;
constexpr std::size_t kSlotFixedDelayOffset = 34;
constexpr std::size_t kSlotLoopTimesOffset = 38;
constexpr std::size_t kSlotUntilPressOffset = 39;
constexpr std::size_t kSlotUntilReleaseOffset = 40;
constexpr std::size_t kSlotHeadSize = 41;
constexpr std::size_t kSlotRowOffset = 41;
static_assert(kSlotRowOffset + kFunctionRowSize == kSlotRecordSize);

// Hot-key choices kept in the head of a key-function slot.
constexpr std::size_t kSlotHotKeyNoneOffset = 0;
constexpr std::size_t kSlotHotKeyCtrlOffset = 1;
constexpr std::size_t kSlotHotKeyShiftOffset = 2;
constexpr std::size_t kSlotHotKeyAltOffset = 3;
constexpr std::size_t kSlotHotKeyWinOffset = 4;

constexpr std::uint8_t kDelayFlagRecord = 0x01;
constexpr std::uint8_t kDelayFlagFixed = 0x02;
constexpr std::uint8_t kDelayFlagNewRecord = 0x04;

using SlotRecord = std::array<std::uint8_t, kSlotRecordSize>;

inline Bytes SlotRow(Bytes slot) {
  return slot.subspan(kSlotRowOffset, kFunctionRowSize);
}
inline ConstBytes SlotRow(ConstBytes slot) {
  return slot.subspan(kSlotRowOffset, kFunctionRowSize);
}

}  // namespace vermio
