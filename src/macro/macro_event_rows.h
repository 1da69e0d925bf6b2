// The event rows of the macro being edited: the working record's words shown
// as rows of the view's event list, and what the list's context menu does to
// them (delete a row with the delay after it, insert a delay and open it for
// editing, edit a delay in place, insert mouse presses and releases, record
// before or after a row). A delay is edited in place only on the row the menu
// armed, once; its text becomes 1..5000 ms.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;

namespace vermio {

class MacroEditorView;
class MacroEventList;
class MacroList;
class MacroRecorder;

// What the rows hand on: a recording to start or stop with its rows going in
// from position on, and rows that changed, to be stored into the macro.
struct EventRowActions {
  std::function<void(int position)> toggleRecording;
  std::function<void()> changed;
};

class MacroEventRows : public QObject {
  Q_OBJECT

 public:
  MacroEventRows(MacroEditorView& view, MacroList& macros, const MacroRecorder& recorder,
                 EventRowActions actions);

  // Shows the working record's words as rows; a delay among them marks the
  // record as one that records delays.
  void ShowWorkingRecord();
  // The rows' words, in order.
  std::vector<std::uint16_t> Words() const;

  // A mouse press on the event list, after the list selected the row under
  // it: the right button opens the context menu for that row.
  void OpenMenu(MacroEventList& list, Qt::MouseButton button, const QPoint& pos);
  void RunMenuEntry(QAction& entry);
  // Whether the row may be edited in place: only the armed row, once.
  bool MayEditRow(int row);
  void SetEditedDelay(MacroEventList& list, int row, const QString& text);

 private:
  void DeleteEvent(int row);
  void InsertDelay(int row);
  void EditDelay(int row);
  void InsertMouseEvents(int data);

  MacroEditorView& view_;
  MacroList& macros_;
  const MacroRecorder& recorder_;
  EventRowActions actions_;
  int armedRow_ = -1;
};

}  // namespace vermio
