// The rows of the macro being edited and the actions of the event list's
// context menu.
#include "macro/macro_event_rows.h"

#include <QAction>
#include <algorithm>
#include <array>

#include "macro/event_menu.h"
#include "macro/macro_editor_view.h"
#include "macro/macro_event_list.h"
#include "macro/macro_log.h"
#include "macro/macro_recorder.h"
#include "model/action_words.h"
#include "model/function_row.h"
#include "model/macro_list.h"
#include "model/slot_record.h"

namespace vermio {

namespace {

// The delay in milliseconds given to a freshly inserted row, and the fallback for an edited row
// whose text yields no value.
constexpr int kNewDelay = 10;

}  // namespace

// The handlers capture this object, and the view, the library and the recorder are kept as
// references, so all three must outlive it.
MacroEventRows::MacroEventRows(MacroEditorView& view, MacroList& macros,
                               const MacroRecorder& recorder, EventRowActions actions)
    : view_(view), macros_(macros), recorder_(recorder), actions_(std::move(actions)) {
  MacroEventList& events = *view_.EventList();
  events.SetMouseDownHandler([this](MacroEventList& list, Qt::MouseButton button,
                                    const QPoint& pos) { OpenMenu(list, button, pos); });
  events.SetEditingHandler([this](int row) { return MayEditRow(row); });
  events.SetEditedHandler([this](MacroEventList& list, int row, const QString& text) {
    SetEditedDelay(list, row, text);
  });
  view_.EventRowMenu().SetChosenHandler([this](QAction& entry) { RunMenuEntry(entry); });
}

void MacroEventRows::ShowWorkingRecord() {
  // The armed index points into the rows about to be cleared, so it must not survive the rebuild.
  armedRow_ = -1;
  SlotRecord& working = macros_.WorkingRecord();
  MacroEventList& events = *view_.EventList();
  events.clear();
  const ConstBytes row = SlotRow(ConstBytes(working));
  // Capped at the row limit, so that a larger count in the record cannot drive the loop past it.
  const int count = std::min<int>(RowWordCount(row), kRowMaxWords);
  for (int j = 0; j < count; ++j) {
    const std::uint16_t word = RowWord(row, static_cast<std::size_t>(j));
    if (ClassifyWord(word).kind == WordKind::Delay) {
      // The mark is set here but not cleared: a record without delay words keeps the setting it
      // came with.
      SetSlotRecordsDelays(working, true);
    }
    if (!events.InsertWordRow(-1, word)) {
      qCDebug(lcMacroEditor) << "word" << Qt::hex << word << "is not shown";
    }
  }
  events.scrollToBottom();
}

std::vector<std::uint16_t> MacroEventRows::Words() const {
  const MacroEventList& events = *view_.EventList();
  std::vector<std::uint16_t> words;
  words.reserve(static_cast<std::size_t>(events.RowCount()));
  for (int j = 0; j < events.RowCount(); ++j) {
    words.push_back(events.Word(j));
  }
  return words;
}

void MacroEventRows::OpenMenu(MacroEventList& list, Qt::MouseButton button, const QPoint& pos) {
  const int row = list.SelectedRow();
  // A recording inserts at a row index of its own, which edits from the menu would shift, so the
  // menu stays shut meanwhile.
  if (recorder_.Recording() || button != Qt::RightButton || row < 0) {
    return;
  }
  armedRow_ = -1;
  view_.EventRowMenu().PopUpFor(list, row, list.viewport()->mapToGlobal(pos));
}

void MacroEventRows::RunMenuEntry(QAction& entry) {
  using Action = void (*)(MacroEventRows&, int row);
  struct Row {
    const QString& name;
    Action action;
  };
  // Entries are matched by object name. With row 4 selected, recording before it inserts from
  // position 4, recording after it from position 5.
  static const std::array<Row, 5> kActions = {{
      {kDeleteEvent, [](MacroEventRows& r, int row) { r.DeleteEvent(row); }},
      {kInsertDelay, [](MacroEventRows& r, int row) { r.InsertDelay(row); }},
      {kEditDelay, [](MacroEventRows& r, int row) { r.EditDelay(row); }},
      {kStartRecordBefore, [](MacroEventRows& r, int row) { r.actions_.toggleRecording(row); }},
      {kStartRecordAfter, [](MacroEventRows& r, int row) { r.actions_.toggleRecording(row + 1); }},
  }};
  const int row = view_.EventList()->SelectedRow();
  if (row < 0) {
    return;
  }
  const auto action = std::find_if(kActions.begin(), kActions.end(),
                                   [&](const Row& r) { return r.name == entry.objectName(); });
  if (action != kActions.end()) {
    action->action(*this, row);
  } else if (entry.data().isValid()) {
    // An entry outside the table counts as a mouse entry when it carries data, which packs the
    // kind and the button mask.
    InsertMouseEvents(entry.data().toInt());
  }
  // For a delay this runs after the editor was asked to open; the typed value is reported later by
  // SetEditedDelay with a call of its own.
  actions_.changed();
  view_.FitEventMenu();
}

void MacroEventRows::DeleteEvent(int row) {
  MacroEventList& events = *view_.EventList();
  // Removal moves the following row up to the same index, which is why the test below asks about
  // row again.
  events.RemoveRow(row);
  // A key or mouse event and the delay after it go together.
  if (events.IsDelayRow(row)) {
    events.RemoveRow(row);
  }
}

void MacroEventRows::InsertDelay(int row) {
  MacroEventList& events = *view_.EventList();
  // The new delay takes index row and the selected event moves to row + 1. Arming has to precede
  // EditRow, since MayEditRow turns down a row that is not armed.
  events.InsertDelayRow(row, kNewDelay);
  events.SelectRow(row);
  armedRow_ = row;
  events.EditRow(row);
}

void MacroEventRows::EditDelay(int row) {
  armedRow_ = row;
  view_.EventList()->EditRow(row);
}

void MacroEventRows::InsertMouseEvents(int data) {
  MacroEventList& events = *view_.EventList();
  // The low byte is the button mask, the rest the kind: 0x0201 gives mask 1 and kind 2.
  const auto mask = static_cast<std::uint8_t>(data & 0xFF);
  const int kind = data >> 8;
  // The press goes in before the selected row, which moves down; the release
  // then goes in before it too.
  if ((kind == kMouseDown || kind == kMouseClick) &&
      !events.InsertWordRow(events.SelectedRow(), MouseButtonWord(mask, false))) {
    qCDebug(lcMacroEditor) << "mouse press row not inserted";
  }
  if ((kind == kMouseUp || kind == kMouseClick) &&
      !events.InsertWordRow(events.SelectedRow(), MouseButtonWord(mask, true))) {
    qCDebug(lcMacroEditor) << "mouse release row not inserted";
  }
}

bool MacroEventRows::MayEditRow(int row) {
  // The check for a negative row matters because -1 also stands for no armed row. Asking uses up
  // the permission, whichever row was asked about.
  const bool allowed = row >= 0 && row == armedRow_;
  armedRow_ = -1;
  return allowed;
}

void MacroEventRows::SetEditedDelay(MacroEventList& list, int row, const QString& text) {
  const int value = DelayOfText(text.toStdString()).value_or(kNewDelay);
  // A value of 0 becomes 1 and 9000 becomes 5000.
  list.SetDelayRow(row, std::clamp(value, 1, kLongestDelay));
  actions_.changed();
}

}  // namespace vermio
