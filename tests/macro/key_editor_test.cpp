// The key function editors: fire click, hot key and fire key, and the
// application's real key source feeding the recorder.
#include <QAction>
#include <QMenu>

#include "editor_fixture.h"
#include "model/catalogue.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/slot_record.h"
#include "skin/names/dialog_names.h"
#include "skin/names/key_editor_names.h"
#include "skin/names/macro_manager_names.h"
#include "test_support/element_name.h"

namespace vermio::macro_test {
namespace {

using testing::Name;

// A slot whose row is the catalogue template of one kind, head all zero.
SlotRecord TemplateSlot(int catalogueRow) {
  // SlotRow gives a writable view into the slot, so the copy fills the slot itself. The template
  // must not be longer than that view, as nothing here checks it.
  SlotRecord slot{};
  const FunctionRow& row = CatalogueRow(catalogueRow);
  std::copy(row.begin(), row.end(), SlotRow(Bytes(slot)).begin());
  return slot;
}

// Copies the start of the row into a vector, which gtest can compare and print. The caller must
// keep count within the row.
std::vector<std::uint8_t> RowBytes(const SlotRecord& slot, std::size_t count) {
  const ConstBytes row = SlotRow(ConstBytes(slot));
  return {row.begin(), row.begin() + static_cast<std::ptrdiff_t>(count)};
}

using KeyEditor = EditorFixture;

// Edits a slot through the pop-up, checks the bytes written on OK, then reopens the same slot to
// show that the editor reads its own bytes back into the same button, speed and times.
TEST_F(KeyEditor, FireClickRightButtonSpeed50Times10) {
  SlotRecord slot = TemplateSlot(kRowFireClickTemplate);
  const QString skin = Name(names::key_editor::kFireClickFile);
  DialogResult result = RunPopup(skin, EditorMode::FireClick, slot, [&] {
    ASSERT_EQ(popup->Keys().ButtonMenu()->actions().size(), 3);
    // The "btn" element drops the button menu; choose its second entry.
    QTimer::singleShot(20, popup.get(), [this] {
      QMenu* menu = popup->Keys().ButtonMenu();
      EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("RB"));
      menu->actions()[1]->trigger();
      // Triggering an action from code does not close an open menu, so it is closed by hand.
      menu->close();
    });
    // The timer has to be set before this click, because the choice is made while the menu is
    // open. The Pump below turns the event loop for 0 ms, too short to wait out the 20 ms.
    Click(*popup->Skin(), Name(names::key_editor::kButton));
    Pump();
    EXPECT_EQ(popup->Skin()->FindButton(Name(names::key_editor::kButton))->Caption,
              QStringLiteral("RB"));
    // Typing adds to what the edit holds, so the old value is cleared first.
    popup->Keys().SpeedEdit()->clear();
    Type(popup->Keys().SpeedEdit(), QStringLiteral("50"));
    popup->Keys().TimesEdit()->clear();
    Type(popup->Keys().TimesEdit(), QStringLiteral("10"));
    Click(*popup->Skin(), Name(names::dialog::kOk));
  });
  ASSERT_EQ(result, DialogResult::Confirmed);
  // Byte 2 is the times, 10 = 0x0A, and byte 3 the word count, 4. The words follow low byte first:
  // the button's word, the speed 50 = 0x32 under a high byte of C0, the button's word again with
  // 0x40 added to its high byte, and the speed once more.
  EXPECT_EQ(RowBytes(slot, 12), (std::vector<std::uint8_t>{0x02, 0x12, 0x0A, 0x04, 0x02, 0x20, 0x32,
                                                           0xC0, 0x02, 0x60, 0x32, 0xC0}));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindFireClick), "RB Click");
  result = RunPopup(skin, EditorMode::FireClick, slot, [&] {
    EXPECT_EQ(popup->Skin()->FindButton(Name(names::key_editor::kButton))->Caption,
              QStringLiteral("RB"));
    EXPECT_EQ(popup->Keys().SpeedEdit()->text(), QStringLiteral("50"));
    EXPECT_EQ(popup->Keys().TimesEdit()->text(), QStringLiteral("10"));
    EXPECT_FALSE(popup->Keys().SpeedEdit()->isHidden());
    Click(*popup->Skin(), Name(names::dialog::kCancel));
  });
  EXPECT_EQ(result, DialogResult::Cancelled);
}

// The limits act on the text as it is typed, with no need to leave the edit: speed is held to 2
// through 255 and letters are dropped. So "1" is raised to 2, "999" is cut to 255 and "a7" leaves
// 7.
TEST_F(KeyEditor, SpeedEditKeepsItsLimitsWhileTyping) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const std::vector<Case> cases = {{"1", "2"}, {"999", "255"}, {"50", "50"}, {"a7", "7"}};
  SlotRecord slot = TemplateSlot(kRowFireClickTemplate);
  RunPopup(Name(names::key_editor::kFireClickFile), EditorMode::FireClick, slot, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      popup->Keys().SpeedEdit()->clear();
      Type(popup->Keys().SpeedEdit(), QString::fromLatin1(c.typed));
      EXPECT_EQ(popup->Keys().SpeedEdit()->text(), QString::fromLatin1(c.shown));
    }
    // The lower limit of 2 belongs to the speed; the times edit takes a plain 0.
    popup->Keys().TimesEdit()->clear();
    Type(popup->Keys().TimesEdit(), QStringLiteral("0"));
    EXPECT_EQ(popup->Keys().TimesEdit()->text(), QStringLiteral("0")) << "times may be 0 here";
    Click(*popup->Skin(), Name(names::dialog::kCancel));
  });
}

// Takes the key edit through its states: unarmed it lets keys pass, Enter arms it, and one
// captured key disarms it again. Key returns whether the recorder consumed the event, so false
// means the key goes on to whoever has the focus.
TEST_F(KeyEditor, HotKeyCtrlAltDelete) {
  SlotRecord slot = TemplateSlot(kRowHotKeyTemplate);
  const DialogResult result =
      RunPopup(Name(names::key_editor::kShortcutFile), EditorMode::HotKey, slot, [&] {
        EXPECT_TRUE(recorder->HookInstalled()) << "the key edit captures through the key source";
        EXPECT_EQ(popup->focusWidget(), popup->Keys().KeyEdit()) << "and has the focus";
        Click(*popup->Skin(), Name(names::key_editor::kCtrl));
        Click(*popup->Skin(), Name(names::key_editor::kAlt));
        MakeActive(popup.get());
        popup->Keys().KeyEdit()->setFocus();
        EXPECT_FALSE(Key(kVkB, kPress, 10)) << "the key edit captures only once armed";
        EXPECT_FALSE(Key(kVkB, kRelease, 10));
        EXPECT_TRUE(popup->Keys().KeyEdit()->text().isEmpty());
        Type(popup->Keys().KeyEdit(), QStringLiteral("\r"));
        // The Delete key of the navigation block carries the extended flag; the keypad's shares
        // its virtual key without the flag. The release must be consumed as well, or the focused
        // widget would see a release without its press.
        EXPECT_TRUE(Key(kVkDelete, kKeyFlagExtended | kPress, 10)) << "a captured key is consumed";
        EXPECT_TRUE(Key(kVkDelete, kKeyFlagExtended | kRelease, 10));
        EXPECT_EQ(popup->Keys().KeyEdit()->text(), QStringLiteral("Delete"));
        EXPECT_FALSE(Key(kVkB, kPress, 10)) << "one key per arming";
        EXPECT_FALSE(Key(kVkB, kRelease, 10));
        Click(*popup->Skin(), Name(names::dialog::kOk));
      });
  ASSERT_EQ(result, DialogResult::Confirmed);
  // Closing the editor has to give up the key source, or keys would still be captured with no
  // editor open.
  EXPECT_FALSE(recorder->HookInstalled());
  const ConstBytes row = SlotRow(ConstBytes(slot));
  EXPECT_EQ(row[kRowCategoryOffset], kCategoryHotKey);
  EXPECT_EQ(row[kRowWordCountOffset], 5);
  EXPECT_EQ(row[kRowRepeatCountOffset], 0);
  // Five words follow the four leading bytes, low byte first: Ctrl is 0x0100 in the first, Alt
  // 0x0400 in the third and Delete 0x004C in the last. Words of unchosen modifiers stay zero, so
  // the key keeps its place. The first two bytes are filled in from the row itself and so are not
  // tested by this comparison.
  EXPECT_EQ(RowBytes(slot, 14),
            (std::vector<std::uint8_t>{row[0], row[1], 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00,
                                       0x04, 0x00, 0x00, 0x4C, 0x00}));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindHotKey), "Ctrl+Alt+Delete");
}

TEST_F(KeyEditor, NoneReleasesTheModifiersAndKeepsTheirChoices) {
  // Ctrl+Shift+F5 as a button carries it.
  SlotRecord slot = TemplateSlot(kRowHotKeyTemplate);
  // The slot holds the modifiers twice: as flags in its head and as words in its row. Both are set
  // here so that they agree.
  slot[kSlotHotKeyCtrlOffset] = 1;
  slot[kSlotHotKeyShiftOffset] = 1;
  // A view, not a copy: writes through it change the slot, and after the pop-up it shows the
  // confirmed bytes.
  const Bytes row = SlotRow(Bytes(slot));
  row[kRowWordCountOffset] = 5;
  const std::array<std::uint8_t, 10> words = {0x00, 0x01, 0x00, 0x02, 0x00,
                                              0x00, 0x00, 0x00, 0x3E, 0x00};
  std::copy(words.begin(), words.end(), row.begin() + kRowWordsOffset);
  const DialogResult result =
      RunPopup(Name(names::key_editor::kShortcutFile), EditorMode::HotKey, slot, [&] {
        SkinSurface& skin = *popup->Skin();
        EXPECT_TRUE(skin.IsChecked(Name(names::key_editor::kCtrl)));
        EXPECT_TRUE(skin.IsChecked(Name(names::key_editor::kShift)));
        EXPECT_FALSE(skin.IsChecked(Name(names::key_editor::kAlt)));
        EXPECT_EQ(popup->Keys().KeyEdit()->text(), QStringLiteral("F5"));
        // None clears the boxes and also disables them, so the modifiers cannot be picked while it
        // is on.
        Click(skin, Name(names::key_editor::kNone));
        EXPECT_FALSE(skin.IsChecked(Name(names::key_editor::kCtrl)));
        EXPECT_FALSE(skin.FindButton(Name(names::key_editor::kCtrl))->Enabled);
        EXPECT_FALSE(skin.FindButton(Name(names::key_editor::kWin))->Enabled);
        Click(skin, Name(names::dialog::kOk));
      });
  ASSERT_EQ(result, DialogResult::Confirmed);
  // The row loses its modifier words, 0x0100 and 0x0200, but keeps five words with F5 = 0x003E in
  // the last.
  EXPECT_EQ(RowBytes(slot, 14),
            (std::vector<std::uint8_t>{row[0], row[1], 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x3E, 0x00}));
  // In the head, the None flag is set beside the old Ctrl and Shift flags. That is how the choices
  // outlive None while the row and the caption leave them out.
  EXPECT_EQ(slot[kSlotHotKeyNoneOffset], 1);
  EXPECT_EQ(slot[kSlotHotKeyCtrlOffset], 1);
  EXPECT_EQ(slot[kSlotHotKeyShiftOffset], 1);
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindHotKey), "F5");
}

// OK with nothing chosen still closes the window, as RunPopup would otherwise report it left open,
// but it counts as a cancel and the slot keeps its bytes.
TEST_F(KeyEditor, HotKeyWithoutKeyOrModifierIsNotConfirmed) {
  SlotRecord slot = TemplateSlot(kRowHotKeyTemplate);
  const SlotRecord before = slot;
  const DialogResult result =
      RunPopup(Name(names::key_editor::kShortcutFile), EditorMode::HotKey, slot,
               [&] { Click(*popup->Skin(), Name(names::dialog::kOk)); });
  EXPECT_EQ(result, DialogResult::Cancelled);
  EXPECT_EQ(slot, before);
}

TEST_F(KeyEditor, FireKeyCapturesAHeldKeyOnce) {
  SlotRecord slot = TemplateSlot(kRowFireKeyTemplate);
  const DialogResult result =
      RunPopup(Name(names::key_editor::kFireKeyFile), EditorMode::FireKey, slot, [&] {
        MakeActive(popup.get());
        popup->Keys().KeyEdit()->setFocus();
        // Space arms the edit just as Enter does in the hot key test, and the placeholder then
        // asks for a key.
        Type(popup->Keys().KeyEdit(), QStringLiteral(" "));
        EXPECT_EQ(popup->Keys().KeyEdit()->placeholderText(), QStringLiteral("Press a key"));
        // Five presses without a release are what a held key sends. The repeats must be consumed
        // too, or they would reach the focused widget as typed text.
        for (int i = 0; i < 5; ++i) {
          EXPECT_TRUE(Key(kVkA, kPress, 30)) << "the key and its repeats are consumed";
        }
        EXPECT_EQ(popup->Keys().KeyEdit()->text(), QStringLiteral("A"));
        EXPECT_TRUE(Key(kVkA, kRelease, 30));
        EXPECT_EQ(popup->Keys().KeyWord(), 0x0004) << "the release changes nothing";
        popup->Keys().SpeedEdit()->setText(QStringLiteral("20"));
        popup->Keys().TimesEdit()->setText(QStringLiteral("3"));
        Click(*popup->Skin(), Name(names::dialog::kOk));
      });
  ASSERT_EQ(result, DialogResult::Confirmed);
  // 3 times and 4 words: A = 0x0004, the speed 20 = 0x14 under a high byte of C0, A again with
  // 0x40 in its high byte, and the speed again. This is the layout of the fire click row with a
  // key in place of the button.
  EXPECT_EQ(RowBytes(slot, 12), (std::vector<std::uint8_t>{
                                    SlotRow(ConstBytes(slot))[0], SlotRow(ConstBytes(slot))[1],
                                    0x03, 0x04, 0x04, 0x00, 0x14, 0xC0, 0x04, 0x40, 0x14, 0xC0}));
  EXPECT_EQ(FunctionCaption(slot, kCaptionKindFireKey), "A");
}

// A fire key needs a key: OK without one ends as a cancel, as it does for an empty hot key.
TEST_F(KeyEditor, FireKeyWithoutKeyIsNotConfirmed) {
  SlotRecord slot = TemplateSlot(kRowFireKeyTemplate);
  const DialogResult result =
      RunPopup(Name(names::key_editor::kFireKeyFile), EditorMode::FireKey, slot,
               [&] { Click(*popup->Skin(), Name(names::dialog::kOk)); });
  EXPECT_EQ(result, DialogResult::Cancelled);
}

// No keyboard trap: an armed key edit takes Escape as the key; after that,
// Escape cancels the editor, and so does closing the window.
TEST_F(KeyEditor, EscapeIsAKeyOnceArmedAndThenCancels) {
  SlotRecord slot = TemplateSlot(kRowHotKeyTemplate);
  const SlotRecord before = slot;
  DialogResult result =
      RunPopup(Name(names::key_editor::kShortcutFile), EditorMode::HotKey, slot, [&] {
        MakeActive(popup.get());
        CentredEdit* keyEdit = popup->Keys().KeyEdit();
        EXPECT_EQ(popup->focusWidget(), keyEdit);
        EXPECT_FALSE(keyEdit->accessibleDescription().isEmpty()) << "it says how to leave it";
        Type(keyEdit, QStringLiteral("\r"));
        // Armed, the edit gets Escape from the key source and stores it like other keys, and the
        // pop-up stays open. The Escape typed further down arrives as an ordinary widget event
        // after the capture is over, and that one cancels.
        EXPECT_TRUE(Key(kVkEscape, kPress, 30));
        EXPECT_TRUE(Key(kVkEscape, kRelease, 30));
        EXPECT_EQ(keyEdit->text(), QStringLiteral("Esc"));
        EXPECT_EQ(popup->Keys().KeyWord(), 0x0029);
        EXPECT_TRUE(popup->isVisible());
        Type(keyEdit, QStringLiteral("\x1b"));
        EXPECT_FALSE(popup->isVisible()) << "Escape cancels the editor";
      });
  EXPECT_EQ(result, DialogResult::Cancelled);
  EXPECT_EQ(slot, before);
  EXPECT_FALSE(recorder->HookInstalled());
  // The same pop-up is opened again, now to be closed by its window, which must also count as a
  // cancel.
  result = RunPopup(Name(names::key_editor::kFireKeyFile), EditorMode::FireKey, slot,
                    [&] { popup->close(); });
  EXPECT_EQ(result, DialogResult::Cancelled);
  EXPECT_EQ(slot, before);
}

// A skin that cannot be shown leaves the slot alone at once instead of
// waiting on a window nobody can see.
TEST_F(KeyEditor, UnusableSkinCancelsWithoutShowing) {
  SlotRecord slot = TemplateSlot(kRowFireKeyTemplate);
  const SlotRecord before = slot;
  // Called directly rather than through RunPopup: no timer is queued that could close a window, so
  // the call has to return by itself. A modal loop started here would hang the test.
  EXPECT_EQ(popup->OpenEditor(QStringLiteral("no_such_skin.ini"), EditorMode::FireKey, slot),
            DialogResult::Cancelled);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(slot, before);
}

// The application's own key source, as the program installs it: a key event
// reaching the main window is recorded and kept from the focused widget.
TEST(KeySource, RealHookFeedsTheRecorder) {
  // Built without the fixture, which would put its fake hook into the recorder. Locals are
  // destroyed in reverse order, so the page goes before the editor its callback uses, and before
  // the main window that owns its image.
  TempDir tmp;
  QWidget mainWindow;
  mainWindow.setGeometry(100, 100, 900, 520);
  MacroRecorder recorder;
  MacroList library(tmp.path() / "config");
  MacroEditor editor(EditorHost{&mainWindow, nullptr, {}}, library, recorder);
  MakeActive(&mainWindow);
  auto* image = new SkinImageControl(&mainWindow);
  SkinSurface page(
      SkinHome(), Name(names::macro_manager::kPageFile), 0, 0, &mainWindow, image,
      [&editor](SkinSurface& skin, SkinElement& element) { editor.OnPageClicked(skin, element); });
  editor.OpenOnPage(page);
  Click(page, Name(names::macro_manager::kNew));
  Type(editor.View().NameEdit(), QStringLiteral("Real\r"));
  // This button is a toggle: the first click installs the key source and starts recording, the
  // second at the end stops it and removes the source.
  Click(page, Name(names::macro_manager::kStartRecord));
  ASSERT_TRUE(recorder.HookInstalled());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  // The event is addressed to the delay edit itself, so an unchanged text together with a new row
  // shows that the key source got it first.
  QApplication::sendEvent(editor.View().FixedDelayEdit(), &press);
  EXPECT_EQ(editor.View().FixedDelayEdit()->text(), QStringLiteral("20")) << "the key was consumed";
  // One press was sent and no release, hence a single row. Its word is the 0x0004 that the fire
  // key editor also stores for A.
  ASSERT_EQ(editor.View().EventList()->RowCount(), 1);
  EXPECT_EQ(editor.View().EventList()->Caption(0), QStringLiteral("A"));
  EXPECT_EQ(editor.View().EventList()->Word(0), 0x0004);
  Click(page, Name(names::macro_manager::kStartRecord));
  EXPECT_FALSE(recorder.HookInstalled());
}

}  // namespace
}  // namespace vermio::macro_test
