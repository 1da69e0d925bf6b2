// The one editor of a profile that the window's pages and the keys of the
// tool and the bus share: ranges, refusals that change nothing, the Left
// Click rule in both of its checks, colours with the header bytes they
// resolve to, and the slot an editor dialog starts from.
#include "model/profile_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/device_header.h"
#include "model/function_row.h"
#include "test_support/expected_profile.h"

namespace vermio {
namespace {

ProfileRecord DefaultProfile() {
  ProfileRecord record{};
  BuildDefaultProfile(record, 0);
  return record;
}

// The record must be the hand-written default profile 1 byte for byte.
void ExpectDefaultBytes(const ProfileRecord& record, const std::string& what) {
  EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.end()),
            testing::ExpectedDefaultProfile(0))
      << what;
}

TEST(ProfileEditorTest, EveryNumberIsCheckedAgainstTheWindowsRange) {
  using Edit = std::function<EditOutcome(ProfileEditor&, std::int64_t)>;
  struct Case {
    const char* what;
    Edit edit;
    std::int64_t lowest;
    std::int64_t highest;
    const char* reason;
  };
  const Case cases[] = {
      {"current stage", [](ProfileEditor& e, std::int64_t v) { return e.SetCurrentStage(v); }, 0, 5,
       "from 0 to 5"},
      {"step", [](ProfileEditor& e, std::int64_t v) { return e.SetStageStep(2, v); }, 0, 8,
       "from 0 to 8"},
      {"axis", [](ProfileEditor& e, std::int64_t v) { return e.SetAxis(SensitivityAxis::Y, v); }, 1,
       10, "from 1 to 10"},
      {"effect", [](ProfileEditor& e, std::int64_t v) { return e.SetLightEffect(v); }, 0, 9,
       "from 0 to 9"},
      {"speed", [](ProfileEditor& e, std::int64_t v) { return e.SetLightSpeed(v); }, 0, 4,
       "from 0 to 4"},
      {"pointer", [](ProfileEditor& e, std::int64_t v) { return e.SetPointerSpeed(v); }, 1, 20,
       "from 1 to 20"},
      {"double click", [](ProfileEditor& e, std::int64_t v) { return e.SetDoubleClickTime(v); },
       200, 900, "from 200 to 900"},
      {"wheel", [](ProfileEditor& e, std::int64_t v) { return e.SetWheelLines(v); }, 1, 10,
       "from 1 to 10"},
      {"palette",
       [](ProfileEditor& e, std::int64_t v) {
         return e.EditLightColour(ColourEdit{std::nullopt, v, std::nullopt});
       },
       0, 32, "from 0 to 32"},
      {"rgb",
       [](ProfileEditor& e, std::int64_t v) {
         return e.EditStageColour(1, ColourEdit{std::nullopt, std::nullopt, v});
       },
       0, 0xFFFFFF, "#000000 to #FFFFFF"},
  };
  for (const Case& c : cases) {
    // Just outside each end, and a value that a cut to 32 bits would bring
    // inside the range.
    for (const std::int64_t outside :
         {c.lowest - 1, c.highest + 1, (std::int64_t{1} << 32) + c.lowest}) {
      ProfileRecord record = DefaultProfile();
      ProfileEditor editor(record);
      const EditOutcome outcome = c.edit(editor, outside);
      ASSERT_FALSE(outcome.Ok()) << c.what << " took " << outside;
      EXPECT_NE(outcome.refusal->find(c.reason), std::string::npos) << *outcome.refusal;
      ExpectDefaultBytes(record, c.what);
    }
    for (const std::int64_t inside : {c.lowest, c.highest}) {
      ProfileRecord record = DefaultProfile();
      ProfileEditor editor(record);
      EXPECT_TRUE(c.edit(editor, inside).Ok()) << c.what << " refused " << inside;
    }
  }
}

TEST(ProfileEditorTest, ReportRatesAreTheMousesFourAndNoOther) {
  struct Case {
    std::int64_t hertz;
    std::uint8_t interval;  // header byte 0; 0 = refused
  };
  const Case cases[] = {{125, 8}, {250, 4}, {500, 2},  {1000, 1},
                        {300, 0}, {0, 0},   {-250, 0}, {(std::int64_t{1} << 32) + 250, 0}};
  for (const Case& c : cases) {
    ProfileRecord record = DefaultProfile();
    const EditOutcome outcome = ProfileEditor(record).SetReportRate(c.hertz);
    EXPECT_EQ(outcome.Ok(), c.interval != 0) << c.hertz;
    EXPECT_EQ(record[9900], c.interval != 0 ? c.interval : 0x02) << c.hertz;
  }
}

// The light's colour choice and the header bytes it resolves to change
// together; a stage keeps its choice, its header bytes follow at the rebuild.
TEST(ProfileEditorTest, TheLightColourReachesTheHeaderAtOnce) {
  struct Case {
    ColourEdit edit;
    std::vector<std::uint8_t> choice;  // record bytes 10028..10033
    std::vector<std::uint8_t> header;  // header bytes 55..57
  };
  const Case cases[] = {
      // Palette entry 11 (0x00FF00): Custom 0, Rgb kept, index 11.
      {{false, 11, std::nullopt}, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x0B}, {0x00, 0xFF, 0x00}},
      // An own colour 0x00563412 (#123456): Custom 1, index 4 kept.
      {{true, std::nullopt, 0x563412}, {0x01, 0x12, 0x34, 0x56, 0x00, 0x04}, {0x12, 0x34, 0x56}},
      // Only the mode: the default's own colour 0x00FF00FF shows.
      {{true, std::nullopt, std::nullopt},
       {0x01, 0xFF, 0x00, 0xFF, 0x00, 0x04},
       {0xFF, 0x00, 0xFF}},
  };
  for (const Case& c : cases) {
    ProfileRecord record = DefaultProfile();
    ASSERT_TRUE(ProfileEditor(record).EditLightColour(c.edit).Ok());
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 10028, record.begin() + 10034), c.choice);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 9955, record.begin() + 9958), c.header);
  }
  ProfileRecord record = DefaultProfile();
  EXPECT_FALSE(ProfileEditor(record).EditStageColour(3, ColourEdit{false, 1, std::nullopt}).Ok())
      << "only the first three stages keep a colour";
  ExpectDefaultBytes(record, "stage 4 colour");
}

// A profile whose only Left Click is layer 0 of button 3.
ProfileRecord OnlyLeftClickOnButtonThree() {
  ProfileRecord record = DefaultProfile();
  const FunctionRow& off = CatalogueRow(kRowButtonOff);
  const FunctionRow& left = CatalogueRow(kRowLeftClick);
  std::copy(off.begin(), off.end(), SlotRow(ProfileSlot(record, 0, 0)).begin());
  std::copy(off.begin(), off.end(), SlotRow(ProfileSlot(record, 0, 1)).begin());
  std::copy(left.begin(), left.end(), SlotRow(ProfileSlot(record, 2, 0)).begin());
  return record;
}

TEST(ProfileEditorTest, TheOnlyLeftClickStaysAtEveryEditOrAtTheEndOfAChange) {
  using Edit = std::function<EditOutcome(ProfileEditor&)>;
  const SlotRecord copySlot = [] {
    SlotRecord slot{};
    const FunctionRow& copy = CatalogueRow(23);
    std::copy(copy.begin(), copy.end(), SlotRow(Bytes(slot)).begin());
    return slot;
  }();
  const std::pair<const char*, Edit> edits[] = {
      {"catalogue row", [](ProfileEditor& e) { return e.AssignCatalogueRow(2, 0, 23); }},
      {"editor's slot", [&](ProfileEditor& e) { return e.AssignSlot(2, 0, copySlot); }},
      {"function text", [](ProfileEditor& e) { return e.AssignFunctionText(2, "Copy", nullptr); }},
  };
  for (const auto& [what, edit] : edits) {
    ProfileRecord record = OnlyLeftClickOnButtonThree();
    const ProfileRecord before = record;
    ProfileEditor editor(record);
    EXPECT_FALSE(editor.MayReassign(2, 0));
    EXPECT_TRUE(editor.MayReassign(3, 0));
    const EditOutcome outcome = edit(editor);
    ASSERT_FALSE(outcome.Ok()) << what;
    EXPECT_EQ(*outcome.refusal, "the profile's only Left Click cannot be reassigned");
    EXPECT_EQ(record, before) << what;

    // Checked at the end, the Left Click may move first or afterwards.
    ProfileRecord moved = OnlyLeftClickOnButtonThree();
    ProfileEditor change(moved, LeftClickCheck::WhenFinished);
    ASSERT_TRUE(edit(change).Ok()) << what;
    EXPECT_FALSE(change.Finish().Ok()) << what << ": no Left Click is left";
    ASSERT_TRUE(change.AssignFunctionText(6, "left click", nullptr).Ok());
    EXPECT_TRUE(change.Finish().Ok()) << what;
  }
  // A profile that never had a Left Click may be edited freely.
  ProfileRecord none = OnlyLeftClickOnButtonThree();
  const FunctionRow& off = CatalogueRow(kRowButtonOff);
  std::copy(off.begin(), off.end(), SlotRow(ProfileSlot(none, 2, 0)).begin());
  ProfileEditor editor(none, LeftClickCheck::WhenFinished);
  ASSERT_TRUE(editor.AssignCatalogueRow(4, 0, 23).Ok());
  EXPECT_TRUE(editor.Finish().Ok());
}

// The slot each editor dialog starts from, the rule the button page and the
// tool's forms share. The slot holds a macro named "M" with repeat count 7.
TEST(ProfileEditorTest, EditorDialogsStartFromTheSlotOrTheirTemplate) {
  ProfileRecord record = DefaultProfile();
  const Bytes macro = ProfileSlot(record, 4, 0);
  std::fill(macro.begin(), macro.end(), std::uint8_t{0});
  macro[0] = 'M';
  macro[kSlotRepeatCountOffset] = 7;
  macro[kSlotRowOffset] = 0x08;      // Category 8, macro
  macro[kSlotRowOffset + 1] = 0x07;  // caption 7
  macro[kSlotRowOffset + 3] = 0x01;  // one word: 0x2001
  macro[kSlotRowOffset + 4] = 0x01;
  macro[kSlotRowOffset + 5] = 0x20;
  struct Case {
    EditorMode mode;
    std::uint8_t headName;               // head byte 0
    std::uint8_t headRepeat;             // head byte 32
    std::vector<std::uint8_t> rowStart;  // the row's first six bytes
  };
  const Case cases[] = {
      // The macro editor keeps the whole macro slot.
      {EditorMode::MacroManager, 'M', 7, {0x08, 0x07, 0x00, 0x01, 0x01, 0x20}},
      // The hot-key editor: template row 3 (C00A in word 0) and a clean head.
      {EditorMode::HotKey, 0, 0, {0x03, 0x13, 0x00, 0x00, 0x0A, 0xC0}},
      // The repeat editors: a clean head and their templates.
      {EditorMode::FireClick, 0, 0, {0x02, 0x12, 0x00, 0x00, 0x0A, 0xC0}},
      {EditorMode::FireKey, 0, 0, {0x04, 0x11, 0x00, 0x00, 0x0A, 0xC0}},
  };
  for (const Case& c : cases) {
    const SlotRecord start = ProfileEditor(record).EditorStart(4, 0, c.mode);
    EXPECT_EQ(start[0], c.headName) << static_cast<int>(c.mode);
    EXPECT_EQ(start[kSlotRepeatCountOffset], c.headRepeat) << static_cast<int>(c.mode);
    EXPECT_EQ(std::vector<std::uint8_t>(start.begin() + kSlotRowOffset,
                                        start.begin() + kSlotRowOffset + 6),
              c.rowStart)
        << static_cast<int>(c.mode);
  }
}

}  // namespace
}  // namespace vermio
