// The macro manager from the keyboard and as assistive technology sees it:
// its elements named, its event rows read as what they do, the rows' menu
// from the Menu key, and a recording started from the keyboard that Escape
// stops.
#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "editor_fixture.h"
#include "macro/event_menu.h"
#include "macro/macro_event_list.h"
#include "skin/names/macro_manager_names.h"

namespace vermio::macro_test {
namespace {

constexpr std::uint32_t kVkQ = 0x51;
constexpr std::uint32_t kVkReturn = 0x0D;

class MacroAccess : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    OpenPage();
    NewMacroOnPage(QStringLiteral("Spoken"));
  }

  QStringList SpokenRows() const {
    QStringList rows;
    const MacroEventList& list = *View().EventList();
    for (int i = 0; i < list.RowCount(); ++i) {
      rows << list.topLevelItem(i)->data(0, Qt::AccessibleTextRole).toString();
    }
    return rows;
  }
};

TEST_F(MacroAccess, ElementsAreNamedAndRowsReadAsWhatTheyDo) {
  for (const SkinElement* element : pageSkin->ElementsInOrder()) {
    EXPECT_FALSE(element->Access.Label.isEmpty() && element->Caption.isEmpty())
        << element->Name.toStdString() << " has no words";
  }
  const struct {
    const char* element;
    const char* spoken;
  } named[] = {{names::macro_manager::kStartRecord, "Record"},
               {names::macro_manager::kNew, "New macro"},
               {names::macro_manager::kOk, "Save macros"},
               {names::macro_manager::kMacroSelect, "Macro: Spoken"}};
  for (const auto& n : named) {
    EXPECT_EQ(pageSkin->SpokenNameOf(*pageSkin->FindButton(Name(n.element))),
              QString::fromLatin1(n.spoken));
  }
  EXPECT_EQ(pageSkin->RoleOf(*pageSkin->FindButton(Name(names::macro_manager::kListKeySequence))),
            SkinRole::Hidden)
      << "the event list is there, not the place it covers";

  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  Key(kVkQ, kPress, 10);
  Key(kVkQ, kRelease, 17);
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  View().EventList()->SelectRow(0);
  View().EventRowMenu().Entry(QStringLiteral("Left.Click"))->trigger();
  Pump();
  EXPECT_EQ(SpokenRows(),
            (QStringList{"Left pressed", "Left released", "Q pressed", "17 ms", "Q released"}));
  // Through the list's accessible rows, as a screen reader gets them.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(View().EventList());
  ASSERT_NE(list, nullptr);
  QStringList read;
  for (int i = 0; i < list->childCount(); ++i) {
    read << list->child(i)->text(QAccessible::Name);
  }
  EXPECT_TRUE(read.contains(QStringLiteral("Q released"))) << read.join(", ").toStdString();
}

TEST_F(MacroAccess, MenuKeyOpensTheRowsMenuOnItsFirstEntry) {
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  Key(kVkQ, kPress, 10);
  Key(kVkQ, kRelease, 17);
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  MacroEventList& events = *View().EventList();
  events.setCurrentItem(events.topLevelItem(1));
  QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
  QApplication::sendEvent(&events, &menuKey);
  QMenu& menu = View().EventRowMenu().Menu();
  EXPECT_TRUE(menu.isVisible());
  ASSERT_NE(menu.activeAction(), nullptr);
  EXPECT_EQ(menu.activeAction()->objectName(), QStringLiteral("StartRecordBefore"));
  EXPECT_EQ(events.SelectedRow(), 1);
  menu.close();
}

// Started with the pointer, Escape is a key like any other; started from
// the keyboard, it is the way out, and is not recorded. The release of the
// key that started it comes after the start and is not recorded either.
TEST_F(MacroAccess, AKeyboardStartedRecordingStopsOnEscapeUnrecorded) {
  Click(*pageSkin, Name(names::macro_manager::kDelayOff));
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  Key(kVkEscape, kPress, 10);
  Key(kVkEscape, kRelease, 10);
  EXPECT_TRUE(recorder->Recording()) << "started with the pointer";
  Click(*pageSkin, Name(names::macro_manager::kStartRecord));
  EXPECT_EQ(Words(*View().EventList()), (std::vector<std::uint16_t>{0x0029, 0x4029}));

  SkinElement* record = pageSkin->FindButton(Name(names::macro_manager::kStartRecord));
  pageSkin->FocusOn(record, Qt::TabFocusReason);
  QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  ASSERT_TRUE(pageSkin->HandleKey(returnKey));
  ASSERT_TRUE(recorder->Recording());
  Key(kVkReturn, kRelease, 10);
  Key(kVkQ, kPress, 10);
  Key(kVkQ, kRelease, 10);
  EXPECT_TRUE(Key(kVkEscape, kPress, 10)) << "Escape is consumed";
  EXPECT_FALSE(recorder->Recording()) << "and stops the recording";
  EXPECT_TRUE(Key(kVkEscape, kRelease, 10));
  EXPECT_FALSE(pageSkin->IsChecked(Name(names::macro_manager::kStartRecord)));
  EXPECT_EQ(Words(*View().EventList()), (std::vector<std::uint16_t>{0x0014, 0x4014}));
}

}  // namespace
}  // namespace vermio::macro_test
