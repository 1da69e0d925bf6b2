#include "model/button_function.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/log.h"
#include "model/catalogue.h"
#include "model/macro_list.h"
#include "model/slot_record.h"
#include "test_support/temp_dir.h"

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

// A combination given to a slot of another kind starts from a clean head, as
// the window's hot-key editor does: a macro's name and play settings are not
// modifier choices. An existing combination keeps its head and later words.
TEST(ButtonFunctionTest, ACombinationStartsFromACleanHeadUnlessItIsOne) {
  SlotRecord slot = CopySlotWithHead();
  ASSERT_FALSE(AssignButtonFunction(slot, "combo:ctrl+alt+delete", nullptr));
  // Head bytes 0..4: None, Ctrl, Shift, Alt, Win; the rest of the head zero.
  std::vector<std::uint8_t> head(kSlotHeadSize, 0);
  head[1] = 1;
  head[3] = 1;
  EXPECT_EQ(Head(slot), head);
  // An existing combination is edited in place: its head and the row's
  // later words stay.
  slot[kSlotRepeatCountOffset] = 7;
  SetRowWord(SlotRow(Bytes(slot)), 6, 0x1234);
  ASSERT_FALSE(AssignButtonFunction(slot, "combo:shift+a", nullptr));
  EXPECT_EQ(RowWord(SlotRow(ConstBytes(slot)), 6), 0x1234);
  EXPECT_EQ(slot[kSlotRepeatCountOffset], 7);
  EXPECT_EQ(std::vector<std::uint8_t>(slot.begin(), slot.begin() + 5),
            (std::vector<std::uint8_t>{0, 0, 1, 0, 0}));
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

// A slot from bytes written out: the head's name (ASCII), then the row's
// first bytes; everything else zero.
SlotRecord SlotOf(std::string_view name, std::vector<std::uint8_t> rowStart) {
  SlotRecord slot{};
  for (std::size_t i = 0; i < name.size(); ++i) {
    slot[2 * i] = static_cast<std::uint8_t>(name[i]);
  }
  std::copy(rowStart.begin(), rowStart.end(), slot.begin() + kSlotRowOffset);
  return slot;
}

std::string Hex(const SlotRecord& slot, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) {
    text += Format("%02X", slot[i]);
  }
  return text;
}

// get prints, for every slot, a form that writes the same 295 bytes back: the
// readable form when it does, else the slot itself.
TEST(ButtonFunctionTest, EveryStoredSlotHasAFormThatWritesItBack) {
  const std::string zeroHead(2 * kSlotHeadSize, '0');
  struct Case {
    const char* what;
    SlotRecord slot;
    std::string form;
  };
  const Case cases[] = {
      {"a catalogue row", SlotOf("", {0x06, 0x24, 0x00, 0x02, 0x00, 0x01, 0x06, 0x00}), "Copy"},
      {"a catalogue caption over other bytes (repeat count 3)",
       SlotOf("", {0x00, 0x0D, 0x03, 0x01, 0x01, 0x20}), "slot:" + zeroHead + "000D03010120"},
      {"a caption the catalogue does not have (99)",
       SlotOf("", {0x09, 0x63, 0x01, 0x01, 0x01, 0x30}), "slot:" + zeroHead + "096301010130"},
      {"a macro without a name", SlotOf("", {0x08, 0x07, 0x01, 0x02, 0x04, 0x00, 0x04, 0x40}),
       "slot:" + zeroHead + "0807010204000440"},
      {"a fire key without a key (its template)", SlotOf("", {0x04, 0x11, 0x00, 0x00, 0x0A, 0xC0}),
       "slot:" + zeroHead + "04110000" + "0AC0"},
      {"a combination without keys (its template)",
       SlotOf("", {0x03, 0x13, 0x00, 0x00, 0x0A, 0xC0}), "slot:" + zeroHead + "031300000AC0"},
      {"a fire click as the editor builds it",
       SlotOf("", {0x02, 0x12, 0x0A, 0x04, 0x02, 0x20, 0x32, 0xC0, 0x02, 0x60, 0x32, 0xC0}),
       "fire-click:right,50,10"},
      // The head's "M" (4D 00) and the row's last byte end the hex text.
      {"a catalogue row under a macro's head", SlotOf("M", {0x05, 0x19, 0x00, 0x01, 0xCD, 0x10}),
       "Play / pause"},
  };
  for (const Case& c : cases) {
    const std::string form = ButtonFunctionForm(c.slot, nullptr);
    EXPECT_EQ(form, c.form) << c.what;
    // Given to a slot holding something else, the form writes the row back;
    // the whole slot too, but for a catalogue function, which keeps the head.
    SlotRecord other = SlotOf("Old", {0x00, 0x14, 0x00, 0x01, 0x08, 0x20});
    ASSERT_FALSE(AssignButtonFunction(other, form, nullptr)) << c.what;
    EXPECT_EQ(Hex(other, kSlotRowOffset, kSlotRecordSize),
              Hex(c.slot, kSlotRowOffset, kSlotRecordSize))
        << c.what;
    if (form.rfind("slot:", 0) == 0) {
      EXPECT_EQ(other, c.slot) << c.what;
    }
  }
}

// A macro's form is macro:NAME only when the macro list's macro of that name
// is what the slot holds; a name that would forge a line is never printed.
TEST(ButtonFunctionTest, AMacroReadsByNameOnlyWhenTheListHoldsThatMacro) {
  TempDir tmp;
  MacroList macros(tmp.path());
  ASSERT_EQ(macros.AddMacro(), 0);
  ASSERT_TRUE(macros.RenameMacro(0, u"Jump"));
  ASSERT_EQ(macros.AddMacro(), 1);
  ASSERT_TRUE(macros.RenameMacro(1, u"a\nb"));
  SlotRecord jump{};
  const ConstBytes record = macros.Record(0);
  std::copy(record.begin(), record.end(), jump.begin());
  EXPECT_EQ(ButtonFunctionForm(jump, &macros), "macro:Jump");
  EXPECT_EQ(ButtonFunctionForm(jump, nullptr), "macro:Jump") << "taken to be the list's";

  SlotRecord changed = jump;
  changed[kSlotRepeatCountOffset] = 9;  // bound with another repeat count
  EXPECT_EQ(ButtonFunctionForm(changed, &macros).rfind("slot:", 0), 0u);
  SlotRecord forged{};
  const ConstBytes newline = macros.Record(1);
  std::copy(newline.begin(), newline.end(), forged.begin());
  EXPECT_EQ(ButtonFunctionForm(forged, &macros).rfind("slot:", 0), 0u);
  EXPECT_EQ(ButtonFunctionForm(forged, nullptr).rfind("slot:", 0), 0u);
}

TEST(ButtonFunctionTest, ASlotFormIsHexadecimalPairsOfAtMostTheSlotsSize) {
  for (const std::string& text : {std::string("slot:0"), std::string("slot:0G"),
                                  "slot:" + std::string(2 * kSlotRecordSize + 2, '0')}) {
    SlotRecord slot = CopySlotWithHead();
    const SlotRecord before = slot;
    const std::optional<std::string> error = AssignButtonFunction(slot, text, nullptr);
    ASSERT_TRUE(error) << text;
    EXPECT_NE(error->find("pairs of hexadecimal digits"), std::string::npos) << *error;
    EXPECT_EQ(slot, before);
  }
  SlotRecord slot = CopySlotWithHead();
  ASSERT_FALSE(AssignButtonFunction(slot, "SLOT:ff", nullptr));
  EXPECT_EQ(slot[0], 0xFF);
  EXPECT_EQ(std::count(slot.begin() + 1, slot.end(), 0), static_cast<long>(kSlotRecordSize - 1));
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
