// The context menu of the macro event list: recording before or after the
// selected row, inserting a delay or mouse events, editing a delay, deleting.
// Which entries show depends on the row (delays are never put next to each
// other) and on how full the list is.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;

namespace vermio {

class MacroEventList;

// Object names of the menu's entries. The mouse entries below "Insert Mouse
// Event" are named button.kind ("Right.Click") and carry the button mask in
// the low byte of their data and the kind (kMouseDown, kMouseUp, kMouseClick)
// in the byte above.
inline const QString kStartRecordBefore = QStringLiteral("StartRecordBefore");
inline const QString kStartRecordAfter = QStringLiteral("StartRecordAfter");
inline const QString kInsertDelay = QStringLiteral("InsertDelay");
inline const QString kInsertMouseEvent = QStringLiteral("InsertMouseEvent");
inline const QString kEditDelay = QStringLiteral("EditDelay");
inline const QString kDeleteEvent = QStringLiteral("Delete");
constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseClick = 2;

class EventMenu : public QObject {
  Q_OBJECT

 public:
  // The menu is a child of owner (the event list, so that it goes where the
  // list goes).
  explicit EventMenu(QWidget& owner);

  // Runs for every entry that does something when picked.
  void SetChosenHandler(std::function<void(QAction& entry)> chosen) { chosen_ = std::move(chosen); }

  QMenu& Menu() const { return *menu_; }
  // The entry of that object name, or null.
  QAction* Entry(const QString& name) const;

  // Shows the entries that fit the row and opens the menu at a screen point.
  void PopUpFor(const MacroEventList& list, int row, const QPoint& screenPoint);
  // Shows the entries that fit the list's selected row after the list
  // changed; nothing without a selection.
  void FitToSelection(const MacroEventList& list);

 private:
  QAction* AddEntry(QMenu& menu, const QString& name, const QString& caption);
  void AddMouseEntries();
  // Delays go only where no delay is next to the row.
  void FitDelayEntries(const MacroEventList& list, int row);
  void SetVisible(std::initializer_list<QString> names, bool visible);

  QPointer<QMenu> menu_;
  std::function<void(QAction&)> chosen_;
};

}  // namespace vermio
