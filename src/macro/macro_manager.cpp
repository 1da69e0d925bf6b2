// The macro manager mode of the editor window: the macro list, the event
// list with its context menu, the delay and loop elements, naming a new macro.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <array>
#include <vector>

#include "macro/macro_editor.h"
#include "macro/macro_event_list.h"
#include "macro/macro_log.h"
#include "model/captions.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/keys.h"
#include "model/slot_record.h"
#include "skin/centred_edit.h"
#include "skin/skin_menu.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

constexpr int kMacroRowHeight = 16;
const QString kDelayOn = QStringLiteral("BUTTON_Delay_ON");
const QString kDelayOff = QStringLiteral("BUTTON_Delay_OFF");
const QString kDelayFixed = QStringLiteral("BUTTON_Delay_ON_FIXED");
const QString kDelaySwitch = QStringLiteral("BUTTON_Delay_ON_OFF");
const QString kStartRecord = QStringLiteral("BUTTON_Start_Record");
const QString kMacroSelect = QStringLiteral("Macro_Select");
// The lists copy the names above while the file's constants are initialised, in order of
// definition, so they have to stay below them.
const QStringList kDelayModes = {kDelayOn, kDelayOff, kDelayFixed};
const QStringList kLoopModes = {QStringLiteral("BUTTON_LoopTimes"),
                                QStringLiteral("BUTTON_LoopTimes_Until_Press"),
                                QStringLiteral("BUTTON_LoopTimes_Until_Release")};
// Entry i belongs to entry i of kLoopModes and to the i-th loop byte in DisplayMacro, so the three
// orders have to change together.
const QStringList kLoopIndicators = {QStringLiteral("repeat1"), QStringLiteral("repeat2"),
                                     QStringLiteral("repeat3")};
const QStringList kConfirmNames = {QStringLiteral("OK"), QStringLiteral("BUTTON_OK"),
                                   QStringLiteral("Ok")};

// Mouse buttons of the context menu's "Insert Mouse Event" entry.
struct MouseMenuButton {
  const char* name;
  std::uint8_t mask;
};
// This order is the order of the submenus. Each mask needs a caption in MouseCaption, or
// InsertMouseRow refuses the row.
constexpr std::array<MouseMenuButton, 5> kMouseMenuButtons = {{
    {"Left", 0x01},
    {"Right", 0x02},
    {"Middle", 0x04},
    {"Forward", 0x10},
    {"Backward", 0x08},
}};

// Captions of mouse rows by button mask.
QString MouseCaption(std::uint8_t mask) {
  // One bit stands for one button. A combination such as 0x03 gets an empty caption, which
  // InsertMouseRow takes as a refusal.
  switch (mask) {
    case 0x01:
      return QStringLiteral("Left");
    case 0x02:
      return QStringLiteral("Right");
    case 0x04:
      return QStringLiteral("Middle");
    case 0x08:
      return QStringLiteral("Backward");
    case 0x10:
      return QStringLiteral("Forward");
    default:
      return {};
  }
}

bool IsDelayWord(std::uint16_t word) {
  // Delay words fill the top of the 16-bit range, so one comparison is enough; the lower 14 bits
  // are the milliseconds.
  return word >= kWordDelay;
}

QString DelayCaption(int milliseconds) {
  return QStringLiteral("%1 ms").arg(milliseconds);
}

// Context-menu entries by what they do, in the order the menu lists them.
const QString kStartRecordBefore = QStringLiteral("StartRecordBefore");
const QString kStartRecordAfter = QStringLiteral("StartRecordAfter");
const QString kInsertDelay = QStringLiteral("InsertDelay");
const QString kInsertMouseEvent = QStringLiteral("InsertMouseEvent");
const QString kEditDelay = QStringLiteral("EditDelay");
const QString kDelete = QStringLiteral("Delete");

// These values are the positions in the kinds array of CreateEventMenu and are packed above the
// button mask in each mouse entry's data.
constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseClick = 2;

}  // namespace

// --- Set-up and display --------------------------------------------------------------

void MacroEditor::SetUpMacroManager() {
  // Needs skin_ and page_ to be set already. The elements are prepared and the controls placed
  // first, and the enabling at the end then works on the complete set. The page gets no repeat
  // edit and its loop modes stay disabled.
  skin_->MakeCheck(kDelaySwitch, -1);
  const QString loopIndicator = QStringLiteral("BUTTON_LoopTimes_ON_OFF");
  skin_->MakeCheck(loopIndicator, -1);
  skin_->SetChecked(loopIndicator, true);
  skin_->SetEnabled(loopIndicator, false);
  skin_->SetVisible(QStringLiteral("Edit_Macro_Name"), false);
  skin_->SetVisible(kMacroSelect, true);
  skin_->MakeChecks(kDelayModes, -1);
  skin_->MakeChecks(kLoopModes, 0);
  if (page_) {
    skin_->SetEnabledList(kLoopModes, false);
  }
  skin_->MakeCheck(kStartRecord, -1);
  PlaceControl(QStringLiteral("BUTTON_List_MacroName"), listBoxMacro_);
  PlaceControl(QStringLiteral("BUTTON_List_key_sequence"), PresentedEventList());
  if (page_) {
    skin_->SetEnabled(QStringLiteral("Edit_Times"), false);
  } else {
    PlaceControl(QStringLiteral("Edit_Times"), editRepeat_);
  }
  PlaceControl(QStringLiteral("Edit_Fixed_Delay"), PresentedFixedDelayEdit());
  listBoxMacro_->setEnabled(true);
  SetRecording(false, false);
  SetEditorEnabled(true, false);
}

int MacroEditor::SelectedMacro() const {
  // The row is checked against the macro list too, so a row without a macro behind it counts as no
  // selection.
  const int row = listBoxMacro_->currentRow();
  return row >= 0 && row < macros_.Count() ? row : -1;
}

void MacroEditor::FillMacroListBox(int selection) {
  // Clearing and refilling would otherwise report row changes halfway through, while rows and
  // macros do not match. No signal follows the final selection either, so callers run
  // RefreshSelection themselves.
  const QSignalBlocker blocker(listBoxMacro_);
  listBoxMacro_->clear();
  for (const std::u16string& name : macros_.Names()) {
    auto* item = new QListWidgetItem(QString::fromStdU16String(name), listBoxMacro_);
    item->setSizeHint(QSize(0, kMacroRowHeight));
  }
  listBoxMacro_->setCurrentRow(selection);
}

void MacroEditor::SelectListItem(int index) {
  // Moves the highlight silently; the caller has to follow with RefreshSelection to load and show
  // the macro.
  const QSignalBlocker blocker(listBoxMacro_);
  listBoxMacro_->setCurrentRow(index);
}

void MacroEditor::RefreshSelection() {
  // The selection goes to the macro list first, because DisplayRecord reads the working record.
  // Without a skin the edits and rows are still filled, and only the enabling is left out.
  macros_.SelectMacro(listBoxMacro_->currentRow());
  DisplayRecord(true);
  if (skin_ == nullptr) {
    return;
  }
  const bool valid = SelectedMacro() >= 0;
  skin_->SetEnabled(QStringLiteral("BUTTON_Delete"), valid);
  for (CentredEdit* edit :
       {editRepeat_, twinRepeat_.data(), editFixedDelay_, twinFixedDelay_.data()}) {
    if (edit != nullptr) {
      edit->setEnabled(valid);
    }
  }
  // The name edits stay enabled even with no valid selection, since NewMacro gives one of them the
  // focus right after this refresh.
  for (CentredEdit* edit : {editMacroName_, twinMacroName_.data()}) {
    if (edit != nullptr) {
      edit->setEnabled(true);
    }
  }
  skin_->SetEnabled(kMacroSelect, listBoxMacro_->count() > 0);
  skin_->SetEnabled(kDelaySwitch, valid);
  skin_->SetEnabledList(kDelayModes, valid);
  if (!page_) {
    skin_->SetEnabledList(kLoopModes, valid);
  }
  if (valid) {
    UpdateEventMenu();
  }
  skin_->SetEnabled(QStringLiteral("BUTTON_New"), macros_.Count() < kMaxMacros);
}

void MacroEditor::DisplayRecord(bool withFields) {
  // Only the low four bits of the byte hold the category; the mask keeps the upper bits from
  // spoiling the comparison.
  const std::uint8_t category =
      SlotRow(ConstBytes(macros_.WorkingRecord()))[kRowCategoryOffset] & 0x0F;
  if (category == kCategoryMacro) {
    DisplayMacro(withFields);
  } else {
    DisplayKeyFunction();
  }
  if (skin_ != nullptr) {
    skin_->Present(false);
  }
}

// Rebuilds the event rows from the words of the working record, then the edits if asked, then the
// skin elements. It is not purely a display step: a delay word in the row also switches on the
// record flag in the working record.
void MacroEditor::DisplayMacro(bool withFields) {
  SlotRecord& working = macros_.WorkingRecord();
  // The rows are about to be replaced, so a permission to edit given for an old row number must
  // not carry over to a new row.
  armedRow_ = -1;
  ClearEventRows();
  const ConstBytes row = SlotRow(ConstBytes(working));
  // The stored count is limited to the capacity of the row, so a count that is too large cannot
  // lead the loop past the words.
  const int count = std::min<int>(row[kRowWordCountOffset], kRowMaxWords);
  for (int j = 0; j < count; ++j) {
    const std::uint16_t word = RowWord(row, static_cast<std::size_t>(j));
    bool inserted = true;
    // A delay is recognised by its top two bits and the rest is its length: 0xC0FA & 0x3FFF is
    // 250. Below 0x8000, bits 12 and 13 tell keys (0 or 1) from mouse buttons (2).
    if (IsDelayWord(word)) {
      working[kSlotDelayFlagsOffset] |= kDelayFlagRecord;
      inserted = InsertDelayRow(-1, word & 0x3FFF, false);
    } else if (word < 0x8000 && ((word >> 12) & 0x3) <= 1) {
      if (const auto name = KeyNameOfCode(KeyCodeOfWord(word))) {
        inserted = InsertKeyRow(QString::fromStdString(*name), word);
      }
    } else if (word < 0x8000 && ((word >> 12) & 0x3) == 2) {
      inserted = InsertMouseRow(word, false);
    }
    if (!inserted) {
      qCDebug(lcMacroEditor) << "word" << Qt::hex << word << "is not shown";
    }
  }
  for (MacroEventList* list : {listViewMacroData_, twinListView_.data()}) {
    if (list != nullptr) {
      list->scrollToBottom();
    }
  }
  if (withFields) {
    const int repeat = working[kSlotRepeatCountOffset];
    // A stored repeat count of 0 is shown as 1.
    SetEditText(editRepeat_, twinRepeat_, QString::number(repeat == 0 ? 1 : repeat));
    SetEditText(editFixedDelay_, twinFixedDelay_,
                QString::number(ReadI32(working, kSlotFixedDelayOffset)));
    SetEditText(
        editMacroName_, twinMacroName_,
        QString::fromStdU16String(ReadUtf16Field(working, kSlotNameOffset, kSlotNameMaxUnits)));
  }
  if (skin_ == nullptr) {
    return;
  }
  // Read only after the loop over the words, which may have switched the record flag on.
  const std::uint8_t flags = working[kSlotDelayFlagsOffset];
  skin_->SetCaption(kMacroSelect, QString::fromStdU16String(
                                      ReadUtf16Field(working, kSlotNameOffset, kSlotNameMaxUnits)));
  skin_->SetChecked(kDelaySwitch, (flags & kDelayFlagRecord) != 0);
  const std::array<std::size_t, 3> loopBytes = {kSlotLoopTimesOffset, kSlotUntilPressOffset,
                                                kSlotUntilReleaseOffset};
  for (int i = 0; i < 3; ++i) {
    const bool set = working[loopBytes[static_cast<std::size_t>(i)]] != 0;
    skin_->SetChecked(kLoopIndicators[i], set);
    // The page shows the loop mode through the indicators alone, as its mode elements cannot be
    // chosen.
    if (!page_ && set) {
      skin_->SetChecked(kLoopModes[i], true);
    }
  }
  ShowDelayMode();
}

void MacroEditor::ShowDelayMode() {
  const std::uint8_t flags = macros_.WorkingRecord()[kSlotDelayFlagsOffset];
  const bool record = (flags & kDelayFlagRecord) != 0;
  const bool fixed = (flags & kDelayFlagFixed) != 0;
  // Exactly one of the three ends up checked: fixed wins whatever the record flag says, and
  // without it the record flag decides between on and off.
  skin_->SetChecked(kDelayOn, record && !fixed);
  skin_->SetChecked(kDelayOff, !record && !fixed);
  skin_->SetChecked(kDelayFixed, fixed);
}

void MacroEditor::SetEditorEnabled(bool enabled, bool listsToo) {
  listBoxMacro_->setEnabled(enabled);
  // Enabling always reaches the event lists, but disabling does so only with listsToo. The call
  // with false, false therefore locks the macro list and the edits while the event rows stay
  // usable.
  if (listsToo || enabled) {
    for (MacroEventList* list : {listViewMacroData_, twinListView_.data()}) {
      if (list != nullptr) {
        list->setEnabled(enabled);
      }
    }
  }
  // The name edits are left out on purpose of this list: NewMacro locks everything else through
  // this method while the user types the name.
  for (CentredEdit* edit :
       {editRepeat_, twinRepeat_.data(), editFixedDelay_, twinFixedDelay_.data()}) {
    if (edit != nullptr) {
      edit->setEnabled(enabled);
    }
  }
  if (skin_ == nullptr) {
    return;
  }
  skin_->SetEnabled(QStringLiteral("BUTTON_Delete"), enabled && SelectedMacro() >= 0);
  // Enabling does not override the limits: New also needs room for another macro, and Delete a
  // selected one.
  skin_->SetEnabled(QStringLiteral("BUTTON_New"), enabled && macros_.Count() < kMaxMacros);
  skin_->SetEnabledList({kDelaySwitch, kLoopIndicators[1], kMacroSelect}, enabled);
  if (enabled) {
    UpdateEventMenu();
  }
  skin_->SetEnabledList({QStringLiteral("ImPort"), QStringLiteral("Export")}, enabled);
  skin_->SetEnabledList(kDelayModes, enabled);
  if (!page_) {
    skin_->SetEnabledList(kLoopModes, enabled);
  }
  skin_->SetEnabledList(kConfirmNames, enabled);
}

void MacroEditor::BuildEditorMenu(bool reload) {
  // Clearing deletes the old entries, so no pointer to one of them may be kept across a rebuild.
  // In modes other than the two below the menu stays empty.
  popupMenu_->clear();
  if (mode_ == EditorMode::FireClick) {
    for (int i = 0; i < 3; ++i) {
      QAction* action = popupMenu_->addAction(QString::fromStdString(CaptionText(i)));
      action->setData(i);
    }
  } else if (mode_ == EditorMode::MacroManager) {
    // Only a caller that passes reload has the file read again. NewMacro, DeleteMacro and
    // MacroNameKeyPress pass false, since they have just changed the list in memory.
    if (reload && !macros_.LoadMacros(false)) {
      qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
    }
    for (int i = 0; i < macros_.Count(); ++i) {
      QAction* action = popupMenu_->addAction(QString::fromStdU16String(macros_.MacroName(i)));
      // The index stored here comes back as the list row in MacroMenuItemClick, so the menu has to
      // be rebuilt whenever macros are added or removed.
      action->setData(i);
    }
  }
  PrepareOwnerDrawMenu(
      *popupMenu_, [this](QAction& item) { MacroMenuItemClick(item); }, this);
}

void MacroEditor::MacroMenuItemClick(QAction& item) {
  if (skin_ == nullptr) {
    return;
  }
  menuTag_ = item.data().toInt();
  if (mode_ == EditorMode::FireClick) {
    skin_->SetCaption(QStringLiteral("btn"), item.text());
    skin_->Present(false);
  } else if (mode_ == EditorMode::MacroManager) {
    skin_->SetCaption(QStringLiteral("Macro"), item.text());
    skin_->SetCaption(kMacroSelect, item.text());
    skin_->Present(false);
    // Selecting the row is silent, so the refresh has to be called explicitly to load the chosen
    // macro into the working record.
    SelectListItem(menuTag_);
    RefreshSelection();
  }
}

// --- Skin clicks ------------------------------------------------------------------------

void MacroEditor::ClickMacroManager(const QString& name, SkinElement& button) {
  using Action = void (*)(MacroEditor&, SkinElement&);
  struct Entry {
    QString name;
    Action action;
  };
  // Built once and shared by all editors, which is why the functions capture nothing and get the
  // editor as an argument. Names are compared in order and the first match runs; a name not in the
  // table does nothing.
  static const std::vector<Entry> kActions = {
      {QStringLiteral("BUTTON_New"), [](MacroEditor& f, SkinElement&) { f.NewMacro(); }},
      {QStringLiteral("BUTTON_Delete"), [](MacroEditor& f, SkinElement&) { f.DeleteMacro(); }},
      {kStartRecord, [](MacroEditor& f, SkinElement&) { f.StartRecordClicked(); }},
      {kDelaySwitch,
       [](MacroEditor& f, SkinElement& b) {
         std::uint8_t& flags = f.macros_.WorkingRecord()[kSlotDelayFlagsOffset];
         // Changes the record bit alone; the fixed-delay bit keeps its value.
         flags = b.Checked ? (flags | kDelayFlagRecord) : (flags & ~kDelayFlagRecord);
       }},
      {kMacroSelect,
       [](MacroEditor& f, SkinElement& b) { PopupAtButton(*f.popupMenu_, *f.skin_, b); }},
      {QStringLiteral("ImPort"), [](MacroEditor& f, SkinElement&) { f.ImportMacros(); }},
      {QStringLiteral("Export"), [](MacroEditor& f, SkinElement&) { f.ExportMacros(); }},
      {kDelayOn, [](MacroEditor& f, SkinElement& b) { f.DelayModeClicked(b.Name, b.Checked); }},
      {kDelayOff, [](MacroEditor& f, SkinElement& b) { f.DelayModeClicked(b.Name, b.Checked); }},
      {kDelayFixed, [](MacroEditor& f, SkinElement& b) { f.DelayModeClicked(b.Name, b.Checked); }},
      {kLoopModes[0],
       [](MacroEditor& f, SkinElement&) { SetLoopMode(f.WorkingRecord(), LoopMode::LoopTimes); }},
      {kLoopModes[1],
       [](MacroEditor& f, SkinElement&) { SetLoopMode(f.WorkingRecord(), LoopMode::UntilPress); }},
      {kLoopModes[2], [](MacroEditor& f,
                         SkinElement&) { SetLoopMode(f.WorkingRecord(), LoopMode::UntilRelease); }},
  };
  for (const Entry& entry : kActions) {
    if (entry.name == name) {
      entry.action(*this, button);
      return;
    }
  }
}

void MacroEditor::NewMacro() {
  // A negative index means no macro was added, and then nothing on screen changes.
  const int index = macros_.AddMacro();
  if (index < 0) {
    return;
  }
  SetEditText(editMacroName_, twinMacroName_, QString());
  BuildEditorMenu(false);
  FillMacroListBox(index);
  RefreshSelection();
  // Has to come after RefreshSelection, which enables the elements again. From here until
  // MacroNameKeyPress ends the naming, the lists and the other edits are locked.
  SetEditorEnabled(false, true);
  skin_->SetVisible(kMacroSelect, false);
  CentredEdit* edit = PresentedNameEdit();
  PlaceControl(QStringLiteral("Edit_Macro_Name"), edit);
  if (edit->isVisible() && edit->isEnabled()) {
    edit->setFocus();
  }
}

void MacroEditor::DeleteMacro() {
  if (ShowDialog(QStringLiteral("skin_delete_macro_warn.ini")) != 1) {
    return;
  }
  macros_.RemoveMacro(listBoxMacro_->currentRow());
  // Indices shift after a removal: with macro 1 of 0, 1 and 2 gone, the former 2 is now 1. Menu
  // and list are therefore rebuilt from the macro list before the selection is refreshed.
  BuildEditorMenu(false);
  FillMacroListBox(macros_.Selection());
  RefreshSelection();
  skin_->SetEnabled(QStringLiteral("BUTTON_New"), macros_.Count() < kMaxMacros);
}

void MacroEditor::StartRecordClicked() {
  // Starting needs a selected macro and no naming in progress, which shows in the name edit not
  // being hidden. The check is skipped while recording, so a second click can always stop it.
  if (!recording_ &&
      (macros_.Count() == 0 || SelectedMacro() < 0 || !PresentedNameEdit()->isHidden())) {
    skin_->SetChecked(kStartRecord, false);
    ShowDialog(QStringLiteral("skin_macro_set_warn.ini"));
    return;
  }
  // Recording from this element appends; the context menu sets a row position instead.
  insertPosition_ = -1;
  SetRecording(!recording_, true);
}

void MacroEditor::DelayModeClicked(const QString& name, bool down) {
  std::uint8_t& flags = macros_.WorkingRecord()[kSlotDelayFlagsOffset];
  // Both bits are cleared and then set again from the click. Releasing "on" leaves neither, which
  // is the off mode; releasing "off" or "fixed" goes back to plain recording. ShowDelayMode then
  // brings all three elements in line with the result.
  flags &= static_cast<std::uint8_t>(~(kDelayFlagRecord | kDelayFlagFixed));
  if (name == kDelayOn && down) {
    flags |= kDelayFlagRecord;
  } else if (name == kDelayOff && !down) {
    flags |= kDelayFlagRecord;
  } else if (name == kDelayFixed) {
    flags |= kDelayFlagRecord;
    if (down) {
      flags |= kDelayFlagFixed;
    }
  }
  ShowDelayMode();
}

// --- Naming a new macro -----------------------------------------------------------------

bool MacroEditor::MacroNameKeyPress(CentredEdit& edit, QChar key) {
  // Every other key is left to the edit.
  if (key != QChar(u'\r') && key != QChar(u'\x1b')) {
    return false;
  }
  const int created = listBoxMacro_->currentRow();
  // A kept index of 0 or more means that the new macro is to be dropped. It starts as the new
  // macro's own row, so Escape and an empty name need no branch of their own; only a name not yet
  // in use turns it negative.
  int kept = created;
  const QString text = edit.text();
  if (key == QChar(u'\r') && !text.isEmpty()) {
    // With macros A and B and the new one at row 2, typing "A" finds 0: row 0 is selected and row
    // 2 removed. Typing "C" finds nothing and renames row 2.
    kept = macros_.FindMacro(text.toStdU16String());
    if (kept < 0) {
      if (!macros_.RenameMacro(created, text.toStdU16String())) {
        qCDebug(lcMacroEditor) << "the new macro could not be named" << text;
      }
    } else {
      SelectListItem(kept);
      RefreshSelection();
    }
  }
  if (kept >= 0) {
    // Escape, an empty name and a name in use all drop the new macro.
    macros_.RemoveMacro(created);
  }
  BuildEditorMenu(false);
  FillMacroListBox(macros_.Selection());
  RefreshSelection();
  edit.hide();
  if (skin_ != nullptr) {
    skin_->SetVisible(kMacroSelect, true);
  }
  // Lifts the lock that NewMacro set, including the event lists.
  SetEditorEnabled(true, true);
  return true;
}

// --- Event list and its context menu ---------------------------------------------------

void MacroEditor::CreateEventMenu() {
  eventMenu_ = new QMenu(this);
  eventMenu_->setObjectName(QStringLiteral("eventMenu"));
  // The object name identifies an entry in EventMenuClick and EventMenuAction, so captions can
  // change without touching the logic.
  const auto addLeaf = [this](QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, action] { EventMenuClick(*action); });
    return action;
  };
  addLeaf(eventMenu_, kStartRecordBefore, QStringLiteral("Start Record before"));
  addLeaf(eventMenu_, kStartRecordAfter, QStringLiteral("Start Record after"));
  addLeaf(eventMenu_, kInsertDelay, QStringLiteral("Insert Delay"));
  QMenu* mouse = eventMenu_->addMenu(QStringLiteral("Insert Mouse Event"));
  mouse->menuAction()->setObjectName(kInsertMouseEvent);
  const std::array<QString, 3> kinds = {QStringLiteral("Down"), QStringLiteral("Up"),
                                        QStringLiteral("Click")};
  for (const MouseMenuButton& button : kMouseMenuButtons) {
    const QString buttonName = QString::fromLatin1(button.name);
    QMenu* sub = mouse->addMenu(buttonName);
    for (int kind = 0; kind < 3; ++kind) {
      QAction* leaf = addLeaf(sub, buttonName + QLatin1Char('.') + kinds[kind], kinds[kind]);
      // "Right.Click" gets 0x02 | (2 << 8) = 0x202, which EventMenuClick splits into mask 2 and
      // kind 2. Only the mouse entries carry data, and that is how they are told apart there.
      leaf->setData(button.mask | (kind << 8));
    }
  }
  addLeaf(eventMenu_, kEditDelay, QStringLiteral("Edit Delay"));
  addLeaf(eventMenu_, kDelete, QStringLiteral("Delete"));
}

QAction* MacroEditor::EventMenuAction(const QString& name) const {
  // The search descends into the submenus. An unknown name gives null, and callers use the result
  // unchecked, so each name they pass must have been created in CreateEventMenu.
  return eventMenu_->findChild<QAction*>(name);
}

void MacroEditor::ShowEventMenuEntries(const MacroEventList& list, int row) {
  const bool delay = IsDelayWord(list.Word(row));
  const bool afterDelay = row > 0 && IsDelayWord(list.Word(row - 1));
  // A new delay goes in above the selected row. Hiding the entry on a delay row and on the row
  // after one keeps two delays from becoming neighbours.
  EventMenuAction(kInsertDelay)->setVisible(!delay && !afterDelay);
  EventMenuAction(kEditDelay)->setVisible(delay);
}

void MacroEditor::EventListMouseDown(MacroEventList& list, Qt::MouseButton button,
                                     const QPoint& pos) {
  const int row = list.SelectedRow();
  // The position for inserted delays and mouse events is read from listViewMacroData_, so a
  // selection made in the other list is copied there first.
  if (&list == twinListView_.data()) {
    listViewMacroData_->SelectRow(row);
  }
  if (recording_ || button != Qt::RightButton || row < 0) {
    return;
  }
  ShowEventMenuEntries(list, row);
  // Close to the limit, every entry that adds rows is hidden, while deleting and editing a delay
  // remain possible.
  const bool full = list.RowCount() >= kEventRowsNearlyFull;
  if (full) {
    EventMenuAction(kInsertDelay)->setVisible(false);
  }
  for (const QString& name : {kStartRecordBefore, kStartRecordAfter, kInsertMouseEvent}) {
    EventMenuAction(name)->setVisible(!full);
  }
  // Opening the menu withdraws an edit permission that was given but not used.
  armedRow_ = -1;
  eventMenu_->popup(list.viewport()->mapToGlobal(pos));
}

void MacroEditor::UpdateEventMenu() {
  if (recording_) {
    return;
  }
  const MacroEventList* list = PresentedEventList();
  const int row = list->SelectedRow();
  if (row < 0) {
    return;
  }
  ShowEventMenuEntries(*list, row);
  if (list->RowCount() >= kEventRowsNearlyFull) {
    for (const QString& name :
         {kInsertDelay, kStartRecordBefore, kStartRecordAfter, kInsertMouseEvent}) {
      EventMenuAction(name)->setVisible(false);
    }
  } else {
    EventMenuAction(kStartRecordBefore)->setVisible(true);
    EventMenuAction(kStartRecordAfter)->setVisible(true);
  }
}

void MacroEditor::EventMenuClick(QAction& item) {
  MacroEventList* list = PresentedEventList();
  // The row is read again when the entry is chosen, and without a selection nothing happens.
  const int row = list->SelectedRow();
  if (row < 0) {
    return;
  }
  const QString name = item.objectName();
  if (name == kDelete) {
    DeleteEventRow(row);
    // A key or mouse event and the delay after it go together.
    if (row < list->RowCount() && IsDelayWord(list->Word(row))) {
      DeleteEventRow(row);
    }
  } else if (name == kInsertDelay) {
    const int at = listViewMacroData_->SelectedRow();
    // The insertion pushes the selected row down, so the new row is selected explicitly. It must
    // be armed before EditRow, because opening the editor asks EventListEditing at once. The 10 ms
    // are stored below while the editor is still open, and remain if the user cancels.
    if (InsertDelayRow(at, 10, false)) {
      SelectEventRow(at);
      armedRow_ = at;
      list->EditRow(at);
    }
  } else if (name == kEditDelay) {
    armedRow_ = row;
    list->EditRow(row);
  } else if (name == kStartRecordBefore || name == kStartRecordAfter) {
    // The recording position for selected row 3 is 3 for "before" and 4 for "after".
    insertPosition_ = name == kStartRecordBefore ? row : row + 1;
    SetRecording(!recording_, true);
  } else if (item.data().isValid()) {
    const int data = item.data().toInt();
    const auto mask = static_cast<std::uint16_t>(data & 0xFF);
    const int kind = data >> 8;
    // A click runs both branches. The press goes in at the selected row, say 2, which moves the
    // selection to 3; the release then goes in at 3, directly below its press.
    if (kind == kMouseDown || kind == kMouseClick) {
      if (!InsertMouseRow(kWordMouse + mask, true)) {
        qCDebug(lcMacroEditor) << "mouse press row not inserted";
      }
    }
    if (kind == kMouseUp || kind == kMouseClick) {
      if (!InsertMouseRow(kWordMouse + kWordRelease + mask, true)) {
        qCDebug(lcMacroEditor) << "mouse release row not inserted";
      }
    }
  }
  if (!EncodeWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the edited events were not stored";
  }
  UpdateEventMenu();
}

bool MacroEditor::EventListEditing(int row) {
  // The permission is used up by asking, whether or not it is granted, so each arming opens at
  // most one editor.
  const bool allowed = row >= 0 && row == armedRow_;
  armedRow_ = -1;
  return allowed;
}

void MacroEditor::EventListEdited(MacroEventList& list, int row, const QString& text) {
  bool ok = false;
  int value = text.toInt(&ok, 10);
  if (!ok) {
    value = 10;
  }
  // Limited before the word is built, so that the sum stays a delay word; 0 and negative numbers
  // become 1.
  value = std::clamp(value, 1, kLongestDelay);
  const auto word = static_cast<std::uint16_t>(kWordDelay + value);
  list.SetRow(row, DelayCaption(value), word);
  // The same caption and word go to the other list, as both have to show the same events under the
  // same row numbers.
  for (MacroEventList* other : {listViewMacroData_, twinListView_.data()}) {
    if (other != nullptr && other != &list) {
      other->SetRow(row, DelayCaption(value), word);
    }
  }
  if (!EncodeWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the edited delay was not stored";
  }
}

// --- Rows -----------------------------------------------------------------------------------

bool MacroEditor::InsertEventRow(int position, const QString& caption, std::uint16_t word,
                                 int image, bool scroll) {
  for (MacroEventList* list : {listViewMacroData_, twinListView_.data()}) {
    if (list == nullptr) {
      continue;
    }
    // Decided for each list before its insertion, which would raise the count and hide that the
    // row was appended.
    const bool appended = position < 0 || position >= list->RowCount();
    list->InsertRow(position, caption, word, image);
    if (scroll || appended) {
      list->scrollToBottom();
    }
  }
  return true;
}

bool MacroEditor::InsertDelayRow(int position, int milliseconds, bool scroll) {
  return InsertEventRow(position, DelayCaption(milliseconds),
                        static_cast<std::uint16_t>(kWordDelay + milliseconds), kImageDelay, scroll);
}

bool MacroEditor::InsertKeyRow(const QString& name, std::uint16_t word) {
  // Comparing with the release word is enough only for key words. A delay word would also lie
  // above it, so delays must go through InsertDelayRow.
  return InsertEventRow(-1, name, word, word >= kWordRelease ? kImageKeyRelease : kImageKeyPress,
                        false);
}

bool MacroEditor::InsertMouseRow(std::uint16_t word, bool atSelection) {
  // Refuses a word that is not the press or release of exactly one button: 0x2001 passes as Left
  // pressed, 0x2003 has no caption, and 0xA001 has 2 in its top bits.
  if (((word >> 12) & 0x3) != 2) {
    return false;
  }
  const int high = word >> 14;
  if (high > 1) {
    return false;
  }
  const QString caption = MouseCaption(static_cast<std::uint8_t>(word & 0xFF));
  if (caption.isEmpty()) {
    return false;
  }
  const int position = atSelection ? listViewMacroData_->SelectedRow() : -1;
  return InsertEventRow(position, caption, word, high == 0 ? kImageMousePress : kImageMouseRelease,
                        false);
}

void MacroEditor::DeleteEventRow(int row) {
  // Removing the row from both lists keeps their row numbers equal; the selection and later edits
  // rely on that.
  for (MacroEventList* list : {listViewMacroData_, twinListView_.data()}) {
    if (list != nullptr) {
      list->RemoveRow(row);
    }
  }
}

void MacroEditor::ClearEventRows() {
  for (MacroEventList* list : {listViewMacroData_, twinListView_.data()}) {
    if (list != nullptr) {
      list->clear();
    }
  }
}

void MacroEditor::SelectEventRow(int row) {
  for (MacroEventList* list : {listViewMacroData_, twinListView_.data()}) {
    if (list != nullptr) {
      // A row outside the list clears the selection instead.
      list->SelectRow(row);
    }
  }
}

}  // namespace vermio
