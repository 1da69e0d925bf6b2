#include "model/button_function.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/catalogue.h"
#include "model/slot_record.h"

namespace vermio {
namespace {

// A slot whose head carries a macro's name and play settings, and a row of
// another kind: the forms below replace the row by their template first.
SlotRecord CopySlotWithHead() {
  SlotRecord slot{};
  slot[0] = 'M';
  slot[kSlotRepeatCountOffset] = 7;
  const FunctionRow& copy = CatalogueRow(23);
  std::copy(copy.begin(), copy.end(), SlotRow(Bytes(slot)).begin());
  return slot;
}

std::vector<std::uint8_t> Head(const SlotRecord& slot) {
  return {slot.begin(), slot.begin() + kSlotHeadSize};
}

std::vector<std::uint8_t> RowStart(const SlotRecord& slot, std::size_t n) {
  return {slot.begin() + kSlotRowOffset, slot.begin() + kSlotRowOffset + n};
}

TEST(ButtonFunctionTest, FormsBuildTheRowsTheEditorsBuild) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> rowStart;  // Category, CaptionIndex, RepeatCount, WordCount, words
    bool headCleared;                    // the repeat editors start from a clean head
    const char* readBack;
  };
  const Case cases[] = {
      // Fire click, right button, 50 ms, 10 times: the editor's example row.
      {"fire-click:right,50,10",
       {0x02, 0x12, 0x0A, 0x04, 0x02, 0x20, 0x32, 0xC0, 0x02, 0x60, 0x32, 0xC0, 0x00},
       true,
       "fire-click:right,50,10"},
      {"FIRE-CLICK:Middle,255,0",
       {0x02, 0x12, 0x00, 0x04, 0x04, 0x20, 0xFF, 0xC0, 0x04, 0x60, 0xFF, 0xC0, 0x00},
       true,
       "fire-click:middle,255,0"},
      // Fire key on the key named ",<" (usage 0x36), 20 ms, 3 times.
      {"fire-key:,<,20,3",
       {0x04, 0x11, 0x03, 0x04, 0x36, 0x00, 0x14, 0xC0, 0x36, 0x40, 0x14, 0xC0, 0x00},
       true,
       "fire-key:,<,20,3"},
      // Consumer key: press word 0x10E2, release 0x50E2.
      {"fire-key:mute,2,1",
       {0x04, 0x11, 0x01, 0x04, 0xE2, 0x10, 0x02, 0xC0, 0xE2, 0x50, 0x02, 0xC0},
       true,
       "fire-key:Mute,2,1"},
      // Ctrl, Shift, Alt, Win words, then F5 (usage 0x3E).
      {"combo:ctrl+shift+f5",
       {0x03, 0x13, 0x00, 0x05, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x00},
       false,
       "combo:Ctrl+Shift+F5"},
      // A key whose name holds '+' after a modifier.
      {"combo:Win+=+",
       {0x03, 0x13, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x2E, 0x00},
       false,
       "combo:Win+=+"},
      // Modifiers alone.
      {"combo:alt",
       {0x03, 0x13, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00},
       false,
       "combo:Alt"},
      {"combo:NPAD +",
       {0x03, 0x13, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x57, 0x00},
       false,
       "combo:NPAD +"},
      // A catalogue function by caption: the row only, the head untouched.
      {"play / PAUSE", {0x05, 0x19, 0x00, 0x01, 0xCD, 0x10, 0x00}, false, "Play / pause"},
  };
  for (const Case& c : cases) {
    SlotRecord slot = CopySlotWithHead();
    const std::vector<std::uint8_t> headBefore = Head(slot);
    const std::optional<std::string> error = AssignButtonFunction(slot, c.text, nullptr);
    ASSERT_FALSE(error) << c.text << ": " << *error;
    EXPECT_EQ(RowStart(slot, c.rowStart.size()), c.rowStart) << c.text;
    EXPECT_EQ(ButtonFunctionText(slot), c.readBack) << c.text;
    if (c.headCleared) {
      EXPECT_EQ(Head(slot), std::vector<std::uint8_t>(kSlotHeadSize, 0)) << c.text;
    } else if (std::string_view(c.text).rfind("combo:", 0) != 0) {
      EXPECT_EQ(Head(slot), headBefore) << c.text;
    }
  }
}

TEST(ButtonFunctionTest, ACombinationKeepsHeadAndChoices) {
  SlotRecord slot = CopySlotWithHead();
  ASSERT_FALSE(AssignButtonFunction(slot, "combo:ctrl+alt+delete", nullptr));
  // Head bytes 0..4: None, Ctrl, Shift, Alt, Win; the rest of the head stays.
  EXPECT_EQ(std::vector<std::uint8_t>(slot.begin(), slot.begin() + 5),
            (std::vector<std::uint8_t>{0, 1, 0, 1, 0}));
  EXPECT_EQ(slot[kSlotRepeatCountOffset], 7);
  // An existing combination is edited in place: the row's later words stay.
  SetRowWord(SlotRow(Bytes(slot)), 6, 0x1234);
  ASSERT_FALSE(AssignButtonFunction(slot, "combo:shift+a", nullptr));
  EXPECT_EQ(RowWord(SlotRow(ConstBytes(slot)), 6), 0x1234);
  EXPECT_EQ(ButtonFunctionText(slot), "combo:Shift+A");
}

TEST(ButtonFunctionTest, RefusalsLeaveTheSlotAlone) {
  for (const char* text : {"Mouse click", "Assign Macro", "fire-key:a,50", "fire-key:,50,1",
                           "fire-click:,50,1", "combo:ctrl+", "macro:", "unknown:3", ""}) {
    SlotRecord slot = CopySlotWithHead();
    const SlotRecord before = slot;
    EXPECT_TRUE(AssignButtonFunction(slot, text, nullptr)) << text;
    EXPECT_EQ(slot, before) << text;
  }
}

TEST(ButtonFunctionTest, FunctionsAreTheCatalogueWithoutItsTemplates) {
  const std::vector<AssignableFunction> functions = AssignableFunctions();
  ASSERT_EQ(functions.size(), 59u);
  EXPECT_EQ(functions.front().caption, "Left Click");
  EXPECT_EQ(functions.front().kind, "mouse");
  EXPECT_TRUE(functions.front().inMenu);
  int hidden = 0;
  for (const AssignableFunction& f : functions) {
    hidden += f.inMenu ? 0 : 1;
    if (f.caption == "Profile up" || f.caption == "Shift" || f.caption == "Report rate +") {
      EXPECT_FALSE(f.inMenu) << f.caption;
    }
    if (f.caption == "Mute") {
      EXPECT_EQ(f.kind, "multimedia");
    }
  }
  // Hidden entries: Profile cycle/up/down (in a hidden submenu), Scroll up and
  // down, Tilt left and right, Assign a launch, Shift, Open Driver; and the
  // three report-rate rows, which have no entry.
  EXPECT_EQ(hidden, 13);
}

}  // namespace
}  // namespace vermio
