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
#include <string>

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

// --- Head fields of a macro record --------------------------------------------

inline std::u16string SlotName(ConstBytes slot) {
  return ReadUtf16Field(slot, kSlotNameOffset, kSlotNameMaxUnits);
}

inline std::uint8_t SlotRepeatCount(ConstBytes slot) {
  return slot[kSlotRepeatCountOffset];
}
inline void SetSlotRepeatCount(Bytes slot, std::uint8_t count) {
  slot[kSlotRepeatCountOffset] = count;
}

// How recorded macros get their delays: none, the pauses as typed, or the
// fixed delay after every event. Fixed wins over the record bit whatever it
// says, so a record with only bit 1 set reads as Fixed.
enum class DelayMode { Off, Recorded, Fixed };

inline bool SlotRecordsDelays(ConstBytes slot) {
  return (slot[kSlotDelayFlagsOffset] & kDelayFlagRecord) != 0;
}
inline bool SlotUsesFixedDelay(ConstBytes slot) {
  return (slot[kSlotDelayFlagsOffset] & kDelayFlagFixed) != 0;
}
// Sets or clears bit 0 alone.
inline void SetSlotRecordsDelays(Bytes slot, bool on) {
  std::uint8_t& flags = slot[kSlotDelayFlagsOffset];
  flags = static_cast<std::uint8_t>(on ? flags | kDelayFlagRecord : flags & ~kDelayFlagRecord);
}
inline DelayMode SlotDelayMode(ConstBytes slot) {
  if (SlotUsesFixedDelay(slot)) {
    return DelayMode::Fixed;
  }
  return SlotRecordsDelays(slot) ? DelayMode::Recorded : DelayMode::Off;
}
// Rewrites bits 0 and 1 (Fixed sets both); the other flag bits stay.
inline void SetSlotDelayMode(Bytes slot, DelayMode mode) {
  std::uint8_t& flags = slot[kSlotDelayFlagsOffset];
  flags &= static_cast<std::uint8_t>(~(kDelayFlagRecord | kDelayFlagFixed));
  if (mode != DelayMode::Off) {
    flags |= kDelayFlagRecord;
  }
  if (mode == DelayMode::Fixed) {
    flags |= kDelayFlagFixed;
  }
}

inline std::int32_t SlotFixedDelay(ConstBytes slot) {
  return ReadI32(slot, kSlotFixedDelayOffset);
}
inline void SetSlotFixedDelay(Bytes slot, std::int32_t milliseconds) {
  WriteI32(slot, kSlotFixedDelayOffset, milliseconds);
}

enum class LoopMode {
  LoopTimes,     // play the macro repeat-count times per press
  UntilPress,    // play until the button is pressed again
  UntilRelease,  // play while the button is held
};

inline std::size_t LoopModeOffset(LoopMode mode) {
  switch (mode) {
    case LoopMode::LoopTimes:
      return kSlotLoopTimesOffset;
    case LoopMode::UntilPress:
      return kSlotUntilPressOffset;
    case LoopMode::UntilRelease:
      break;
  }
  return kSlotUntilReleaseOffset;
}
// Whether the mode's own byte is set; a damaged record may have several set.
inline bool LoopModeMarked(ConstBytes slot, LoopMode mode) {
  return slot[LoopModeOffset(mode)] != 0;
}
// The loop mode of a record's head: LoopTimes when its byte is set, else
// UntilPress when that one is, else UntilRelease.
inline LoopMode LoopModeOfRecord(ConstBytes slot) {
  if (LoopModeMarked(slot, LoopMode::LoopTimes)) {
    return LoopMode::LoopTimes;
  }
  return LoopModeMarked(slot, LoopMode::UntilPress) ? LoopMode::UntilPress : LoopMode::UntilRelease;
}
// Sets the chosen loop mode's byte and clears the other two.
inline void SetLoopMode(Bytes slot, LoopMode mode) {
  for (LoopMode m : {LoopMode::LoopTimes, LoopMode::UntilPress, LoopMode::UntilRelease}) {
    slot[LoopModeOffset(m)] = m == mode ? 1 : 0;
  }
}

// --- Head fields of a hot-key record ---------------------------------------------

enum class HotKeyModifier { Ctrl, Shift, Alt, Win };

// "None": the hot key goes without modifiers, whatever their bytes say.
inline bool HotKeyWithoutModifiers(ConstBytes slot) {
  return slot[kSlotHotKeyNoneOffset] != 0;
}
inline void SetHotKeyWithoutModifiers(Bytes slot, bool on) {
  slot[kSlotHotKeyNoneOffset] = on ? 1 : 0;
}
inline bool HotKeyModifierChosen(ConstBytes slot, HotKeyModifier modifier) {
  return slot[kSlotHotKeyCtrlOffset + static_cast<std::size_t>(modifier)] != 0;
}
inline void SetHotKeyModifierChosen(Bytes slot, HotKeyModifier modifier, bool on) {
  slot[kSlotHotKeyCtrlOffset + static_cast<std::size_t>(modifier)] = on ? 1 : 0;
}
static_assert(kSlotHotKeyCtrlOffset + static_cast<std::size_t>(HotKeyModifier::Win) ==
              kSlotHotKeyWinOffset);

}  // namespace vermio
