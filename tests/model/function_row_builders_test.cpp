/*
 * Checks the builders that turn a macro, fire click, fire key or hot key into a 254-byte function
 * row, and the captions read back from the result. A builder starts from a catalogue template,
 * whose caption byte it keeps, and fills in the repeat, the word count and the words. The macro
 * and fire builders work on the row alone, while the hot-key builder takes the whole slot record,
 * because it also stores its settings in the bytes ahead of the row.
 */
#include "model/function_row_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/captions.h"
#include "model/catalogue.h"
#include "model/slot_record.h"

namespace vermio {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// A full 254-byte row: the given leading bytes, zeros after them.
FunctionRow RowOf(std::initializer_list<std::uint8_t> leading) {
  FunctionRow row{};
  // The copy has no bounds check, so the list must not be longer than a row.
  std::copy(leading.begin(), leading.end(), row.begin());
  return row;
}

// A record whose row is the catalogue template at templateRow.
SlotRecord SlotWithTemplate(int templateRow) {
  SlotRecord slot{};
  const FunctionRow& row = CatalogueRow(templateRow);
  std::copy(row.begin(), row.end(), slot.begin() + kSlotRowOffset);
  return slot;
}

FunctionRow RowOfSlot(const SlotRecord& slot) {
  // Left uninitialised because the copy fills it, which relies on the row running exactly to the
  // end of the record.
  FunctionRow row;
  std::copy(slot.begin() + kSlotRowOffset, slot.end(), row.begin());
  return row;
}

// A delay is 0xC000 plus the milliseconds (0x1E is 30), and a release is the press word plus
// 0x4000.
const std::uint16_t kJump[] = {0x002C, 0xC01E, 0x402C};  // Spacebar, 30 ms, Spacebar up

TEST(MacroRow, JumpInEachLoopMode) {
  struct Case {
    LoopMode mode;
    FunctionRow expected;
  };
  // The mode shows in two bytes: LoopTimes puts the count 3 in byte 2, UntilRelease puts 0 there,
  // and UntilPress sets bit 0x80 of byte 0, turning 0x08 into 0x88.
  const Case cases[] = {
      {LoopMode::LoopTimes, RowOf({0x08, 0x07, 0x03, 0x03, 0x2C, 0x00, 0x1E, 0xC0, 0x2C, 0x40})},
      {LoopMode::UntilRelease, RowOf({0x08, 0x07, 0x00, 0x03, 0x2C, 0x00, 0x1E, 0xC0, 0x2C, 0x40})},
      // The play count stays the template's 1.
      {LoopMode::UntilPress, RowOf({0x88, 0x07, 0x01, 0x03, 0x2C, 0x00, 0x1E, 0xC0, 0x2C, 0x40})},
  };
  for (const Case& c : cases) {
    FunctionRow row = CatalogueRow(kRowMacroTemplate);
    ASSERT_TRUE(EncodeMacroRow(row, kJump, c.mode, 3));
    EXPECT_EQ(row, c.expected) << static_cast<int>(c.mode);
  }
}

TEST(MacroRow, LeavingUntilPressClearsTheLoopBit) {
  FunctionRow row = CatalogueRow(kRowMacroTemplate);
  ASSERT_TRUE(EncodeMacroRow(row, kJump, LoopMode::UntilPress, 3));
  // The row still carries 0x88 from the first call, so the encoder has to clear the bit and not
  // just set it when needed.
  ASSERT_TRUE(EncodeMacroRow(row, kJump, LoopMode::LoopTimes, 5));
  EXPECT_EQ(row[0], 0x08);
  EXPECT_EQ(row[2], 5);
}

TEST(MacroRow, ShorteningKeepsTheOldWordsPastTheCount) {
  FunctionRow row = CatalogueRow(kRowMacroTemplate);
  std::vector<std::uint16_t> ten;
  for (std::uint16_t i = 0; i < 10; ++i) {
    ten.push_back(static_cast<std::uint16_t>(0x0004 + i));
  }
  ASSERT_TRUE(EncodeMacroRow(row, ten, LoopMode::LoopTimes, 1));
  const std::uint16_t four[] = {0x2001, 0xC005, 0x6001, 0xC005};
  ASSERT_TRUE(EncodeMacroRow(row, four, LoopMode::LoopTimes, 1));
  // Four words end at byte 11. Bytes 12 to 23 still hold words 0x0008 to 0x000D of the longer
  // macro, which the count of 4 keeps out of play.
  EXPECT_EQ(row, RowOf({0x08, 0x07, 0x01, 0x04, 0x01, 0x20, 0x05, 0xC0, 0x01, 0x60, 0x05, 0xC0,
                        0x08, 0x00, 0x09, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0C, 0x00, 0x0D, 0x00}));
}

TEST(MacroRow, AtMostOneHundredTwentyFiveWords) {
  FunctionRow row = CatalogueRow(kRowMacroTemplate);
  // 125 words take 250 bytes and the head takes 4, which fills the row exactly; the last word sits
  // in bytes 252 and 253.
  const std::vector<std::uint16_t> full(125, 0xC001);
  ASSERT_TRUE(EncodeMacroRow(row, full, LoopMode::LoopTimes, 1));
  EXPECT_EQ(row[3], 125);
  EXPECT_EQ(row[252], 0x01);
  EXPECT_EQ(row[253], 0xC0);
  const FunctionRow before = row;
  const std::vector<std::uint16_t> tooMany(126, 0x002C);
  EXPECT_FALSE(EncodeMacroRow(row, tooMany, LoopMode::LoopTimes, 1));
  // The length is refused before anything is written, so the earlier macro survives whole.
  EXPECT_EQ(row, before);
}

TEST(LoopModes, OneByteSetAndReadInOrder) {
  SlotRecord slot{};
  SetLoopMode(slot, LoopMode::UntilRelease);
  EXPECT_EQ(slot[38], 0);
  EXPECT_EQ(slot[39], 0);
  EXPECT_EQ(slot[40], 1);
  EXPECT_EQ(LoopModeOfRecord(slot), LoopMode::UntilRelease);
  // Bytes 38, 39 and 40 are flags for LoopTimes, UntilPress and UntilRelease, and the first one
  // set wins. With all three set the answer is LoopTimes; once byte 38 is cleared it is
  // UntilPress, although byte 40 is still set.
  slot[38] = 1;
  slot[39] = 1;
  EXPECT_EQ(LoopModeOfRecord(slot), LoopMode::LoopTimes);
  slot[38] = 0;
  EXPECT_EQ(LoopModeOfRecord(slot), LoopMode::UntilPress);
}

TEST(FireClickRow, RightButtonAtSpeedFiftyTenTimes) {
  FunctionRow row = CatalogueRow(kRowFireClickTemplate);
  // Button 1 becomes mask 0x02, giving press 0x2002 and release 0x6002, each followed by the delay
  // 0xC032 for a speed of 50; the times value 10 goes into byte 2.
  EncodeFireClickRow(row, 1, 50, 10);
  EXPECT_EQ(row, RowOf({0x02, 0x12, 0x0A, 0x04, 0x02, 0x20, 0x32, 0xC0, 0x02, 0x60, 0x32, 0xC0}));
  EXPECT_EQ(FireClickButtonOfRow(row), kFireClickRight);
}

TEST(FireClickRow, ButtonsSpeedsAndTimesAreClamped) {
  struct Case {
    int button, speed, times;
    std::uint8_t mask, delayLow, delayHigh, repeat;
  };
  // Buttons 0, 1 and 2 give masks 1, 2 and 4, and other numbers fall back to the left button.
  // Speed is held to 0..255 because a larger one would spill into the high byte of the delay word:
  // 256 would turn 0xC000 into 0xC100.
  const Case cases[] = {
      {0, 255, 255, 0x01, 0xFF, 0xC0, 255},  // the largest values the edits allow
      {2, 0, 0, 0x04, 0x00, 0xC0, 0},        // empty edits read as 0
      {7, 256, 256, 0x01, 0xFF, 0xC0, 255}, {1, 5000, 1000, 0x02, 0xFF, 0xC0, 255},
      {-1, -4, -2, 0x01, 0x00, 0xC0, 0},
  };
  for (const Case& c : cases) {
    FunctionRow row = CatalogueRow(kRowFireClickTemplate);
    EncodeFireClickRow(row, c.button, c.speed, c.times);
    EXPECT_EQ(row, RowOf({0x02, 0x12, c.repeat, 0x04, c.mask, 0x20, c.delayLow, c.delayHigh, c.mask,
                          0x60, c.delayLow, c.delayHigh}))
        << c.button << " " << c.speed << " " << c.times;
  }
}

TEST(FireKeyRow, KeyboardAndConsumerKeys) {
  FunctionRow row = CatalogueRow(kRowFireKeyTemplate);
  ASSERT_TRUE(EncodeFireKeyRow(row, 0x003E, 30, 5));  // F5
  EXPECT_EQ(row, RowOf({0x04, 0x11, 0x05, 0x04, 0x3E, 0x00, 0x1E, 0xC0, 0x3E, 0x40, 0x1E, 0xC0}));
  // The key is passed as a press word, 0x10E9, not as the key code 0x80E9. Its release is 0x50E9,
  // and the speed of 300 is cut to 0xFF.
  ASSERT_TRUE(EncodeFireKeyRow(row, 0x10E9, 300, 2));  // Volume+
  EXPECT_EQ(row, RowOf({0x04, 0x11, 0x02, 0x04, 0xE9, 0x10, 0xFF, 0xC0, 0xE9, 0x50, 0xFF, 0xC0}));
}

TEST(FireKeyRow, FailsWithoutAKey) {
  FunctionRow row = CatalogueRow(kRowFireKeyTemplate);
  // A key word of 0 means that no key was chosen.
  EXPECT_FALSE(EncodeFireKeyRow(row, 0, 30, 5));
  EXPECT_EQ(row, CatalogueRow(kRowFireKeyTemplate));
}

TEST(HotKeyRecord, CtrlAltDelete) {
  SlotRecord slot = SlotWithTemplate(kRowHotKeyTemplate);
  ASSERT_TRUE(EncodeHotKeyRecord(slot, {.ctrl = true, .alt = true, .keyWord = 0x004C}));
  // There are always five words, with a fixed place for each modifier and the key last. An unused
  // modifier leaves a zero word: here 0x0100 for Ctrl, 0, 0x0400 for Alt, 0, then 0x004C.
  EXPECT_EQ(RowOfSlot(slot), RowOf({0x03, 0x13, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04,
                                    0x00, 0x00, 0x4C, 0x00}));
  EXPECT_EQ(ByteVector(slot.begin(), slot.begin() + 5), (ByteVector{0, 1, 0, 1, 0}));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindHotKey), "Ctrl+Alt+Delete");
}

TEST(HotKeyRecord, NoneDropsTheModifiersButRemembersThem) {
  SlotRecord slot = SlotWithTemplate(kRowHotKeyTemplate);
  ASSERT_TRUE(EncodeHotKeyRecord(slot, {.ctrl = true, .shift = true, .keyWord = 0x003E}));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindHotKey), "Ctrl+Shift+F5");
  ASSERT_TRUE(
      EncodeHotKeyRecord(slot, {.none = true, .ctrl = true, .shift = true, .keyWord = 0x003E}));
  EXPECT_EQ(RowOfSlot(slot), RowOf({0x03, 0x13, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x3E, 0x00}));
  // The bytes ahead of the row remember none, Ctrl and Shift as set, although their words in the
  // row are now 0.
  EXPECT_EQ(ByteVector(slot.begin(), slot.begin() + 5), (ByteVector{1, 1, 1, 0, 0}));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindHotKey), "F5");
}

TEST(HotKeyRecord, NeedsAKeyOrAModifier) {
  const SlotRecord start = SlotWithTemplate(kRowHotKeyTemplate);
  SlotRecord slot = start;
  EXPECT_FALSE(EncodeHotKeyRecord(slot, {}));
  // With none set the Ctrl flag adds nothing, so no key and no modifier would be left to send.
  EXPECT_FALSE(EncodeHotKeyRecord(slot, {.none = true, .ctrl = true}));
  EXPECT_EQ(slot, start);
  ASSERT_TRUE(EncodeHotKeyRecord(slot, {.win = true}));
  EXPECT_EQ(RowOfSlot(slot), RowOf({0x03, 0x13, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x08, 0x00, 0x00}));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindHotKey), "Win");
}

TEST(FunctionCaptions, FireClickNamesTheButton) {
  struct Case {
    std::uint16_t firstWord;
    std::uint8_t wordCount;
    const char* label;
  };
  // 0x2006 carries both the right and the middle bit, and right is tested first. In the template,
  // 0xC00A also has bit 0x02 set, so the count of 0 must be checked before the word or the caption
  // would name the right button.
  const Case cases[] = {
      {0x2001, 4, "LB Click"}, {0x2002, 4, "RB Click"}, {0x2004, 4, "MB Click"},
      {0x2006, 4, "RB Click"}, {0xC00A, 0, "LB Click"},  // the template: no words, so the left
                                                         // button
  };
  for (const Case& c : cases) {
    SlotRecord slot = SlotWithTemplate(kRowFireClickTemplate);
    slot[kSlotRowOffset + 3] = c.wordCount;
    slot[kSlotRowOffset + 4] = static_cast<std::uint8_t>(c.firstWord & 0xFF);
    slot[kSlotRowOffset + 5] = static_cast<std::uint8_t>(c.firstWord >> 8);
    EXPECT_EQ(FunctionCaption(slot, kCaptionKindFireClick), c.label) << std::hex << c.firstWord;
  }
}

TEST(FunctionCaptions, FireClickWithoutCaptionListIsEmpty) {
  SlotRecord slot = SlotWithTemplate(kRowFireClickTemplate);
  EncodeFireClickRow(SlotRow(Bytes(slot)), 2, 10, 1);
  SetCaptionListInUse(nullptr);
  const std::string label = FunctionCaption(slot, kCaptionKindFireClick);
  // Restored before the check, since other tests need the English list.
  SetCaptionListInUse(&EnglishCaptions());
  EXPECT_EQ(label, "");
}

TEST(FunctionCaptions, FireKeyNamesTheKey) {
  SlotRecord slot = SlotWithTemplate(kRowFireKeyTemplate);
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindFireKey), "");
  ASSERT_TRUE(EncodeFireKeyRow(SlotRow(Bytes(slot)), 0x10E9, 10, 1));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindFireKey), "Volume+");
  // Encoding accepts any word but 0, so a row can be valid and still have no key name to show.
  ASSERT_TRUE(EncodeFireKeyRow(SlotRow(Bytes(slot)), 0x0001, 10, 1));  // a usage no key has
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindFireKey), "");
}

TEST(FunctionCaptions, MacroShowsItsNameWithoutTheLastUnit) {
  SlotRecord slot = SlotWithTemplate(kRowMacroTemplate);
  WriteUtf16Field(slot, 0, 15, u"ABCDEFGHIJKLMNO");
  // Fifteen units fill bytes 0 to 29, so byte 30 belongs to the sixteenth, which the caption must
  // leave out.
  slot[30] = 'Z';
  EXPECT_EQ(FunctionCaption(slot, 3), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindMacro), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(FunctionCaption(slot, 5), "");
}

}  // namespace
}  // namespace vermio
