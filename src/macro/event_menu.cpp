/*
 * Builds the event list's context menu once and afterwards only shows or hides its entries to fit
 * a row. Entries are found by object name, and each one made by AddEntry reports to the single
 * chosen handler, which tells them apart by name and data. PopUpFor fits the menu to a given row
 * and opens it, while FitToSelection refits it after the list has changed. Both apply the delay
 * rule first and the limit for a nearly full list second, so that the limit wins.
 */
#include "macro/event_menu.h"

#include <QAction>
#include <QMenu>
#include <array>
#include <cstdint>

#include "macro/macro_event_list.h"
#include "macro/macro_recorder.h"
#include "skin/skin_menu.h"

namespace vermio {

namespace {

// Mouse buttons of the "Insert Mouse Event" entry.
struct MouseMenuButton {
  const char* name;
  std::uint8_t mask;
};
constexpr std::array<MouseMenuButton, 5> kMouseMenuButtons = {{
    {"Left", 0x01},
    {"Right", 0x02},
    {"Middle", 0x04},
    {"Forward", 0x10},
    {"Backward", 0x08},
}};

}  // namespace

EventMenu::EventMenu(QWidget& owner) : menu_(new QMenu(&owner)) {
  menu_->setObjectName(QStringLiteral("eventMenu"));
  AddEntry(*menu_, kStartRecordBefore, QStringLiteral("Start Record before"));
  AddEntry(*menu_, kStartRecordAfter, QStringLiteral("Start Record after"));
  AddEntry(*menu_, kInsertDelay, QStringLiteral("Insert Delay"));
  AddMouseEntries();
  AddEntry(*menu_, kEditDelay, QStringLiteral("Edit Delay"));
  AddEntry(*menu_, kDeleteEvent, QStringLiteral("Delete"));
}

QAction* EventMenu::AddEntry(QMenu& menu, const QString& name, const QString& caption) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, [this, action] {
    // Looked up when the entry is picked, so the handler may be set or replaced after the menu is
    // built; without one the pick does nothing.
    if (chosen_) {
      chosen_(*action);
    }
  });
  return action;
}

void EventMenu::AddMouseEntries() {
  QMenu* mouse = menu_->addMenu(QStringLiteral("Insert Mouse Event"));
  // A submenu's entry is its menuAction, so the name goes there; that lets Entry find it and
  // SetVisible hide the whole submenu.
  mouse->menuAction()->setObjectName(kInsertMouseEvent);
  const std::array<QString, 3> kinds = {QStringLiteral("Down"), QStringLiteral("Up"),
                                        QStringLiteral("Click")};
  for (const MouseMenuButton& button : kMouseMenuButtons) {
    const QString buttonName = QString::fromLatin1(button.name);
    QMenu* sub = mouse->addMenu(buttonName);
    for (int kind = 0; kind < 3; ++kind) {
      QAction* leaf = AddEntry(*sub, buttonName + QLatin1Char('.') + kinds[kind], kinds[kind]);
      // The loop index doubles as the kind, so kinds must keep the order of kMouseDown, kMouseUp
      // and kMouseClick. Right.Click gives 0x02 | (2 << 8) = 0x202.
      leaf->setData(button.mask | (kind << 8));
    }
  }
}

QAction* EventMenu::Entry(const QString& name) const {
  // The search is recursive, so leaves of the submenus are found too.
  return menu_->findChild<QAction*>(name);
}

void EventMenu::SetVisible(std::initializer_list<QString> names, bool visible) {
  for (const QString& name : names) {
    // The result is not checked for null: pass only names given to entries in the constructor.
    Entry(name)->setVisible(visible);
  }
}

void EventMenu::FitDelayEntries(const MacroEventList& list, int row) {
  const bool delay = list.IsDelayRow(row);
  // Row 0 has no row above it, so the list is not asked about row -1. With a delay in row 1, row 1
  // offers Edit Delay, and row 2 offers neither delay entry unless it is a delay itself.
  const bool afterDelay = row > 0 && list.IsDelayRow(row - 1);
  Entry(kInsertDelay)->setVisible(!delay && !afterDelay);
  Entry(kEditDelay)->setVisible(delay);
}

void EventMenu::PopUpFor(const MacroEventList& list, int row, const QPoint& screenPoint) {
  FitDelayEntries(list, row);
  const bool full = list.RowCount() >= kEventRowsNearlyFull;
  if (full) {
    // Must follow FitDelayEntries, which may just have shown this entry.
    Entry(kInsertDelay)->setVisible(false);
  }
  SetVisible({kStartRecordBefore, kStartRecordAfter, kInsertMouseEvent}, !full);
  menu_->popup(screenPoint);
  // Opened from the keyboard, the menu starts on its first entry.
  if (list.MenuFromKeyboard()) {
    ChooseFirstEntry(*menu_);
  }
}

void EventMenu::FitToSelection(const MacroEventList& list) {
  const int row = list.SelectedRow();
  if (row < 0) {
    return;
  }
  FitDelayEntries(list, row);
  if (list.RowCount() >= kEventRowsNearlyFull) {
    SetVisible({kInsertDelay, kStartRecordBefore, kStartRecordAfter, kInsertMouseEvent}, false);
  } else {
    SetVisible({kStartRecordBefore, kStartRecordAfter}, true);
  }
}

}  // namespace vermio
