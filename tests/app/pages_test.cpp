// The configuration pages driven in-process: the button page with its menu,
// the sensitivity and lighting pages, and profile management.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <fstream>
#include <optional>

#include "app/main_window_fixture.h"
#include "model/catalogue.h"
#include "model/custom_colours.h"
#include "model/profile_files.h"
#include "pages/colour_panel.h"
#include "skin/names/buttons_names.h"
#include "skin/names/dialog_names.h"
#include "skin/names/frame_names.h"
#include "skin/names/key_editor_names.h"
#include "skin/names/lighting_names.h"
#include "skin/names/macro_manager_names.h"
#include "skin/names/profile_dialog_names.h"
#include "skin/names/sensitivity_names.h"
#include "skin/skin_message_dialog.h"
#include "test_support/element_name.h"

namespace vermio {
namespace {

using testing::Name;

// Adds short access to the edited profile, the pages and their elements to the window fixture.
// Tests change a setting through an element and read the record, or write the record and refresh
// the page.
class PagesTest : public MainWindowTest {
 protected:
  // Looks up the shown profile at each call, so after a click on a profile tab the same expression
  // means the new profile.
  ProfileRecord& Edited() { return session().EditableProfile(pages().ShownProfile()); }
  // as_const selects the read-only form of ProfileHeader. Tests that want to write call
  // ProfileHeader on the record itself.
  ConstBytes Header() { return ProfileHeader(std::as_const(Edited())); }
  SkinSurface& Page(int index) { return *form->Pages().PageSkin(index); }
  SkinElement& Element(int page, const QString& name) {
    SkinElement* b = Page(page).FindButton(name);
    EXPECT_NE(b, nullptr) << name.toStdString();
    return *b;
  }
  QString Caption(int page, const QString& name) { return Element(page, name).Caption; }

  // A slider or spin moved to v by the user: the element holds the value when
  // the page's click handler runs.
  void MoveTo(int page, const QString& name, int v) {
    // Stores the value in the field that fits the element's kind, then calls the page's click
    // handler directly. No mouse event takes part, so the value does not depend on pixel
    // positions.
    SkinElement& b = Element(page, name);
    if (b.Kind == SkinElementKind::Spin) {
      b.SpinValue = v;
    } else {
      b.SliderPos = v;
    }
    Page(page).OnClick()(Page(page), b);
  }

  // Runs `whileOpen` once the next menu or dialog is up.
  static void WhenOpen(std::function<void()> whileOpen) {
    // Call this before the click that opens the menu or dialog. That click does not return until
    // the popup is closed, and the zero timer fires inside the popup's own event loop.
    QTimer::singleShot(0, std::move(whileOpen));
  }
};

std::vector<std::uint8_t> RowPrefix(ConstBytes slot, std::size_t n) {
  // Copies the first n bytes of the slot's row, so n must not be larger than the row. The slot's
  // head is left out, as SlotRow starts behind it.
  const ConstBytes row = SlotRow(slot);
  return {row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n)};
}

// --- Button page -------------------------------------------------------------

TEST_F(PagesTest, CopyOnButtonFourReachesTheMouseAsOnePage) {
  Start();
  form->Pages().ShowPage(kPageButtons);
  TakeLog();
  bool menuOpened = false;
  WhenOpen([&] {
    // Null when no menu came up. The result is kept in a flag and checked after the click has
    // returned.
    QWidget* popup = QApplication::activePopupWidget();
    menuOpened = popup != nullptr;
    // Triggering the action from code does not close the menu, so the popup is closed by hand
    // below. Otherwise the click on the button would keep waiting.
    form->Pages().ButtonMenu().findChild<QAction*>(QStringLiteral("Copy"))->trigger();
    if (popup != nullptr) {
      popup->close();
    }
  });
  Click(Page(kPageButtons), Name(names::buttons::Button(4)));
  Pump();
  EXPECT_TRUE(menuOpened);
  // Element names count buttons from 1 and slots from 0, so Button(4) puts 3 into the menu tag.
  EXPECT_EQ(form->Pages().Buttons().MenuTag(), 3);
  // Catalogue row 23: editing function, caption 36, Ctrl + C.
  EXPECT_EQ(RowPrefix(ProfileSlot(Edited(), 3, 0), 8),
            (std::vector<std::uint8_t>{0x06, 0x24, 0x00, 0x02, 0x00, 0x01, 0x06, 0x00}));
  EXPECT_EQ(Caption(kPageButtons, Name(names::buttons::Button(4))), QStringLiteral("Copy"));
  EXPECT_EQ(Caption(kPageButtons, Name(names::buttons::Twin(4))), QStringLiteral("Copy"));

  // The addresses below follow from the layout: pages are 200 hex bytes apart from C000, so index
  // 3 starts at C000 + 3 * 200 = C600. Eight pieces of 59 bytes and a last one of 40 make 512
  // bytes, the whole page.
  Click(*form->Pages().FrameSkin(), Name(names::frame::kOk));
  Settle();
  // Begin, erase of button 3's page, the page in nine pieces of at most 59
  // bytes, end; the header did not change.
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"2 0000 0", "6 C600 59", "4 C600 59", "4 C63B 59",
                                      "4 C676 59", "4 C6B1 59", "4 C6EC 59", "4 C727 59",
                                      "4 C762 59", "4 C79D 59", "4 C7D8 40", "7 0000 0"}));
}

TEST_F(PagesTest, TheLastLeftClickCannotBeReassigned) {
  Start();
  form->Pages().ShowPage(kPageButtons);
  // Default profile: button 1 keeps Left Click on its shift layer, so it may
  // be reassigned.
  bool menuOpened = false;
  bool warned = false;
  // Either a menu or the warning may open, and both block the click. This closes whichever is
  // there and notes which one it was.
  const auto closeWhatOpened = [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuOpened = true;
      popup->close();
    }
    if (hint->isVisible()) {
      warned = true;
      hint->reject();
    }
  };
  WhenOpen(closeWhatOpened);
  Click(Page(kPageButtons), Name(names::buttons::Button(1)));
  EXPECT_TRUE(menuOpened);
  EXPECT_FALSE(warned);

  // Only slot (2, 0) holds Left Click now.
  for (int b = 0; b < kButtonCount; ++b) {
    for (int l = 0; l < kLayerCount; ++l) {
      // Every slot on every layer is overwritten, because a Left Click left on any of them, such
      // as the default one on the shift layer, would make the reassignment allowed again.
      const FunctionRow& row = CatalogueRow(b == 2 && l == 0 ? kRowLeftClick : kRowButtonOff);
      std::copy(row.begin(), row.end(), SlotRow(ProfileSlot(Edited(), b, l)).begin());
    }
  }
  menuOpened = warned = false;
  WhenOpen(closeWhatOpened);
  // Twin(3) and Button(3) stand for the same slot, (2, 0), so this also shows that the refusal
  // holds for the second column.
  Click(Page(kPageButtons), Name(names::buttons::Twin(3)));
  EXPECT_FALSE(menuOpened);
  EXPECT_TRUE(warned) << names::dialog::kClickWarnFile;
  EXPECT_EQ(SlotRow(ProfileSlot(Edited(), 2, 0))[kRowCaptionIndexOffset], kCaptionLeftClick);

  menuOpened = warned = false;
  WhenOpen(closeWhatOpened);
  // Button 5 does not hold the last Left Click, so its menu opens even now. The guard belongs to
  // the one slot and not to the page.
  Click(Page(kPageButtons), Name(names::buttons::Button(5)));
  EXPECT_TRUE(menuOpened);
  EXPECT_FALSE(warned);
}

TEST_F(PagesTest, PlainEntriesReplaceTheRowAndKeepTheHead) {
  Start();
  // A view into the record and not a copy, so the result of AssignFunction can be read through it.
  Bytes slot = ProfileSlot(Edited(), 1, 0);
  for (std::size_t i = 0; i < kSlotHeadSize; ++i) {
    // Each head byte gets its own value, so a shifted or cleared head would show. The comparison
    // below works with 0xA0 + i without wrapping, which holds for a head of at most 96 bytes.
    slot[i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  // Takes the menu entry's name, the button index, the catalogue row and the layer. True means the
  // slot was changed.
  ASSERT_TRUE(form->Pages().Buttons().AssignFunction("KeyDisabled", 1, kRowButtonOff, 0));
  for (std::size_t i = 0; i < kSlotHeadSize; ++i) {
    EXPECT_EQ(slot[i], 0xA0 + i) << "head byte " << i;
  }
  // Catalogue row 56, "Button off": caption 77.
  EXPECT_EQ(SlotRow(slot)[kRowCaptionIndexOffset], 77);
  // The assignment above went straight to the button page's code, so the label is brought up to
  // date by this call before the caption is read.
  form->Pages().Buttons().LabelButtons(0, 1);
  EXPECT_EQ(Caption(kPageButtons, Name(names::buttons::Button(2))),
            QString::fromStdString(CaptionText(77)));
}

TEST_F(PagesTest, DialogEntriesEditAWorkingCopyOfTheSlot) {
  Start();
  std::vector<std::uint8_t> seen;
  std::optional<EditorMode> seenMode;
  QString seenSkin;
  // The stub editor refers to this variable, so changing it later in the test changes the answer
  // to the next call.
  DialogResult answer = DialogResult::Cancelled;
  MacroEditorLink editor;
  editor.openEditor = [&](const QString& skin, EditorMode mode, Bytes working) {
    seen.assign(working.begin(), working.end());
    seenMode = mode;
    seenSkin = skin;
    // The stub touches its working copy just when it confirms. A 'Z' in the slot afterwards
    // therefore shows that the copy was taken over.
    if (answer == DialogResult::Confirmed) {
      working[0] = 'Z';  // the editor's result
    }
    return answer;
  };
  form->SetMacroEditor(editor);
  Bytes slot = ProfileSlot(Edited(), 4, 0);
  // Kept so that the slot can be put back before the last part, which compares against it.
  const std::vector<std::uint8_t> before(slot.begin(), slot.end());

  // A fire key on button 5 with a name in its head; the repeat editors start
  // from a clean head and the slot's own row.
  slot[0] = 'N';
  // Builds a fire-key row by hand: the category, the caption of the template row and one key. The
  // editor should then be given this row and not the blank template.
  std::fill(SlotRow(slot).begin(), SlotRow(slot).end(), 0);
  SlotRow(slot)[kRowCategoryOffset] = kCategoryFireKey;
  SlotRow(slot)[kRowCaptionIndexOffset] = CatalogueRow(kRowFireKeyTemplate)[kRowCaptionIndexOffset];
  SlotRow(slot)[kRowWordCountOffset] = 4;
  SlotRow(slot)[kRowWordsOffset] = 0x04;  // A
  // Taken after the name byte and the row are in place, so the comparison after the cancel covers
  // the head as well as the row.
  const std::vector<std::uint8_t> fireKey(slot.begin(), slot.end());
  EXPECT_FALSE(form->Pages().Buttons().AssignFunction("KeyboardRepeat", 4, kRowFireKeyTemplate, 0));
  EXPECT_EQ(seenMode, EditorMode::FireKey);
  EXPECT_EQ(seenSkin, Name(names::key_editor::kFireKeyFile));
  ASSERT_EQ(seen.size(), kSlotRecordSize);
  EXPECT_EQ(seen[0], 0) << "clean head";
  EXPECT_EQ(seen[kSlotRowOffset + kRowWordsOffset], 0x04) << "the existing key";
  EXPECT_EQ(std::vector<std::uint8_t>(slot.begin(), slot.end()), fireKey) << "cancelled";

  answer = DialogResult::Confirmed;
  // The entry name picks the dialog: this one leads to the macro manager's skin, KeyboardRepeat to
  // the fire-key skin. The stub confirms now, so the call returns true.
  EXPECT_TRUE(form->Pages().Buttons().AssignFunction("MacroManagement", 4, kRowMacroTemplate, 0));
  EXPECT_EQ(seenSkin, Name(names::macro_manager::kPopupFile));
  EXPECT_EQ(slot[0], 'Z') << "the confirmed copy went into the slot";

  // Without an editor nothing opens and nothing changes.
  form->SetMacroEditor({});
  // Puts the original bytes back first, because the confirmed call above has left its 'Z' in the
  // slot.
  std::copy(before.begin(), before.end(), slot.begin());
  EXPECT_FALSE(
      form->Pages().Buttons().AssignFunction("MouseBtnRepeat", 4, kRowFireClickTemplate, 0));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), slot.begin()));
}

TEST_F(PagesTest, ShiftButtonsAreMarkedOnTheMacroPage) {
  Start();
  const FunctionRow& shift = CatalogueRow(55);
  std::copy(shift.begin(), shift.end(), SlotRow(ProfileSlot(Edited(), 4, 0)).begin());
  // The row was written directly into the record, so the pages learn of it through this refresh.
  form->Pages().RefreshPages();
  const SkinElement& btn5 = Element(kPageMacro, Name(names::macro_manager::ButtonMark(5)));
  EXPECT_EQ(btn5.Caption, QString::fromStdString(CaptionText(kCaptionShift)));
  // A button that acts as Shift cannot be picked on the macro page. Button 4, checked next, shows
  // that its neighbours are left alone.
  EXPECT_FALSE(btn5.Enabled);
  EXPECT_TRUE(Element(kPageMacro, Name(names::macro_manager::ButtonMark(4))).Enabled);
}

// "Combo Key" reads modifier choices only from a key combination's head.
TEST_F(PagesTest, ComboKeyStartsFromAnEmptyHeadUnlessTheButtonHoldsOne) {
  Start();
  std::vector<std::uint8_t> seen;
  MacroEditorLink editor;
  // Records what the editor is given and cancels each time, so the slot stays as the test set it
  // up.
  editor.openEditor = [&](const QString&, EditorMode mode, Bytes working) {
    EXPECT_EQ(mode, EditorMode::HotKey);
    seen.assign(working.begin(), working.end());
    return DialogResult::Cancelled;
  };
  form->SetMacroEditor(editor);
  Bytes slot = ProfileSlot(Edited(), 4, 0);

  // A button bound to the macro "Jump": the head holds the name
  // (4A 00 75 00 6D 00 70 00), repeat count 3, delay flags 05, fixed delay
  // 20 and LoopTimes, none of which are modifier choices. The hot-key editor
  // starts from an empty head and the template row.
  const std::vector<std::uint8_t> jumpHead = {0x4A, 0x00, 0x75, 0x00, 0x6D, 0x00, 0x70, 0x00};
  std::fill(slot.begin(), slot.begin() + kSlotHeadSize, 0);
  std::copy(jumpHead.begin(), jumpHead.end(), slot.begin());
  // These bytes are not zero on purpose: any part of the macro's head that got through to the
  // editor would show in the comparison with an empty head.
  slot[32] = 3;
  slot[33] = 0x05;
  slot[34] = 20;
  slot[38] = 1;
  const FunctionRow& macroRow = CatalogueRow(kRowMacroTemplate);
  std::copy(macroRow.begin(), macroRow.end(), SlotRow(slot).begin());
  // The button holds a macro row, so its head must not be read as modifiers. Byte 2 of the name is
  // 0x75, and in a key combination that byte is the Shift choice, so Shift would appear chosen.
  EXPECT_FALSE(form->Pages().Buttons().AssignFunction("HotKey", 4, kRowHotKeyTemplate, 0));
  ASSERT_EQ(seen.size(), kSlotRecordSize);
  EXPECT_EQ(std::vector<std::uint8_t>(seen.begin(), seen.begin() + kSlotHeadSize),
            std::vector<std::uint8_t>(kSlotHeadSize, 0));
  const FunctionRow& hotKey = CatalogueRow(kRowHotKeyTemplate);
  EXPECT_TRUE(std::equal(hotKey.begin(), hotKey.end(), seen.begin() + kSlotRowOffset));
  EXPECT_TRUE(std::equal(jumpHead.begin(), jumpHead.end(), slot.begin())) << "cancelled";

  // A key combination keeps its head: "None" off, Ctrl and Shift chosen.
  std::fill(slot.begin(), slot.begin() + kSlotHeadSize, 0);
  slot[kSlotHotKeyCtrlOffset] = 1;
  slot[kSlotHotKeyShiftOffset] = 1;
  // With this row the slot holds a key combination, which is what makes the same call below keep
  // the head.
  std::copy(hotKey.begin(), hotKey.end(), SlotRow(slot).begin());
  EXPECT_FALSE(form->Pages().Buttons().AssignFunction("HotKey", 4, kRowHotKeyTemplate, 0));
  // Byte 0 is "None", byte 1 Ctrl and byte 2 Shift, so the pattern 00 01 01 is exactly the choice
  // set above.
  EXPECT_EQ(std::vector<std::uint8_t>(seen.begin(), seen.begin() + 5),
            (std::vector<std::uint8_t>{0x00, 0x01, 0x01, 0x00, 0x00}));
}

// A profile switch relabels both columns of the shift layer and drops the
// macro page's "Shift" marks of the profile shown before.
TEST_F(PagesTest, ProfileSwitchShowsTheShiftLayerAndDropsOldShiftMarks) {
  Start();
  ProfileRecord& first = session().EditableProfile(0);
  ProfileRecord& second = session().EditableProfile(1);
  const FunctionRow& copy = CatalogueRow(23);
  const FunctionRow& shift = CatalogueRow(55);
  // Layer 1 continues the numbering after the eight buttons of layer 0, so slot (2, 1) is shown by
  // the elements numbered 8 + 2 + 1 = 11.
  std::copy(copy.begin(), copy.end(), SlotRow(ProfileSlot(second, 2, 1)).begin());
  std::copy(shift.begin(), shift.end(), SlotRow(ProfileSlot(first, 4, 0)).begin());
  // SelectProfileTab counts from 0, unlike the ProfileTab names on the frame. It also makes the
  // pages show the records that were just written directly.
  form->Pages().SelectProfileTab(0);
  EXPECT_EQ(Caption(kPageMacro, Name(names::macro_manager::ButtonMark(5))),
            QStringLiteral("Shift"));
  // The caption before the switch is checked too, so that "Copy" below can come only from the
  // second profile.
  EXPECT_EQ(Caption(kPageButtons, Name(names::buttons::Twin(11))), QStringLiteral("Middle Button"));

  Click(*form->Pages().FrameSkin(), Name(names::frame::ProfileTab(2)));
  EXPECT_EQ(Caption(kPageButtons, Name(names::buttons::Button(11))), QStringLiteral("Copy"));
  EXPECT_EQ(Caption(kPageButtons, Name(names::buttons::Twin(11))), QStringLiteral("Copy"))
      << "the SHIFT LAYER column shows layer 1";
  // Number 9 is the first button of the shift layer, 8 + 0 + 1, and still has its default there.
  EXPECT_EQ(Caption(kPageButtons, Name(names::buttons::Twin(9))), QStringLiteral("Left Click"));
  const SkinElement& btn5 = Element(kPageMacro, Name(names::macro_manager::ButtonMark(5)));
  EXPECT_EQ(btn5.Caption, QString()) << "the mark of profile 1 is gone";
  EXPECT_TRUE(btn5.Enabled);
}

// --- Sensitivity page ----------------------------------------------------------

TEST_F(PagesTest, SensitivityClicksStoreInTheEditedProfile) {
  Start();
  form->Pages().ShowPage(kPageSensitivity);
  Click(Page(kPageSensitivity), Name(names::sensitivity::k250Hz));
  // The stored value is a code and not the interval in milliseconds: 250 Hz gives 4, but the
  // refresh test below shows 500 Hz for 3, where the interval would be 2.
  EXPECT_EQ(Header()[kHeaderPollInterval], 4);

  // The slider runs over negative positions. Position -4 is stored as 2, and the refresh test
  // reads a stored 3 back as -3, so in both the stored speed is the position plus 6.
  MoveTo(kPageSensitivity, Name(names::sensitivity::kSliderPointerSpeed), -4);
  EXPECT_EQ(ReadI32(Edited(), kProfilePointerSpeedOffset), 2);
  // Slider and spin show the same setting, so moving one has to move the other.
  EXPECT_EQ(Element(kPageSensitivity, Name(names::sensitivity::kSpinPointerSpeed)).SpinValue, -4);
  MoveTo(kPageSensitivity, Name(names::sensitivity::kSpinDoubleClickSpeed), 5);
  EXPECT_EQ(ReadI32(Edited(), kProfileDoubleClickTimeOffset), 550);
  EXPECT_EQ(Element(kPageSensitivity, Name(names::sensitivity::kDoubleClickTester)).SliderPos, 5);
  MoveTo(kPageSensitivity, Name(names::sensitivity::kScrollSpeed), 7);
  EXPECT_EQ(ReadI32(Edited(), kProfileWheelScrollLinesOffset), 7);
  Click(Page(kPageSensitivity), Name(names::sensitivity::kRadioOnePage));
  EXPECT_EQ(Edited()[kProfileScrollOnePageOffset], 1);
  Click(Page(kPageSensitivity), Name(names::sensitivity::kRadioScrollLines));
  EXPECT_EQ(Edited()[kProfileScrollOnePageOffset], 0);

  // Setting a single axis also switches the profile to separate axes, and setting the common value
  // further down switches it back. The flag follows the control used last.
  MoveTo(kPageSensitivity, Name(names::sensitivity::kSpinXAxis), 7);
  EXPECT_EQ(Edited()[kProfileAxisXOffset], 7);
  EXPECT_EQ(Edited()[kProfileSeparateAxesOffset], 1);
  MoveTo(kPageSensitivity, Name(names::sensitivity::kSpinXYAxis), 3);
  EXPECT_EQ(Edited()[kProfileAxisXYOffset], 3);
  EXPECT_EQ(Edited()[kProfileSeparateAxesOffset], 0);
  EXPECT_FALSE(Page(kPageSensitivity).IsChecked(Name(names::sensitivity::kCheckAxisControl)));
  // The box turns separate axes on again without changing any of the three axis values, as the
  // checks after the next move show.
  Click(Page(kPageSensitivity), Name(names::sensitivity::kCheckAxisControl));
  EXPECT_EQ(Edited()[kProfileSeparateAxesOffset], 1);
  MoveTo(kPageSensitivity, Name(names::sensitivity::kSpinYAxis), 4);
  // Plain numbers are used here in place of the named offsets, so the position of each byte in the
  // record is checked as well. A change to the constants alone cannot slip through.
  EXPECT_EQ(Edited()[10035], 4) << "AxisY";
  EXPECT_EQ(Edited()[10034], 7) << "AxisX kept";
  EXPECT_EQ(Edited()[10036], 3) << "AxisXY kept";
  EXPECT_TRUE(Page(kPageSensitivity).IsChecked(Name(names::sensitivity::kCheckAxisControl)));

  // Header byte 5 + 5k is stage k's switch: DPICheck2 turns stage 1 off and
  // back on, and its radio follows.
  Bytes header = ProfileHeader(Edited());
  header[kHeaderDpiStage] = 0;
  // For stage 1 the rule gives 5 + 5 * 1 = 10. The first click is meant to turn the stage off, so
  // the stage has to start out on.
  ASSERT_EQ(header[10], 1);
  Click(Page(kPageSensitivity), Name(names::sensitivity::DpiCheck(2)));
  EXPECT_EQ(header[10], 0);
  EXPECT_FALSE(Element(kPageSensitivity, Name(names::sensitivity::Mode(2))).Enabled);
  Click(Page(kPageSensitivity), Name(names::sensitivity::DpiCheck(2)));
  EXPECT_EQ(header[10], 1);
  EXPECT_TRUE(Element(kPageSensitivity, Name(names::sensitivity::Mode(2))).Enabled);

  // Stage 3 disabled: choosing it selects and enables its radio only.
  header[kHeaderDpiStages + 2 * kDpiStageSize + kStageEnabled] = 0;
  header[kHeaderDpiStage] = 0;
  // The switch and the chosen stage were set in the header directly, and the refresh turns them
  // into a disabled radio for stage 3.
  form->Pages().RefreshPages();
  EXPECT_FALSE(Element(kPageSensitivity, Name(names::sensitivity::Mode(3))).Enabled);
  // The radio is disabled at this point, so the handler is called directly and not through a click
  // on the page.
  form->Pages().Sensitivity().OnElementClicked(
      Page(kPageSensitivity), Element(kPageSensitivity, Name(names::sensitivity::Mode(3))));
  EXPECT_EQ(Header()[kHeaderDpiStage], 2);
  // The stage is chosen and its radio enabled, yet the stored switch stays 0. After this click the
  // radio's state and the header byte differ.
  EXPECT_EQ(Header()[kHeaderDpiStages + 2 * kDpiStageSize + kStageEnabled], 0);
  EXPECT_TRUE(Element(kPageSensitivity, Name(names::sensitivity::Mode(3))).Enabled);
  EXPECT_TRUE(Page(kPageSensitivity).IsChecked(Name(names::sensitivity::Mode(3))));
}

TEST_F(PagesTest, SensitivityRefreshShowsStoredValues) {
  Start();
  Bytes header = ProfileHeader(Edited());
  header[kHeaderPollInterval] = 3;
  // Values are written into the record behind the page's back, and RefreshPages has to turn them
  // into positions.
  WriteI32(Edited(), kProfilePointerSpeedOffset, 3);
  WriteI32(Edited(), kProfileDoubleClickTimeOffset, 560);
  form->Pages().RefreshPages();
  EXPECT_TRUE(Page(kPageSensitivity).IsChecked(Name(names::sensitivity::k500Hz)));
  // The reverse of the click test: a stored 3 is shown at 3 - 6 = -3.
  EXPECT_EQ(Element(kPageSensitivity, Name(names::sensitivity::kSliderPointerSpeed)).SliderPos, -3);
  // The stored 560 lies between two steps. It is shown as position 5, the position that stores 550
  // when the user sets it.
  EXPECT_EQ(Element(kPageSensitivity, Name(names::sensitivity::kDoubleClickTester)).SliderPos, 5);

  // DPI 2 at position 8: code 0xF7, text from the mouse's table.
  MoveTo(kPageSensitivity, Name(names::sensitivity::DpiSlider(2)), 8);
  EXPECT_EQ(Header()[kHeaderDpiStages + kDpiStageSize + kStageDpiCode], 0xF7);
  // The label takes its text from the table the mouse reported, so that entry is checked first. If
  // it differed, the next check would blame the page for another table.
  ASSERT_EQ(session().ReportedDpiTable()[8], 5000) << "the simulated mouse's table";
  EXPECT_EQ(Caption(kPageSensitivity, Name(names::sensitivity::DpiLabel(2))),
            QStringLiteral("5000"));
  EXPECT_EQ(Element(kPageSensitivity, Name(names::sensitivity::DpiSlider(2))).SliderPos, 8);
}

// --- Lighting page ---------------------------------------------------------------

std::vector<std::uint8_t> LightBytes(ConstBytes header) {
  // Gives red, green and blue in this order, whatever their order in the header, so that tests can
  // compare them as one list.
  return {header[kHeaderLightRed], header[kHeaderLightGreen], header[kHeaderLightBlue]};
}

TEST_F(PagesTest, PaletteAndCustomColourReachTheHeader) {
  Start();
  form->Pages().ShowPage(kPageLighting);
  EXPECT_TRUE(form->Pages().Lighting().Panel().isVisible());
  EXPECT_TRUE(form->Pages().Lighting().Bar().isVisible());
  // The panel covers its placeholder where the page shows it in the window.
  const SkinRect& r = Element(kPageLighting, Name(names::lighting::kColorSelect)).Main.Rect;
  // The panel is a child of the window, while the element's rectangle counts from the page's
  // picture. The picture's position is therefore added, and the size is right minus left and
  // bottom minus top.
  EXPECT_EQ(form->Pages().Lighting().Panel().geometry(),
            QRect(Page(kPageLighting).Image()->pos() + QPoint(r.Left, r.Top),
                  QSize(r.Right - r.Left, r.Bottom - r.Top)));

  Click(Page(kPageLighting), Name(names::lighting::kStandardColor));
  Click(Page(kPageLighting), Name(names::lighting::PaletteCell(32)));
  // Palette cells count from 0, unlike buttons and profile tabs: cell 32 is stored as index 32.
  EXPECT_EQ(ProfileLightColour(Edited()).paletteIndex, 32);
  EXPECT_EQ(LightBytes(Header()), (std::vector<std::uint8_t>{0xFF, 0x00, 0x80}));

  // Changes just the rgb part of the stored choice. The palette index stays 32, which the return
  // to the standard colour further down depends on.
  ColourChoice light = ProfileLightColour(Edited());
  light.rgb = 0x123456;
  SetProfileLightColour(Edited(), light);
  // The page works on its own copy of the colour. Showing it again loads the record that was
  // written directly; without this the click would use the old copy.
  form->Pages().ShowPage(kPageLighting);
  Click(Page(kPageLighting), Name(names::lighting::kCustomColor));
  // Red is the lowest byte of rgb: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
  EXPECT_EQ(LightBytes(Header()), (std::vector<std::uint8_t>{0x56, 0x34, 0x12}));
  EXPECT_FALSE(Element(kPageLighting, Name(names::lighting::PaletteCell(0))).Enabled);
  EXPECT_FALSE(Element(kPageLighting, Name(names::lighting::PaletteCell(32))).Enabled);
  EXPECT_TRUE(Element(kPageLighting, Name(names::lighting::kChannelSliders[0])).Enabled);

  // Edit 1 is green, the middle byte. Setting 128, which is 0x80, turns 0x123456 into 0x128056.
  MoveTo(kPageLighting, Name(names::lighting::kChannelEdits[1]), 128);
  EXPECT_EQ(ProfileLightColour(Edited()).rgb, 0x128056u) << "only the green byte";
  EXPECT_EQ(Element(kPageLighting, Name(names::lighting::kChannelSliders[1])).SliderPos, 128);

  // The panel and its bar report colours, taken only for a custom colour.
  emit form->Pages().Lighting().Panel().MouseColor(0x00FF00);
  EXPECT_EQ(LightBytes(Header()), (std::vector<std::uint8_t>{0x00, 0xFF, 0x00}));

  // Going back to the palette brings cell 32's colour back, because choosing a custom colour did
  // not touch the stored index.
  Click(Page(kPageLighting), Name(names::lighting::kStandardColor));
  EXPECT_TRUE(Element(kPageLighting, Name(names::lighting::PaletteCell(17))).Enabled);
  EXPECT_FALSE(Element(kPageLighting, Name(names::lighting::kChannelSliders[0])).Enabled);
  EXPECT_EQ(LightBytes(Header()), (std::vector<std::uint8_t>{0xFF, 0x00, 0x80}));
  EXPECT_EQ(ProfileLightColour(Edited()).rgb, 0x00FF00u) << "the custom colour is kept";
  emit form->Pages().Lighting().Bar().MouseColor(0x0000FF);
  EXPECT_EQ(ProfileLightColour(Edited()).rgb, 0x00FF00u) << "ignored for the palette";

  // Through OK the bytes reach the mouse's header.
  Click(*form->Pages().FrameSkin(), Name(names::frame::kOk));
  Settle();
  // Read from the session's image of the mouse and not from the profile, so this covers the write
  // as well as the edit.
  EXPECT_EQ(LightBytes(session().Memory().header), (std::vector<std::uint8_t>{0xFF, 0x00, 0x80}));
}

// Header bytes 4 (switch: 4 on, 0 off), 3 (effect speed) and 54 (effect).
TEST_F(PagesTest, LightSwitchSpeedAndEffectReachTheHeader) {
  Start();
  Bytes header = ProfileHeader(Edited());
  header[4] = 0;
  header[3] = 2;
  header[54] = 5;
  // The bytes above were set directly, so the refresh has to carry them to the page before its
  // elements are read.
  form->Pages().RefreshPages();
  form->Pages().ShowPage(kPageLighting);
  EXPECT_FALSE(Page(kPageLighting).IsChecked(Name(names::lighting::kLight)));
  EXPECT_EQ(Element(kPageLighting, Name(names::lighting::kBreathSpeed)).SliderPos, 2);
  EXPECT_TRUE(Page(kPageLighting).IsChecked(Name(names::lighting::kEffects[5])));

  // A click flips the switch, and the on state is stored as 4 and not as 1. The second click
  // returns it to 0.
  Click(Page(kPageLighting), Name(names::lighting::kLight));
  EXPECT_EQ(header[4], 4);
  Click(Page(kPageLighting), Name(names::lighting::kLight));
  EXPECT_EQ(header[4], 0);
  MoveTo(kPageLighting, Name(names::lighting::kBreathSpeed), 3);
  EXPECT_EQ(header[3], 3);
  // Effects count from 0 in both places, so element 8 stores 8 and a stored 5 checks element 5.
  Click(Page(kPageLighting), Name(names::lighting::kEffects[8]));
  EXPECT_EQ(header[54], 8);

  // An effect the page does not offer shows as the first, "EffectOff".
  header[54] = 12;
  form->Pages().RefreshPages();
  EXPECT_TRUE(Page(kPageLighting).IsChecked(Name(names::lighting::kEffects[0])));
}

// Adds the user's colour list, a text file in the test's own config folder. It is read and written
// in binary mode so that the \r\n line ends stay exactly as given on each platform.
class UserColourTest : public PagesTest {
 protected:
  std::filesystem::path ColourFile() { return tmp.path() / "config" / "customDefineColor.txt"; }
  void WriteColours(const std::string& text) {
    // Creates the config folder when it does not exist yet, since opening the file for writing
    // would not create it.
    std::filesystem::create_directories(ColourFile().parent_path());
    std::ofstream(ColourFile(), std::ios::binary) << text;
  }
  std::string ReadColours() {
    std::ifstream in(ColourFile(), std::ios::binary);
    // Reads everything up to the end of the file. If the file cannot be opened, the result is an
    // empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(UserColourTest, UserSlotsPreselectCopyAndStore) {
  Start();
  WriteColours(
      "ColorA=0000FF\r\nColorB=123456\r\nColorC=FFFFFFFF\r\nColorD=FFFFFFFF\r\n"
      "ColorE=00FF00\r\n");
  // Working colour = user colour 4: its swatch is selected on opening.
  SetProfileLightColour(Edited(), ColourChoice{1, 0x00FF00, 5});
  // ColorE has the same rgb as the working colour, and the fifth line belongs to UserColour(5).
  // The file was written after Start, so it has to be read by the time the page is shown.
  form->Pages().ShowPage(kPageLighting);
  EXPECT_TRUE(Page(kPageLighting).IsChecked(Name(names::lighting::UserColour(5))));
  EXPECT_TRUE(Element(kPageLighting, Name(names::lighting::kAppendToUser)).Enabled);

  // The profile's colour moves to a palette cell; UserDef2 then copies the
  // whole working colour back, mode and cell included.
  SetProfileLightColour(Edited(), ColourChoice{0, 0x00FF00, 9});
  // The record now holds mode 0 and cell 9, but the page still has mode 1 and cell 5 from when it
  // was shown. The click puts ColorB into that copy and stores all of it, hence 1, 0x123456 and 5.
  Click(Page(kPageLighting), Name(names::lighting::UserColour(2)));
  const ColourChoice light = ProfileLightColour(Edited());
  EXPECT_EQ(light.custom, 1);
  EXPECT_EQ(light.rgb, 0x123456u);
  EXPECT_EQ(light.paletteIndex, 5);
  EXPECT_EQ(LightBytes(Header()), (std::vector<std::uint8_t>{0x56, 0x34, 0x12}));

  // AppendToUser stores the working colour in the selected slot and saves.
  MoveTo(kPageLighting, Name(names::lighting::kChannelSliders[0]), 0xAB);
  Click(Page(kPageLighting), Name(names::lighting::kAppendToUser));
  // Slider 0 is red, the lowest byte, so 0x123456 became 0x1234AB. Each line has 15 characters
  // including \r\n, so the first 30 cover ColorA, unchanged, and ColorB, replaced.
  EXPECT_EQ(ReadColours().substr(0, 30), "ColorA=0000FF\r\nColorB=1234AB\r\n");
}

TEST_F(UserColourTest, AFullListDisablesAppendToUser) {
  Start();
  std::string nine;
  // Produces nine different colours, from ColorA=000001 to ColorI=000009, one for each slot of the
  // list.
  for (char c = 'A'; c <= 'I'; ++c) {
    nine += std::string("Color") + c + "=00000" + std::string(1, static_cast<char>('1' + c - 'A')) +
            "\r\n";
  }
  WriteColours(nine);
  // This colour is not in the list, so no swatch is selected as a place to store it, and the nine
  // lines leave no free slot either.
  SetProfileLightColour(Edited(), ColourChoice{1, 0x777777, 0});
  form->Pages().ShowPage(kPageLighting);
  EXPECT_FALSE(Element(kPageLighting, Name(names::lighting::kAppendToUser)).Enabled);
  // Calls the handler even though the element is disabled. The handler itself has to refuse, and
  // the file must stay unchanged.
  form->Pages().Lighting().OnElementClicked(
      Page(kPageLighting), Element(kPageLighting, Name(names::lighting::kAppendToUser)));
  EXPECT_FALSE(Element(kPageLighting, Name(names::lighting::kAppendToUser)).Enabled);
  EXPECT_EQ(ReadColours().substr(0, nine.size()), nine) << "no slot changed";
}

// After a profile switch with the lighting page in front, the page shows and
// edits the new profile's colour: a user colour chosen next keeps that
// profile's mode and palette cell, not the previous profile's.
TEST_F(UserColourTest, LightingInFrontFollowsAProfileSwitch) {
  Start();
  WriteColours("ColorA=0000FF\r\nColorB=ABCDEF\r\n");
  // Profile 0 is shown first, so the colour set next belongs to a profile that is not on screen.
  form->Pages().SelectProfileTab(0);
  SetProfileLightColour(session().EditableProfile(1), ColourChoice{1, 0x123456, 9});
  form->Pages().ShowPage(kPageLighting);
  // The two profiles must differ in mode, or the checks after the switch could pass with the old
  // colour still on the page.
  ASSERT_EQ(form->Pages().Lighting().WorkingColour().custom, 0) << "profile 1 uses the palette";
  ASSERT_TRUE(Element(kPageLighting, Name(names::lighting::PaletteCell(0))).Enabled);

  // The test does not call ShowPage again here. The tab click alone has to load the new profile's
  // colour into the page in front.
  Click(*form->Pages().FrameSkin(), Name(names::frame::ProfileTab(2)));
  ASSERT_EQ(form->Pages().CurrentPage(), kPageLighting);
  const ColourChoice working = form->Pages().Lighting().WorkingColour();
  EXPECT_EQ(working.custom, 1);
  EXPECT_EQ(working.rgb, 0x123456u);
  EXPECT_EQ(working.paletteIndex, 9);
  EXPECT_TRUE(Page(kPageLighting).IsChecked(Name(names::lighting::kCustomColorLamp)));
  EXPECT_FALSE(Page(kPageLighting).IsChecked(Name(names::lighting::kStandardColorLamp)));
  // Taken apart from 0x123456: red 0x56 on slider 0, green 0x34 on edit 1 and blue 0x12 on slider
  // 2.
  EXPECT_EQ(Element(kPageLighting, Name(names::lighting::kChannelSliders[0])).SliderPos, 0x56);
  EXPECT_EQ(Element(kPageLighting, Name(names::lighting::kChannelEdits[1])).SpinValue, 0x34);
  EXPECT_EQ(Element(kPageLighting, Name(names::lighting::kChannelSliders[2])).SliderPos, 0x12);
  EXPECT_FALSE(Element(kPageLighting, Name(names::lighting::PaletteCell(0))).Enabled);
  EXPECT_TRUE(Element(kPageLighting, Name(names::lighting::kChannelSliders[0])).Enabled);

  // The click replaces rgb by ColorB and keeps the rest of the working colour. Index 9 shows that
  // the rest comes from the second profile.
  Click(Page(kPageLighting), Name(names::lighting::UserColour(2)));
  const ColourChoice light = ProfileLightColour(Edited());
  EXPECT_EQ(light.custom, 1);
  EXPECT_EQ(light.rgb, 0xABCDEFu);
  EXPECT_EQ(light.paletteIndex, 9);
  EXPECT_EQ(LightBytes(Header()), (std::vector<std::uint8_t>{0xEF, 0xCD, 0xAB}));
}

// --- Profile management ------------------------------------------------------------

TEST_F(PagesTest, CreateAndEditRunTheProfileDialog) {
  Start();
  form->Pages().SelectProfileTab(2);
  // The profile gets a path first, so that the empty field seen after Create shows that Create
  // starts blank and does not load the stored texts.
  SetProfileExePath(Edited(), u"/usr/bin/game");
  // A value the dialog would not show. If the dialog never opened, the checks for an empty text
  // below would fail and not pass by accident.
  QString shownName = QStringLiteral("unset");
  QString shownPath = QStringLiteral("unset");
  WhenOpen([&] {
    ProfileDialog& dialog = form->Pages().Profiles().Dialog();
    shownName = dialog.NameEdit().text();
    shownPath = dialog.PathEdit().text();
    Click(*dialog.Skin(), Name(names::dialog::kOk));
  });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kCreate));
  EXPECT_EQ(shownName, QString());
  EXPECT_EQ(shownPath, QString());
  EXPECT_EQ(ProfileName(Edited()), u"") << "OK with an empty name leaves it nameless";
  EXPECT_EQ(ProfileExePath(Edited()), u"");

  SetProfileName(Edited(), u"Racing");
  SetProfileExePath(Edited(), u"/opt/race/bin/race");
  WhenOpen([&] {
    ProfileDialog& dialog = form->Pages().Profiles().Dialog();
    shownName = dialog.NameEdit().text();
    shownPath = dialog.PathEdit().text();
    // Typed and then cancelled. The dialog's fields are separate from the record, so this text
    // must not reach the profile.
    dialog.NameEdit().setText(QStringLiteral("Changed"));
    Click(*dialog.Skin(), Name(names::dialog::kCancel));
  });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kEdit));
  EXPECT_EQ(shownName, QStringLiteral("Racing"));
  EXPECT_EQ(shownPath, QStringLiteral("/opt/race/bin/race"));
  EXPECT_EQ(ProfileName(Edited()), u"Racing") << "Cancel keeps both";
  EXPECT_EQ(ProfileExePath(Edited()), u"/opt/race/bin/race");

  // A path of 520 characters is kept whole and terminated; the browser,
  // cancelled, leaves the edit alone.
  const QString longPath = QStringLiteral("/") + QString(519, QLatin1Char('p'));
  // An empty result stands for a cancelled file browser. Replacing the browser also keeps a real
  // file dialog from opening during the test.
  form->Pages().Profiles().Dialog().SetChooseExecutable(
      [](QWidget*, const QString&) { return QString(); });
  WhenOpen([&] {
    ProfileDialog& dialog = form->Pages().Profiles().Dialog();
    dialog.NameEdit().setText(QStringLiteral("Long"));
    dialog.PathEdit().setText(longPath);
    Click(*dialog.Skin(), Name(names::profile_dialog::kBrowse));
    shownPath = dialog.PathEdit().text();
    Click(*dialog.Skin(), Name(names::dialog::kOk));
  });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kEdit));
  EXPECT_EQ(shownPath, longPath);
  EXPECT_EQ(ProfileExePath(Edited()), longPath.toStdU16String());
  // Characters take two bytes each, so 2 * 520 is the unit right behind the last character of the
  // path. It has to be the terminating zero.
  EXPECT_EQ(ReadU16(Edited(), kProfileExePathOffset + 2 * 520), 0);
  EXPECT_EQ(ProfileName(Edited()), u"Long");

  form->Pages().Profiles().Dialog().SetChooseExecutable(
      [](QWidget*, const QString&) { return QStringLiteral("/usr/games/chosen"); });
  WhenOpen([&] {
    ProfileDialog& dialog = form->Pages().Profiles().Dialog();
    // The browser's result goes into the path field first, and OK stores it. The long path from
    // the step before is replaced completely.
    Click(*dialog.Skin(), Name(names::profile_dialog::kBrowse));
    Click(*dialog.Skin(), Name(names::dialog::kOk));
  });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kEdit));
  EXPECT_EQ(ProfileExePath(Edited()), u"/usr/games/chosen");
}

// The dialog's texts are checked as the tool's keys check them: a control
// character, half a surrogate pair or a text past the record's room is told
// in a message and changes neither text.
TEST_F(PagesTest, TheProfileDialogRefusesWhatTheRecordCannotHoldAndSaysWhy) {
  Start();
  // Both texts start out valid and known, so a change to either of them by a refused dialog can be
  // seen.
  SetProfileName(Edited(), u"Kept");
  SetProfileExePath(Edited(), u"/kept");
  struct Case {
    QString name;
    QString path;
    QString why;
  };
  const Case cases[] = {
      {QStringLiteral("Tab\there"), QStringLiteral("/game"),
       QStringLiteral("a name cannot hold control characters (U+0009)")},
      {QStringLiteral("Game"), QStringLiteral("/a\nname=evil"),
       QStringLiteral("an application path cannot hold control characters (U+000A)")},
      {QStringLiteral("Half ") + QChar(0xD83D), QStringLiteral("/game"),
       QStringLiteral("the text is not valid UTF-16 (half of a surrogate pair)")},
  };
  for (const Case& c : cases) {
    // The list collects the messages of all rounds, so it is emptied before each one for the count
    // of one to hold.
    shown.clear();
    WhenOpen([&] {
      ProfileDialog& dialog = form->Pages().Profiles().Dialog();
      dialog.NameEdit().setText(c.name);
      dialog.PathEdit().setText(c.path);
      Click(*dialog.Skin(), Name(names::dialog::kOk));
    });
    Click(*form->Pages().FrameSkin(), Name(names::frame::kEdit));
    ASSERT_EQ(shown.size(), 1u) << c.why.toStdString();
    EXPECT_EQ(shown[0].title, QStringLiteral("The profile was not changed"));
    EXPECT_EQ(shown[0].message, QStringLiteral("The name and the application were not changed: ") +
                                    c.why + QLatin1Char('.'));
    // Neither text may be stored when one is refused. In the first case "/game" would be accepted
    // by itself, yet the path stays "/kept".
    EXPECT_EQ(ProfileName(Edited()), u"Kept");
    EXPECT_EQ(ProfileExePath(Edited()), u"/kept");
  }
}

TEST_F(PagesTest, ProfileTabShowsANewNameAtOnce) {
  Start();
  Click(*form->Pages().FrameSkin(), Name(names::frame::ProfileTab(3)));
  for (const char* button : {names::frame::kEdit, names::frame::kCreate}) {
    // Each round uses its own name, "Racing Edit" and then "Racing Create", so the second check
    // cannot pass on the caption left by the first.
    const QString name = QStringLiteral("Racing ") + QLatin1String(button);
    WhenOpen([&] {
      ProfileDialog& dialog = form->Pages().Profiles().Dialog();
      dialog.NameEdit().setText(name);
      Click(*dialog.Skin(), Name(names::dialog::kOk));
    });
    Click(*form->Pages().FrameSkin(), QString::fromLatin1(button));
    // Neither Apply nor OK of the window is clicked before this, so the caption has to follow the
    // dialog alone.
    EXPECT_EQ(form->Pages().FrameSkin()->FindButton(Name(names::frame::ProfileName(3)))->Caption,
              name);
  }
  // Cancel leaves the shown name as it was.
  WhenOpen([&] {
    ProfileDialog& dialog = form->Pages().Profiles().Dialog();
    dialog.NameEdit().setText(QStringLiteral("Dropped"));
    Click(*dialog.Skin(), Name(names::dialog::kCancel));
  });
  Click(*form->Pages().FrameSkin(), Name(names::frame::kEdit));
  EXPECT_EQ(form->Pages().FrameSkin()->FindButton(Name(names::frame::ProfileName(3)))->Caption,
            QStringLiteral("Racing Create"));
}

TEST_F(PagesTest, LoadAndSaveGoThroughTheProfileFiles) {
  Start();
  std::filesystem::path chosen;
  bool askedToSave = false;
  // Stands in for the file dialog. It returns whatever chosen holds at the time of the call, and
  // the save flag tells Save from Load.
  form->Pages().Profiles().SetChooseProfileFile([&](QWidget*, bool save, const QString&) {
    askedToSave = save;
    return QString::fromStdString(chosen.string());
  });
  SetProfileName(Edited(), u"Exported");
  chosen = tmp.path() / "out.pro";
  Click(*form->Pages().FrameSkin(), Name(names::frame::kSave));
  EXPECT_TRUE(askedToSave);
  ASSERT_TRUE(std::filesystem::exists(chosen));
  EXPECT_EQ(std::filesystem::file_size(chosen), kProfileRecordSize);

  // A file of the wrong size changes nothing and refreshes nothing.
  chosen = tmp.path() / "short.pro";
  std::ofstream(chosen, std::ios::binary) << std::string(100, '\0');
  SetProfileName(Edited(), u"Kept");
  // A caption that no profile has. A refresh would replace it, so finding it still there after the
  // failed load shows that no refresh took place.
  form->Pages().FrameSkin()->SetCaption(Name(names::frame::ProfileName(1)),
                                        QStringLiteral("marker"));
  Click(*form->Pages().FrameSkin(), Name(names::frame::kLoad));
  // Save left this flag at true, so false shows that Load asked for a file as well, and asked for
  // one to open.
  EXPECT_FALSE(askedToSave);
  ASSERT_EQ(shown.size(), 1u) << "the rejection is told in a skinned message";
  EXPECT_EQ(shown[0].title, QStringLiteral("The profile file was not loaded"));
  EXPECT_EQ(shown[0].message,
            QStringLiteral("This is not a profile file: it has 100 bytes, and a profile file has "
                           "10040."));
  EXPECT_EQ(shown[0].note,
            QStringLiteral("Choose a .pro file saved with Save. Nothing was changed."));
  EXPECT_EQ(ProfileName(Edited()), u"Kept");
  EXPECT_EQ(form->Pages().FrameSkin()->FindButton(Name(names::frame::ProfileName(1)))->Caption,
            QStringLiteral("marker"));

  chosen = tmp.path() / "out.pro";
  // The good file replaces "Kept" in the record and also refreshes the frame, which the checks see
  // as "marker" giving way to "Exported".
  Click(*form->Pages().FrameSkin(), Name(names::frame::kLoad));
  EXPECT_EQ(shown.size(), 1u) << "a good file says nothing";
  EXPECT_EQ(ProfileName(Edited()), u"Exported");
  EXPECT_EQ(form->Pages().FrameSkin()->FindButton(Name(names::frame::ProfileName(1)))->Caption,
            QStringLiteral("Exported"));
}

}  // namespace
}  // namespace vermio
