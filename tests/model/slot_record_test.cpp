// The head of the 295-byte slot record, read from and written to bytes laid
// out by hand after the record's layout table.
#include "model/slot_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace vermio {
namespace {

using Head = std::array<std::uint8_t, kSlotHeadSize>;

// Fills the whole record first and then lays the head over it, so every byte behind the head holds
// rowFill. A non-zero fill reveals reads or writes that stray out of the head.
SlotRecord RecordWithHead(const Head& head, std::uint8_t rowFill) {
  SlotRecord slot;
  std::fill(slot.begin(), slot.end(), rowFill);
  std::copy(head.begin(), head.end(), slot.begin());
  return slot;
}

// Cuts the head off so that it can be compared as a whole, which also catches changes to bytes a
// test did not mean to touch.
Head HeadOf(const SlotRecord& slot) {
  Head head;
  std::copy(slot.begin(), slot.begin() + kSlotHeadSize, head.begin());
  return head;
}

// "Jump", repeat 7, delay flags 0x05, fixed delay 1000 ms, UntilPress.
constexpr Head kJumpHead = {
    'J',  0x00, 'u',  0x00, 'm',  0x00, 'p',  0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // name, 32 bytes
    0x07,                                                        // RepeatCount
    0x05,                                                        // DelayFlags: record, new record
    0xE8, 0x03, 0x00, 0x00,                                      // FixedDelay 1000
    0x00, 0x01, 0x00,  // LoopTimes, UntilPress, UntilRelease
};

// Flags 0x05 have bit 0 set and bit 1 clear, which reads as Recorded. The delay is 0xE8 + 3 * 256
// = 1000, and the second of the three loop bytes selects UntilPress.
TEST(SlotHead, ReadsTheMacroFields) {
  const SlotRecord slot = RecordWithHead(kJumpHead, 0x11);
  EXPECT_EQ(SlotName(slot), u"Jump");
  EXPECT_EQ(SlotRepeatCount(slot), 7);
  EXPECT_TRUE(SlotRecordsDelays(slot));
  EXPECT_FALSE(SlotUsesFixedDelay(slot));
  EXPECT_EQ(SlotDelayMode(slot), DelayMode::Recorded);
  EXPECT_EQ(SlotFixedDelay(slot), 1000);
  EXPECT_EQ(LoopModeOfRecord(slot), LoopMode::UntilPress);
  EXPECT_FALSE(LoopModeMarked(slot, LoopMode::LoopTimes));
  EXPECT_TRUE(LoopModeMarked(slot, LoopMode::UntilPress));
  EXPECT_FALSE(LoopModeMarked(slot, LoopMode::UntilRelease));
}

// The four bytes form 0xFFFFFFFE, which is -2 when signed; an unsigned read would give 4294967294.
TEST(SlotHead, FixedDelayIsSignedLittleEndian) {
  Head head{};
  head[34] = 0xFE;
  head[35] = 0xFF;
  head[36] = 0xFF;
  head[37] = 0xFF;
  EXPECT_EQ(SlotFixedDelay(RecordWithHead(head, 0)), -2);
}

// The bytes after the head are saved before the setters run and compared afterwards. In the head,
// 200 becomes 0xC8, the delay is stored low byte first, and UntilRelease marks byte 40 while 38
// and 39 stay 0.
TEST(SlotHead, WritesTouchOnlyTheirBytes) {
  SlotRecord slot = RecordWithHead(Head{}, 0x5A);
  const std::vector<std::uint8_t> row(slot.begin() + kSlotRowOffset, slot.end());
  // Set beforehand to show that choosing a delay mode keeps bit 2: 0x04 becomes 0x07.
  slot[kSlotDelayFlagsOffset] = kDelayFlagNewRecord;
  SetSlotRepeatCount(slot, 200);
  SetSlotFixedDelay(slot, 0x01020304);
  SetSlotDelayMode(slot, DelayMode::Fixed);
  SetLoopMode(slot, LoopMode::UntilRelease);
  Head expected{};
  expected[32] = 0xC8;
  expected[33] = 0x07;
  expected[34] = 0x04;
  expected[35] = 0x03;
  expected[36] = 0x02;
  expected[37] = 0x01;
  expected[40] = 0x01;
  EXPECT_EQ(HeadOf(slot), expected);
  EXPECT_EQ(std::vector<std::uint8_t>(slot.begin() + kSlotRowOffset, slot.end()), row);
}

// Bits 0 (record) and 1 (fixed) of DelayFlags; bit 2 and the others stay.
TEST(SlotHead, DelayModeOfEachFlagCombination) {
  struct Case {
    std::uint8_t flags;
    DelayMode mode;
  };
  // Bit 1 decides for Fixed whether or not bit 0 is set; bit 0 matters once bit 1 is clear.
  const Case cases[] = {
      {0x00, DelayMode::Off},   {0x01, DelayMode::Recorded}, {0x02, DelayMode::Fixed},
      {0x03, DelayMode::Fixed}, {0x04, DelayMode::Off},      {0x05, DelayMode::Recorded},
  };
  for (const Case& c : cases) {
    Head head{};
    head[33] = c.flags;
    EXPECT_EQ(SlotDelayMode(RecordWithHead(head, 0)), c.mode) << int{c.flags};
  }
  struct Write {
    DelayMode mode;
    std::uint8_t flags;
  };
  // From 0xF6, Off clears both low bits, Recorded leaves just bit 0 of the two, and Fixed sets
  // both, although bit 1 alone would already read as Fixed. The upper bits stay 0xF4 throughout.
  const Write writes[] = {
      {DelayMode::Off, 0xF4}, {DelayMode::Recorded, 0xF5}, {DelayMode::Fixed, 0xF7}};
  for (const Write& w : writes) {
    Head head{};
    head[33] = 0xF6;
    SlotRecord slot = RecordWithHead(head, 0);
    SetSlotDelayMode(slot, w.mode);
    EXPECT_EQ(slot[33], w.flags) << static_cast<int>(w.mode);
  }
}

// Unlike SetSlotDelayMode, this setter leaves bit 1 alone, so a record marked Fixed still reads as
// Fixed after either call.
TEST(SlotHead, DelaySwitchSetsBitZeroAlone) {
  Head head{};
  head[33] = 0x06;
  SlotRecord slot = RecordWithHead(head, 0);
  SetSlotRecordsDelays(slot, true);
  EXPECT_EQ(slot[33], 0x07);
  SetSlotRecordsDelays(slot, false);
  EXPECT_EQ(slot[33], 0x06);
}

// A hot key keeps None, Ctrl, Shift, Alt and Win in bytes 0..4.
TEST(SlotHead, HotKeyChoicesInTheFirstFiveBytes) {
  // These are the same bytes that hold the first letters of a macro's name, so a slot's head can
  // be read as one or the other, not both.
  Head head{};
  head[0] = 0x01;  // None
  head[2] = 0x01;  // Shift
  head[4] = 0x01;  // Win
  SlotRecord slot = RecordWithHead(head, 0);
  EXPECT_TRUE(HotKeyWithoutModifiers(slot));
  EXPECT_FALSE(HotKeyModifierChosen(slot, HotKeyModifier::Ctrl));
  EXPECT_TRUE(HotKeyModifierChosen(slot, HotKeyModifier::Shift));
  EXPECT_FALSE(HotKeyModifierChosen(slot, HotKeyModifier::Alt));
  EXPECT_TRUE(HotKeyModifierChosen(slot, HotKeyModifier::Win));
  // Each setter writes its own byte: None and Win are cleared, Alt is set, and Shift keeps its
  // earlier 1.
  SetHotKeyWithoutModifiers(slot, false);
  SetHotKeyModifierChosen(slot, HotKeyModifier::Alt, true);
  SetHotKeyModifierChosen(slot, HotKeyModifier::Win, false);
  Head expected{};
  expected[2] = 0x01;
  expected[3] = 0x01;
  EXPECT_EQ(HeadOf(slot), expected);
}

}  // namespace
}  // namespace vermio
