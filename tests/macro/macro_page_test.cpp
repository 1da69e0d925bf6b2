// The macro manager on the "Macro" page: its controls, naming, deleting,
// the event list's context menu and in-place delay editing.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

#include "editor_fixture.h"
#include "macro/macro_event_list.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/slot_record.h"
#include "skin/names/dialog_names.h"
#include "skin/names/macro_manager_names.h"
#include "test_support/element_name.h"

namespace vermio::macro_test {
namespace {

using testing::Name;

// Drives the macro manager through clicks, typed keys and menu entries, and checks that the page's
// elements, the rows of the event list and the stored macro records agree. A test opens the page,
// names a macro and, where rows matter, records them between two clicks on the same start element.
// Rows are compared as 16-bit words: Words() reads the list on screen, StoredWords() the macro
// behind it. A question that holds up a click is answered by a timer queued beforehand. Looping
// tests call Restart() for each case, except the naming test, whose cases build on one another.
class MacroPage : public EditorFixture {
 protected:
  // Records press A, release A (no delay rows) into a new macro "Keys".
  void RecordTwoRows() {
    OpenPage();
    NewMacroOnPage(QStringLiteral("Keys"));
    // A new macro records delays, so without this click the 10 ms before the release would add a
    // third row.
    Click(*pageSkin, Name(names::macro_manager::kDelayOff));
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    Key(kVkA, kPress, 10);
    Key(kVkA, kRelease, 10);
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    // A failed ASSERT leaves only this helper; the calling test still runs on, with whatever rows
    // there are.
    ASSERT_EQ(View().EventList()->RowCount(), 2);
  }

  // Scrolling comes first because visualItemRect() gives viewport coordinates, and the centre of a
  // row scrolled out of view would miss the viewport. Press and release both go to the viewport,
  // which is where an item view takes its mouse events. The menu is hidden again at the end, so
  // that the next right click starts without an open pop-up.
  void RightClickRow(MacroEventList& list, int row) {
    list.scrollToItem(list.topLevelItem(row));
    const QRect rect = list.visualItemRect(list.topLevelItem(row));
    QMouseEvent press(QEvent::MouseButtonPress, rect.center(),
                      list.viewport()->mapToGlobal(rect.center()), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, rect.center(),
                        list.viewport()->mapToGlobal(rect.center()), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
    View().EventRowMenu().Menu().hide();
  }

  // Asks the action for its own visible flag, which outlasts the hiding of the menu, so it can be
  // read after RightClickRow() returns. The answer is for the row clicked last.
  bool Visible(const char* entry) const {
    return View().EventRowMenu().Entry(QString::fromLatin1(entry))->isVisible();
  }

  // Decodes the macro's record instead of the widget, so a change that reached the list but was
  // never stored shows up as a difference. The byte at kRowWordCountOffset says how many words are
  // valid; anything after them is not read.
  std::vector<std::uint16_t> StoredWords(int macro) {
    const ConstBytes row = SlotRow(editor->Macros().Record(macro));
    std::vector<std::uint16_t> words;
    for (int i = 0; i < row[kRowWordCountOffset]; ++i) {
      words.push_back(RowWord(row, static_cast<std::size_t>(i)));
    }
    return words;
  }
};

TEST_F(MacroPage, ControlsLieOverThePageElementsOnTheMainWindow) {
  OpenPage();
  MacroEventList* list = View().EventList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parentWidget(), &mainWindow);
  EXPECT_EQ(list->objectName(), QStringLiteral("macroEventList"));
  EXPECT_TRUE(list->isVisible());
  // "BUTTON_List_key_sequence" is at 290,46 (294 x 334) on a page image at 8,20.
  EXPECT_EQ(list->geometry(), QRect(298, 66, 294, 334));
  // isHidden() tells whether the widget itself was hidden, while isVisible() also needs its
  // parents to be on screen.
  EXPECT_FALSE(View().FixedDelayEdit()->isHidden());
  EXPECT_TRUE(View().NameEdit()->isHidden());
  EXPECT_TRUE(View().RepeatEdit()->isHidden()) << "the page has no repeat edit";
  // Loop mode and times are disabled on the page, while the pop-up lets a loop mode be chosen for
  // the button it edits.
  EXPECT_FALSE(pageSkin->FindButton(Name(names::macro_manager::kLoopModes[0]))->Enabled);
  EXPECT_FALSE(pageSkin->FindButton(Name(names::macro_manager::kEditTimes))->Enabled);
  // The names list moves onto the main window over "BUTTON_List_MacroName"
  // (18,46, 224 x 216).
  QListWidget* names = View().NameList();
  EXPECT_EQ(names->parentWidget(), &mainWindow);
  EXPECT_TRUE(names->isVisible());
  EXPECT_EQ(names->geometry(), QRect(26, 66, 224, 216));
  editor->HidePageControls();
  EXPECT_TRUE(list->isHidden());
  EXPECT_TRUE(names->isHidden());
  EXPECT_TRUE(View().FixedDelayEdit()->isHidden());
}

// The page and the pop-up show the same controls, each in its own window.
TEST_F(MacroPage, OneSetOfControlsMovesBetweenThePageAndThePopup) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Jump"));
  Click(*pageSkin, Name(names::macro_manager::kOk));
  // The pointers are taken once and compared in both windows, which proves that the very same
  // widgets move and that no second set is created.
  const std::vector<QWidget*> controls = {View().NameList(), View().EventList(),
                                          View().FixedDelayEdit()};
  // A button bound to "Jump".
  SlotRecord slot;
  const ConstBytes jump = editor->Macros().Record(0);
  // The slot becomes a copy of the stored record, name included, and that lets the pop-up select
  // row 0 when it opens.
  std::copy(jump.begin(), jump.end(), slot.begin());
  const DialogResult result =
      RunPopup(Name(names::macro_manager::kPopupFile), EditorMode::MacroManager, slot, [&] {
        for (QWidget* control : controls) {
          EXPECT_EQ(control->parentWidget(), popup.get()) << control->objectName().toStdString();
          EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        }
        EXPECT_FALSE(View().RepeatEdit()->isHidden()) << "the pop-up has a repeat edit";
        EXPECT_EQ(popup->focusWidget(), View().EventList()) << "the first control has the focus";
        EXPECT_EQ(View().NameList()->currentRow(), 0) << "the slot's macro is selected";
        Click(*popup->Skin(), Name(names::dialog::kCancel));
      });
  EXPECT_EQ(result, DialogResult::Cancelled);
  EXPECT_TRUE(mainWindow.findChildren<MacroEventList*>(Qt::FindDirectChildrenOnly).isEmpty())
      << "no event list left on the main window";
  // Closing the pop-up does not bring the controls back by itself; they return to the main window
  // when the editor is opened on the page again.
  editor->OpenOnPage(*pageSkin);
  for (QWidget* control : controls) {
    EXPECT_EQ(control->parentWidget(), &mainWindow) << control->objectName().toStdString();
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
  }
  EXPECT_TRUE(View().RepeatEdit()->isHidden());
}

TEST_F(MacroPage, NewMacroIsNamedAndSavedWithOk) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Jump"));
  EXPECT_TRUE(View().NameEdit()->isHidden());
  ASSERT_EQ(editor->Macros().Count(), 1);
  EXPECT_EQ(editor->Macros().MacroName(0), u"Jump");
  EXPECT_EQ(View().NameList()->currentRow(), 0);
  EXPECT_EQ(pageSkin->FindButton(Name(names::macro_manager::kMacroSelect))->Caption,
            QStringLiteral("Jump"));
  Click(*pageSkin, Name(names::macro_manager::kOk));
  // A second list on the same folder sees only what was written to disk, so finding "Jump" at
  // index 0 proves the save and not just the state in memory.
  MacroList reread(tmp.path() / "config");
  ASSERT_TRUE(reread.LoadMacros(true));
  EXPECT_EQ(reread.FindMacro(u"Jump"), 0);
}

// Naming ends with Enter or Escape; whatever does not give a new name drops
// the new macro.
TEST_F(MacroPage, NamingOutcomes) {
  struct Case {
    const char* typed;
    int count;
    std::u16string selected;
  };
  // The cases run in this order without a restart, on top of the "Jump" made before the loop. The
  // first three must leave one macro, so the count stays 1; "Run" adds the second and therefore
  // comes last.
  const std::vector<Case> cases = {
      {"Jump\r", 1, u"Jump"},   // the name of an existing macro selects that one
      {"Run\x1b", 1, u"Jump"},  // Escape
      {"\r", 1, u"Jump"},       // empty name
      {"Run\r", 2, u"Run"},
  };
  OpenPage();
  NewMacroOnPage(QStringLiteral("Jump"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Click(*pageSkin, Name(names::macro_manager::kNew));
    EXPECT_FALSE(View().NameList()->isEnabled()) << "naming locks the list";
    Type(View().NameEdit(), QString::fromLatin1(c.typed));
    EXPECT_EQ(editor->Macros().Count(), c.count);
    EXPECT_EQ(View().NameList()->count(), c.count);
    EXPECT_EQ(editor->Macros().MacroName(View().NameList()->currentRow()), c.selected);
    EXPECT_TRUE(View().NameList()->isEnabled());
    EXPECT_TRUE(View().NameEdit()->isHidden());
  }
}

TEST_F(MacroPage, DeleteAsksFirst) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("One"));
  NewMacroOnPage(QStringLiteral("Two"));
  // The answer is queued before the click, because the click does not come back until the question
  // is closed. The first round declines and both macros stay; the second confirms and the selected
  // one, "Two", goes, which moves the selection to row 0.
  QTimer::singleShot(20, hint.get(),
                     [this] { Click(*hint->Skin(), Name(names::dialog::kCancel)); });
  Click(*pageSkin, Name(names::macro_manager::kDelete));
  EXPECT_EQ(editor->Macros().Count(), 2);
  QTimer::singleShot(20, hint.get(), [this] { Click(*hint->Skin(), Name(names::dialog::kOk)); });
  Click(*pageSkin, Name(names::macro_manager::kDelete));
  ASSERT_EQ(editor->Macros().Count(), 1);
  EXPECT_EQ(editor->Macros().MacroName(0), u"One");
  EXPECT_EQ(View().NameList()->currentRow(), 0);
}

TEST_F(MacroPage, CancelReloadsTheFileDroppingUnsavedMacros) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Saved"));
  Click(*pageSkin, Name(names::macro_manager::kOk));
  NewMacroOnPage(QStringLiteral("Unsaved"));
  ASSERT_EQ(editor->Macros().Count(), 2);
  Click(*pageSkin, Name(names::macro_manager::kCancel));
  EXPECT_EQ(editor->Macros().Count(), 1);
  EXPECT_EQ(View().NameList()->count(), 1);
  EXPECT_EQ(editor->Macros().MacroName(0), u"Saved");
}

TEST_F(MacroPage, MacroMenuSelectsAndShowsTheMacro) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("First"));
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  Key(kVkB, kPress, 5);
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  NewMacroOnPage(QStringLiteral("Second"));
  ASSERT_EQ(View().EventList()->RowCount(), 0);
  const QList<QAction*> entries = View().MacroMenu()->actions();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->text(), QStringLiteral("First"));
  editor->Library().SelectMacroFromMenu(*entries[0]);
  EXPECT_EQ(View().NameList()->currentRow(), 0);
  EXPECT_EQ(pageSkin->FindButton(Name(names::macro_manager::kMacro))->Caption,
            QStringLiteral("First"));
  // 0x0005 is the press of B, not the 5 ms passed to Key(): the pause before the first key of a
  // recording gives no row. The release is never sent, so a single word remains.
  EXPECT_EQ(Words(*View().EventList()), (std::vector<std::uint16_t>{0x0005}));
}

TEST_F(MacroPage, StartRecordWithoutAMacroWarnsAndDoesNotRecord) {
  OpenPage();
  bool warned = false;
  QTimer::singleShot(20, hint.get(), [this, &warned] {
    // The pointer is tested first, so that a missing warning fails the check on "warned" below
    // instead of crashing inside the timer.
    warned = hint->Skin() != nullptr;
    if (warned) {
      Click(*hint->Skin(), Name(names::dialog::kOk));
    }
  });
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  EXPECT_TRUE(warned);
  EXPECT_FALSE(recorder->Recording());
  EXPECT_FALSE(pageSkin->IsChecked(Name(names::macro_manager::kStartRecord)));
}

// An event and the delay after it go together; a delay before it stays.
TEST_F(MacroPage, DeleteRemovesTheFollowingDelay) {
  struct Case {
    int row;
    std::vector<std::uint16_t> left;
  };
  // The top two bits tell the rows apart: a key press has neither, a release has 0x4000, a delay
  // has both and its milliseconds below them. 0xC01E is 0xC000 + 30. Deleting row 0 of the three
  // also takes the delay in row 1; deleting row 2 leaves the delay in front of it.
  const std::vector<Case> cases = {
      {0, {0x4004}},          // press A and the 30 ms after it
      {2, {0x0004, 0xC01E}},  // release A, nothing after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Restart();
    OpenPage();
    NewMacroOnPage(QStringLiteral("Keys"));
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    Key(kVkA, kPress, 10);
    Key(kVkA, kRelease, 30);
    Click(*pageSkin, Name(names::macro_manager::kStartRecord));
    ASSERT_EQ(Words(*View().EventList()), (std::vector<std::uint16_t>{0x0004, 0xC01E, 0x4004}));
    View().EventList()->SelectRow(c.row);
    View().EventRowMenu().Entry(QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(Words(*View().EventList()), c.left);
    EXPECT_EQ(StoredWords(0), c.left);
  }
}

TEST_F(MacroPage, InsertDelayOpensTheNewRowForEditingAndLimitsTheValue) {
  struct Case {
    const char* typed;
    std::uint16_t word;
    const char* caption;
  };
  // The word is 0xC000 plus the milliseconds, kept between 1 and 5000: "99999" becomes 5000, which
  // is 0x1388, so the word is 0xD388. Spaces around the text and the case of "ms" do not matter.
  // Text without a usable number, or with another unit as in "3 s", leaves the 10 ms the row was
  // inserted with.
  const std::vector<Case> cases = {
      {"abc", 0xC00A, "10 ms"},
      {"0", 0xC001, "1 ms"},
      {"99999", 0xD388, "5000 ms"},
      // The number with the caption's unit, as the edit starts from it.
      {"300 ms", 0xC12C, "300 ms"},
      {"250ms", 0xC0FA, "250 ms"},
      {" 42 MS ", 0xC02A, "42 ms"},
      {"7000 ms", 0xD388, "5000 ms"},
      {"ms", 0xC00A, "10 ms"},
      {"3 s", 0xC00A, "10 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Restart();
    RecordTwoRows();
    MacroEventList& list = *View().EventList();
    list.SelectRow(1);
    View().EventRowMenu().Entry(QStringLiteral("InsertDelay"))->trigger();
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.Word(1), 0xC00A) << "a new delay is 10 ms";
    EXPECT_EQ(list.SelectedRow(), 1);
    auto* editor = qobject_cast<QLineEdit*>(list.RowEditor());
    ASSERT_NE(editor, nullptr) << "the new delay is open for editing";
    editor->setText(QString::fromLatin1(c.typed));
    Type(editor, QStringLiteral("\r"));
    Pump();
    EXPECT_EQ(list.Word(1), c.word);
    EXPECT_EQ(list.Caption(1), QString::fromLatin1(c.caption));
    EXPECT_EQ(StoredWords(0), (std::vector<std::uint16_t>{0x0004, c.word, 0x4004}));
  }
}

TEST_F(MacroPage, OnlyTheArmedRowCanBeEdited) {
  RecordTwoRows();
  MacroEventList& list = *View().EventList();
  // Called directly, without the menu entry that opens a delay for editing, EditRow() must do
  // nothing; otherwise a key row could be overwritten with text.
  list.EditRow(0);
  EXPECT_EQ(list.RowEditor(), nullptr);
}

TEST_F(MacroPage, ContextMenuKeepsDelaysApartAndStopsInsertingWhenNearlyFull) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Keys"));
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  Key(kVkA, kPress, 10);
  Key(kVkA, kRelease, 30);
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  MacroEventList& list = *View().EventList();
  // The rows are press A, 30 ms, release A. Inserting goes before the clicked row, so on the delay
  // itself and on the row right after it a new delay would touch the existing one, and the entry
  // is hidden for both. Row 0 has no delay in front of it and offers the entry.
  RightClickRow(list, 1);  // the delay
  EXPECT_TRUE(Visible("EditDelay"));
  EXPECT_FALSE(Visible("InsertDelay"));
  RightClickRow(list, 2);  // right after the delay
  EXPECT_FALSE(Visible("EditDelay"));
  EXPECT_FALSE(Visible("InsertDelay"));
  RightClickRow(list, 0);
  EXPECT_TRUE(Visible("InsertDelay"));
  EXPECT_TRUE(Visible("StartRecordBefore"));
  EXPECT_TRUE(Visible("InsertMouseEvent"));

  // Fill the list to 124 rows with the recorder (delays off).
  Click(*pageSkin, Name(names::macro_manager::kDelayOff));
  list.SelectRow(2);
  View().EventRowMenu().Entry(QStringLiteral("StartRecordAfter"))->trigger();
  ASSERT_TRUE(recorder->Recording());
  for (int i = 0; list.RowCount() < 124; ++i) {
    Key(kVkB, i % 2 == 0 ? kPress : kRelease, 5);
  }
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  ASSERT_EQ(list.RowCount(), 124);
  // At 124 rows the entries that would add rows are hidden, while Delete stays, since it is the
  // way to make room again.
  RightClickRow(list, 5);
  EXPECT_EQ(list.SelectedRow(), 5);
  EXPECT_FALSE(recorder->Recording());
  EXPECT_FALSE(Visible("InsertDelay"));
  EXPECT_FALSE(Visible("StartRecordBefore"));
  EXPECT_FALSE(Visible("StartRecordAfter"));
  EXPECT_FALSE(Visible("InsertMouseEvent"));
  EXPECT_TRUE(Visible("Delete"));
}

TEST_F(MacroPage, ClickUnderRightInsertsPressAndReleaseBeforeTheSelectedRow) {
  RecordTwoRows();
  View().EventList()->SelectRow(1);
  View().EventRowMenu().Entry(QStringLiteral("Right.Click"))->trigger();
  // The mouse words follow the same rule as the keys: 0x6002 is the press 0x2002 with the release
  // bit 0x4000 added. Both rows go in front of release A, which was selected.
  const std::vector<std::uint16_t> expected = {0x0004, 0x2002, 0x6002, 0x4004};
  EXPECT_EQ(Words(*View().EventList()), expected);
  EXPECT_EQ(View().EventList()->Caption(1), QStringLiteral("Right"));
  EXPECT_EQ(View().EventList()->StateImage(1), kImageMousePress);
  EXPECT_EQ(View().EventList()->StateImage(2), kImageMouseRelease);
  EXPECT_EQ(StoredWords(0), expected);
}

// Limits of the numeric edits as the user types into them.
TEST_F(MacroPage, NumericEditsKeepTheirLimits) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Keys"));
  CentredEdit* fixed = View().FixedDelayEdit();
  fixed->clear();
  // The limit acts while typing: "150" is still allowed, the last digit makes 1500 and the text
  // turns into 1000. The working record must hold the corrected number, not the typed one.
  Type(fixed, QStringLiteral("1500"));
  EXPECT_EQ(fixed->text(), QStringLiteral("1000"));
  EXPECT_EQ(ReadI32(editor->WorkingRecord(), kSlotFixedDelayOffset), 1000);
  fixed->clear();
  Type(fixed, QStringLiteral("x7"));
  EXPECT_EQ(fixed->text(), QStringLiteral("7")) << "only digits are typed";
  CentredEdit* repeat = View().RepeatEdit();
  repeat->clear();
  // A repeat count of 0 is raised to 1, the lowest the edit accepts.
  Type(repeat, QStringLiteral("0"));
  EXPECT_EQ(repeat->text(), QStringLiteral("1"));
}

}  // namespace
}  // namespace vermio::macro_test
