// The recorder: keys typed into the editor become event rows and delays, and
// the rows become the bound button's function row.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>

#include "editor_fixture.h"
#include "macro/macro_event_list.h"
#include "model/catalogue.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/slot_record.h"
#include "skin/names/dialog_names.h"
#include "skin/names/macro_manager_names.h"
#include "test_support/element_name.h"

namespace vermio::macro_test {
namespace {

using testing::Name;

// Feeds key events with chosen pauses to the recorder and checks the words that come out, on the
// page or in the pop-up that writes them into a button's slot. A pause belongs to the key it is
// passed with and becomes a delay row in front of that key, except before the first key of a
// recording. The delay flags of the working record decide whether the pause is kept, replaced by a
// fixed value or dropped. Recording ends by a second click on the start element or by itself when
// the list is nearly full, and in both cases the key source is removed.
class Recorder : public EditorFixture {
 protected:
  void StartOnPage(const QString& name) {
    OpenPage();
    NewMacroOnPage(name);
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    ASSERT_TRUE(recorder->Recording());
  }
  // The start element is a toggle, so calling this when the recording has already ended would
  // start a new one; the assertion catches that.
  void Stop() {
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    ASSERT_FALSE(recorder->Recording());
  }
};

// A button slot as the button page hands it to the editor: the macro
// template row and a fresh head.
SlotRecord MacroSlot() {
  SlotRecord slot = NewMacroRecord();
  return slot;
}

TEST_F(Recorder, JumpBoundWithEachLoopMode) {
  struct Case {
    const char* loopElement;
    std::array<std::uint8_t, 10> row;
  };
  // The row reads: two leading bytes, the play count, the number of words, then the words with the
  // low byte first. 2C 00 is the press of Space, 1E C0 a delay of 30 ms and 2C 40 the release. The
  // three modes differ in the play count (3, 0 or 1) and, for the last case, in the high bit of
  // the first byte.
  const std::vector<Case> cases = {
      {names::macro_manager::kLoopModes[0],
       {0x08, 0x07, 0x03, 0x03, 0x2C, 0x00, 0x1E, 0xC0, 0x2C, 0x40}},
      {names::macro_manager::kLoopModes[2],
       {0x08, 0x07, 0x00, 0x03, 0x2C, 0x00, 0x1E, 0xC0, 0x2C, 0x40}},
      // UntilPress leaves the play count as the recording stored it (1).
      {names::macro_manager::kLoopModes[1],
       {0x88, 0x07, 0x01, 0x03, 0x2C, 0x00, 0x1E, 0xC0, 0x2C, 0x40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopElement);
    Restart();
    SlotRecord slot = MacroSlot();
    const DialogResult result =
        RunPopup(Name(names::macro_manager::kPopupFile), EditorMode::MacroManager, slot, [&] {
          SkinSurface& skin = *popup->Skin();
          Click(skin, Name(names::macro_manager::kNew));
          Type(View().NameEdit(), QStringLiteral("Jump\r"));
          Click(skin, Name(names::macro_manager::kStartRecord));
          Key(kVkSpace, kPress, 100);
          // The repeated press adds no row, but its 10 ms still count: 10 + 20 gives the 30 ms
          // between press and release.
          Key(kVkSpace, kPress, 10);  // auto-repeat
          Key(kVkSpace, kRelease, 20);
          Click(skin, Name(names::macro_manager::kStartRecord));
          View().RepeatEdit()->setText(QStringLiteral("3"));
          Click(skin, QString::fromLatin1(c.loopElement));
          Click(skin, Name(names::dialog::kOk));
        });
    ASSERT_EQ(result, DialogResult::Confirmed);
    const ConstBytes row = SlotRow(ConstBytes(slot));
    EXPECT_TRUE(std::equal(c.row.begin(), c.row.end(), row.begin()));
    EXPECT_EQ(FunctionCaption(slot, kCaptionKindMacro), "Jump");
    // The slot's head keeps the typed 3 in every loop mode, even where the play count in the row
    // is 0 or 1.
    EXPECT_EQ(slot[kSlotRepeatCountOffset], 3);
    MacroList saved(tmp.path() / "config");
    ASSERT_TRUE(saved.LoadMacros(true));
    EXPECT_EQ(saved.FindMacro(u"Jump"), 0) << "OK saved the macro file";
  }
}

// The repeat count typed in the pop-up belongs to the binding: picking
// another macro keeps it, as it keeps the loop mode.
TEST_F(Recorder, TypedRepeatCountStaysWhenAnotherMacroIsPicked) {
  {
    MacroList macros(tmp.path() / "config");
    // Loading reports false because there is no file yet. The macros are built and saved here,
    // before the pop-up opens, so that the editor finds them on disk.
    ASSERT_FALSE(macros.LoadMacros(true));
    const std::pair<const char16_t*, std::uint16_t> keys[] = {{u"A", 0x0004}, {u"B", 0x0005}};
    for (const auto& [name, word] : keys) {
      const int index = macros.AddMacro();
      ASSERT_TRUE(macros.RenameMacro(index, name));
      // The row is a writable view into the working record, so the count and the word land there
      // directly. StoreMacro() then has to put the record into the list before the next AddMacro()
      // and the final save.
      Bytes row = SlotRow(Bytes(macros.WorkingRecord()));
      row[kRowWordCountOffset] = 1;
      SetRowWord(row, 0, word);
      ASSERT_TRUE(macros.StoreMacro(index));
    }
    ASSERT_TRUE(macros.SaveMacros());
  }
  // The button is bound to "A", played 3 times.
  SlotRecord slot = MacroSlot();
  slot[0] = 'A';
  slot[kSlotRepeatCountOffset] = 3;
  const DialogResult result =
      RunPopup(Name(names::macro_manager::kPopupFile), EditorMode::MacroManager, slot, [&] {
        CentredEdit& repeat = *View().RepeatEdit();
        EXPECT_EQ(repeat.text(), QStringLiteral("3"));
        repeat.setFocus();
        repeat.selectAll();
        Type(&repeat, QStringLiteral("7"));
        ASSERT_EQ(repeat.text(), QStringLiteral("7"));
        // value(1) gives a null pointer when the menu has fewer than two entries, which the next
        // line reports; indexing would be out of range.
        QAction* b = View().MacroMenu()->actions().value(1);
        ASSERT_NE(b, nullptr);
        editor->Library().SelectMacroFromMenu(*b);
        EXPECT_EQ(View().NameList()->currentRow(), 1);
        EXPECT_EQ(repeat.text(), QStringLiteral("7")) << "the typed count stays";
        Click(*popup->Skin(), Name(names::dialog::kOk));
      });
  ASSERT_EQ(result, DialogResult::Confirmed);
  // "B" played 7 times: head name 42 00, repeat count 7; row 08 07 07 01 05 00.
  EXPECT_EQ(slot[0], 0x42);
  EXPECT_EQ(slot[kSlotRepeatCountOffset], 7);
  const ConstBytes row = SlotRow(ConstBytes(slot));
  // Byte 2 is the play count 7 and byte 3 the number of words, 1; 05 00 is the press of B. The
  // count comes from the typed text, the words from the macro picked afterwards.
  EXPECT_EQ((std::vector<std::uint8_t>(row.begin(), row.begin() + 6)),
            (std::vector<std::uint8_t>{0x08, 0x07, 0x07, 0x01, 0x05, 0x00}));
}

TEST_F(Recorder, CancelledPopupLeavesTheSlotAlone) {
  SlotRecord slot = MacroSlot();
  const SlotRecord before = slot;
  const DialogResult result =
      RunPopup(Name(names::macro_manager::kPopupFile), EditorMode::MacroManager, slot, [&] {
        Click(*popup->Skin(), Name(names::macro_manager::kNew));
        Type(View().NameEdit(), QStringLiteral("Jump\r"));
        Click(*popup->Skin(), Name(names::dialog::kExit));
      });
  EXPECT_EQ(result, DialogResult::Cancelled);
  // Creating a macro inside the pop-up must not touch the caller's slot; it is compared as a
  // whole, head and row.
  EXPECT_EQ(slot, before);
}

TEST_F(Recorder, OkWithoutAMacroIsNotConfirmed) {
  SlotRecord slot = MacroSlot();
  const DialogResult result =
      RunPopup(Name(names::macro_manager::kPopupFile), EditorMode::MacroManager, slot,
               [&] { Click(*popup->Skin(), Name(names::dialog::kOk)); });
  // With no macro to bind, OK ends like a cancel, so that the caller does not take over an empty
  // binding.
  EXPECT_EQ(result, DialogResult::Cancelled);
}

TEST_F(Recorder, HeldKeyGivesOnePressAndOneRelease) {
  StartOnPage(QStringLiteral("Held"));
  for (int i = 0; i < 20; ++i) {
    // The 19 presses after the first add no rows but let time pass: 19 x 30 ms plus the 30 ms
    // before the release is 600 ms, or 0x258, hence 0xC258.
    Key(kVkA, kPress, 30);
  }
  Key(kVkA, kRelease, 30);
  Stop();
  // The delay runs from the first press to the release.
  EXPECT_EQ(Words(*View().EventList()), (std::vector<std::uint16_t>{0x0004, 0xC258, 0x4004}));
}

TEST_F(Recorder, PausesBecomeDelayRows) {
  struct Case {
    std::uint32_t pause;
    std::vector<std::uint16_t> words;
    const char* delayCaption;
  };
  // A pause above 5000 ms is cut to 5000, and one of 0 ms gives no row at all instead of a delay
  // of 0. The 500 ms before the press appear in no case, since nothing was recorded before it.
  const std::vector<Case> cases = {
      {7000, {0x0004, 0xD388, 0x4004}, "5000 ms"},
      {0, {0x0004, 0x4004}, nullptr},
      {250, {0x0004, 0xC0FA, 0x4004}, "250 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause);
    Restart();
    StartOnPage(QStringLiteral("Pause"));
    Key(kVkA, kPress, 500);
    Key(kVkA, kRelease, c.pause);
    Stop();
    EXPECT_EQ(Words(*View().EventList()), c.words);
    if (c.delayCaption != nullptr) {
      EXPECT_EQ(View().EventList()->Caption(1), QString::fromLatin1(c.delayCaption));
      EXPECT_EQ(View().EventList()->StateImage(1), kImageDelay);
    }
    EXPECT_EQ(View().EventList()->StateImage(0), kImageKeyPress);
  }
}

TEST_F(Recorder, FixedDelayReplacesEveryPause) {
  struct Case {
    std::int32_t storedFixedDelay;
    std::uint16_t delayWord;
  };
  // 35 ms is 0x23, hence 0xC023. A stored 0 is raised to 1 ms, so a fixed delay never becomes an
  // empty one.
  const std::vector<Case> cases = {{35, 0xC023}, {0, 0xC001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedFixedDelay);
    Restart();
    {
      // The folder is emptied so that loading reports no file and the new macro gets index 0.
      std::filesystem::remove_all(tmp.path() / "config");
      MacroList stored(tmp.path() / "config");
      ASSERT_FALSE(stored.LoadMacros(true)) << "no file yet";
      ASSERT_EQ(stored.AddMacro(), 0);
      SlotRecord& record = stored.WorkingRecord();
      // These edits are made before the rename and no StoreMacro() follows, so the expectations
      // below also depend on naming and saving to carry them into the file.
      record[kSlotDelayFlagsOffset] = kDelayFlagRecord | kDelayFlagFixed | kDelayFlagNewRecord;
      WriteI32(record, kSlotFixedDelayOffset, c.storedFixedDelay);
      ASSERT_TRUE(stored.RenameMacro(0, u"Fixed"));
      ASSERT_TRUE(stored.SaveMacros());
    }
    OpenPage();
    // No macro is picked after opening, so the checked element shows that the page selects the
    // stored macro by itself and takes the delay mode from its record.
    EXPECT_TRUE(pageSkin->IsChecked(Name(names::macro_manager::kDelayFixed)));
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    Key(kVkA, kPress, 5);
    Key(kVkA, kRelease, 700);
    Key(kVkB, kPress, 3);
    Key(kVkB, kRelease, 0);  // no pause, no delay
    Stop();
    // The 700 ms and the 3 ms both turn into the same word. A fixed delay replaces a pause but
    // does not create one, so the release of B, 0 ms after its press, follows it directly.
    EXPECT_EQ(
        Words(*View().EventList()),
        (std::vector<std::uint16_t>{0x0004, c.delayWord, 0x4004, c.delayWord, 0x0005, 0x4005}));
  }
}

TEST_F(Recorder, DelayModeElementsSwitchTheFlags) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Modes"));
  // Other bits of the flags byte are masked out, which leaves three states: neither bit for off,
  // the record bit for on, both bits for fixed.
  const auto flags = [this] {
    return editor->WorkingRecord()[kSlotDelayFlagsOffset] & (kDelayFlagRecord | kDelayFlagFixed);
  };
  EXPECT_EQ(flags(), kDelayFlagRecord) << "a new macro records delays";
  Click(*pageSkin, Name(names::macro_manager::kDelayFixed));
  EXPECT_EQ(flags(), kDelayFlagRecord | kDelayFlagFixed);
  Click(*pageSkin, Name(names::macro_manager::kDelayFixed));  // released: On
  EXPECT_EQ(flags(), kDelayFlagRecord);
  EXPECT_TRUE(pageSkin->IsChecked(Name(names::macro_manager::kDelayOn)));
  Click(*pageSkin, Name(names::macro_manager::kDelayOff));
  EXPECT_EQ(flags(), 0);
  EXPECT_FALSE(pageSkin->IsChecked(Name(names::macro_manager::kDelayOn)));
  Click(*pageSkin, Name(names::macro_manager::kDelayOff));  // released: On
  EXPECT_EQ(flags(), kDelayFlagRecord);
}

// Recording stops by itself before a press whose release would not fit:
// typing A again and again, with delays (a key and its delay come in pairs)
// the 123rd row is the last release, without them the 124th.
TEST_F(Recorder, RowLimitStopsRecording) {
  struct Case {
    const char* delayElement;
    int rows;
  };
  // With delays the first press takes one row and each later key two, so 62 keys fill 2 x 62 - 1 =
  // 123 rows and another pair would need four more. Without delays 124 keys fill 124 rows. Both
  // counts of keys are even, so the last row is a release.
  const std::vector<Case> cases = {{names::macro_manager::kDelayOn, 123},
                                   {names::macro_manager::kDelayOff, 124}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delayElement);
    Restart();
    OpenPage();
    NewMacroOnPage(QStringLiteral("Long"));
    // The elements are toggles and a click on a checked one would release it, so the click is made
    // only when the mode is not yet set.
    if (!pageSkin->IsChecked(QString::fromLatin1(c.delayElement))) {
      Click(*pageSkin, QString::fromLatin1(c.delayElement));
    }
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    int keys = 0;
    // The bound of 300 is far above the 124 keys that fit; it ends the loop if the recording never
    // stops by itself.
    while (recorder->Recording() && keys < 300) {
      Key(kVkA, keys % 2 == 0 ? kPress : kRelease, 10);
      ++keys;
    }
    EXPECT_FALSE(recorder->Recording());
    EXPECT_EQ(View().EventList()->RowCount(), c.rows);
    EXPECT_EQ(View().EventList()->Word(c.rows - 1), 0x4004) << "A is up at the end";
    EXPECT_FALSE(recorder->HookInstalled()) << "stopping removes the key source";
    Key(kVkB, kPress, 10);
    EXPECT_EQ(View().EventList()->RowCount(), c.rows) << "nothing more is recorded";
    // No click ended this recording, so stopping at the limit has to store the rows on its own.
    EXPECT_EQ(editor->Macros().MacroEventCount(0), c.rows) << "the rows were stored";
  }
}

// A key held down while the list fills up: the recording ends with its
// release, so that the mouse never keeps it pressed.
TEST_F(Recorder, ReachingTheLimitReleasesTheKeysStillHeld) {
  constexpr std::uint32_t kVkLeftShift = 0xA0;
  struct Case {
    const char* delayElement;
    std::vector<std::uint16_t> words;
  };
  // L-SHIFT press 00E1, release 40E1; A press 0004, release 4004; the 10 ms
  // pauses as C00A.
  std::vector<std::uint16_t> withoutDelays = {0x00E1};
  // The held Shift keeps one row reserved for its release: 1 + 61 x 2 + 1 = 124 rows, the full
  // limit.
  for (int i = 0; i < 61; ++i) {
    withoutDelays.insert(withoutDelays.end(), {0x0004, 0x4004});
  }
  withoutDelays.push_back(0x40E1);
  std::vector<std::uint16_t> withDelays = {0x00E1};
  // With delays a press and release of A take four rows: 1 + 30 x 4 + 1 = 122. Another A would
  // need four more rows and no longer fit beside the release of Shift. That closing release is
  // added by the recorder and has no delay in front of it.
  for (int i = 0; i < 30; ++i) {
    withDelays.insert(withDelays.end(), {0xC00A, 0x0004, 0xC00A, 0x4004});
  }
  withDelays.push_back(0x40E1);
  const std::vector<Case> cases = {{names::macro_manager::kDelayOff, withoutDelays},
                                   {names::macro_manager::kDelayOn, withDelays}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delayElement);
    Restart();
    OpenPage();
    NewMacroOnPage(QStringLiteral("Shifted"));
    if (!pageSkin->IsChecked(QString::fromLatin1(c.delayElement))) {
      Click(*pageSkin, QString::fromLatin1(c.delayElement));
    }
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    Key(kVkLeftShift, kPress, 10);
    int keys = 0;
    while (recorder->Recording() && keys < 300) {
      Key(kVkA, keys % 2 == 0 ? kPress : kRelease, 10);
      ++keys;
    }
    EXPECT_FALSE(recorder->Recording());
    EXPECT_EQ(Words(*View().EventList()), c.words);
    const ConstBytes row = SlotRow(editor->Macros().Record(0));
    EXPECT_EQ(row[kRowWordCountOffset], c.words.size()) << "the rows were stored";
    EXPECT_EQ(RowWord(row, c.words.size() - 1), 0x40E1);
  }
}

TEST_F(Recorder, RecordBeforeARowInsertsThere) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Insert"));
  Click(*pageSkin, Name(names::macro_manager::kDelayOff));
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  Key(kVkA, kPress, 10);
  Key(kVkA, kRelease, 10);
  Stop();
  Click(*pageSkin, Name(names::macro_manager::kDelayOff));  // back to delays on
  View().EventList()->SelectRow(1);
  View().EventRowMenu().Entry(QStringLiteral("StartRecordBefore"))->trigger();
  ASSERT_TRUE(recorder->Recording());
  EXPECT_EQ(recorder->InsertPosition(), 1);
  Key(kVkB, kPress, 40);  // first key after the start: no delay before it
  Key(kVkB, kRelease, 40);
  // Three rows went in from position 1: the press of B, the 40 ms (0xC028) and the release. The
  // position moves past them to 4, still in front of the old release of A, and the selection stays
  // on the last row inserted, 3.
  EXPECT_EQ(recorder->InsertPosition(), 4);
  EXPECT_EQ(View().EventList()->SelectedRow(), 3);
  Stop();
  EXPECT_EQ(Words(*View().EventList()),
            (std::vector<std::uint16_t>{0x0004, 0x0005, 0xC028, 0x4005, 0x4004}));
}

TEST_F(Recorder, KeySourceIsInstalledOnlyWhileRecordingAndConsumesWhileActive) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Hook"));
  EXPECT_FALSE(recorder->HookInstalled());
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  ASSERT_TRUE(recorder->HookInstalled());
  ASSERT_NE(hook, nullptr);
  ASSERT_EQ(QApplication::activeWindow(), &mainWindow);
  EXPECT_TRUE(hook->Deliver(kVkA, kPress, 10)) << "a recorded key is consumed";
  EXPECT_TRUE(hook->Deliver(0xFF, kPress, 20)) << "so is a key without a code";
  EXPECT_EQ(View().EventList()->RowCount(), 1) << "which is not recorded";
  QWidget other;
  MakeActive(&other);
  // While another window is active the key must pass through, or recording would swallow what is
  // typed there. The recording itself goes on, as Stop() below expects.
  EXPECT_FALSE(hook->Deliver(kVkA, kRelease, 30)) << "another window is active";
  MakeActive(&mainWindow);
  Stop();
  EXPECT_FALSE(recorder->HookInstalled());
  // Called directly, past the removed key source, the recorder must refuse the key by its own
  // state as well.
  EXPECT_FALSE(recorder->HandleKey(kVkA, kPress, 40)) << "not recording";
}

}  // namespace
}  // namespace vermio::macro_test
