// The macro library's actions in the editor: names list, selection, new,
// delete, naming, store, import, export.
#include "macro/macro_library_actions.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "macro/editor_controls.h"
#include "macro/macro_editor_view.h"
#include "macro/macro_event_rows.h"
#include "macro/macro_log.h"
#include "macro/manager_elements.h"
#include "model/file_rejection.h"
#include "model/function_row.h"
#include "model/function_row_builders.h"
#include "model/macro_list.h"
#include "model/slot_record.h"
#include "platform/dialogs/file_chooser.h"
#include "skin/centred_edit.h"
#include "skin/skin_menu.h"
#include "skin/skin_message_dialog.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

using namespace manager_elements;

constexpr int kMacroRowHeight = 16;
const QString kMacroFileFilter = QStringLiteral("Gaming Mouse Macro (*.qor)");

}  // namespace

MacroLibraryActions::MacroLibraryActions(MacroEditorView& view, MacroEventRows& rows,
                                         MacroList& macros)
    : view_(view), rows_(rows), macros_(macros) {
  setObjectName(QStringLiteral("macroLibraryActions"));
  // The dialogs are the default chooser; SetFileChooser can replace them.
  fileChooser_ = [this](bool save) { return ChooseMacroFile(save); };
  // This covers row changes made by the user. Code that moves the row itself blocks the signal and
  // calls ShowSelectedMacro where it is wanted.
  connect(view_.NameList(), &QListWidget::currentRowChanged, this, [this] { ShowSelectedMacro(); });
  // The result is inverted: FinishNaming returns true for a key it took, and the filter then
  // returns false for it.
  view_.NameEdit()->SetKeyPressFilter(
      [this](CentredEdit& edit, QChar key) { return !FinishNaming(edit, key); });
}

void MacroLibraryActions::TakeSlot(ConstBytes slot) {
  SlotRecord& working = macros_.WorkingRecord();
  // The slot may be the working record itself, and std::copy must not be given a destination
  // inside its source range. Otherwise slot has to hold at least kSlotRecordSize bytes.
  if (slot.data() != working.data()) {
    std::copy(slot.begin(), slot.begin() + kSlotRecordSize, working.begin());
  }
}

// --- The names list and the macro menu ----------------------------------------------------

void MacroLibraryActions::FillNameList(int selection) {
  QListWidget& names = *view_.NameList();
  // Clearing and refilling would emit currentRowChanged for passing rows, and each would select
  // and show a macro halfway through the rebuild.
  const QSignalBlocker blocker(names);
  names.clear();
  for (const std::u16string& name : macros_.Names()) {
    // The list given as parent takes the item in at its end and owns it; clear() deletes it.
    auto* item = new QListWidgetItem(QString::fromStdU16String(name), &names);
    item->setSizeHint(QSize(0, kMacroRowHeight));
  }
  names.setCurrentRow(selection);
}

void MacroLibraryActions::SelectListItem(int index) {
  const QSignalBlocker blocker(view_.NameList());
  view_.NameList()->setCurrentRow(index);
}

// Brings menu, names list and editor in line with the library in memory, without reading the file.
// The last call is explicit because FillNameList keeps the list's signal quiet. A selection of -1
// leaves no row current.
void MacroLibraryActions::RefreshAfterListChange(int selection) {
  BuildMacroMenu(false);
  FillNameList(selection);
  ShowSelectedMacro();
}

void MacroLibraryActions::EnableNewWhileRoomLeft() {
  if (SkinSurface* skin = view_.Skin()) {
    skin->SetEnabled(kNewMacro, macros_.Count() < kMaxMacros);
  }
}

void MacroLibraryActions::BuildMacroMenu(bool reload) {
  QMenu& menu = *view_.MacroMenu();
  menu.clear();
  if (reload && !macros_.LoadMacros(false)) {
    qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
  }
  for (int i = 0; i < macros_.Count(); ++i) {
    QAction* action = menu.addAction(QString::fromStdU16String(macros_.MacroName(i)));
    // The library index travels with the entry and serves as the row in the names list, so both
    // must be filled in library order.
    action->setData(i);
  }
  PrepareOwnerDrawMenu(
      menu, [this](QAction& entry) { SelectMacroFromMenu(entry); }, this);
}

// --- Selecting ---------------------------------------------------------------------------------

void MacroLibraryActions::SelectMacroOfWorkingRecord() {
  // The file is read before the lookup, so the index found belongs to the fresh list.
  if (!macros_.LoadMacros(true)) {
    qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
  }
  int index = macros_.FindMacro(SlotName(macros_.WorkingRecord()));
  if (index < 0) {
    // Without a macro of that name the record is reset and the first row is selected in its place.
    macros_.ResetWorkingRecord();
    index = 0;
  }
  FillNameList(index);
  ShowSelectedMacro();
  EnableNewWhileRoomLeft();
}

void MacroLibraryActions::ShowSelectedMacro() {
  // The selection comes first, because the calls after it show the working record and the state
  // that belong to the selected macro.
  macros_.SelectMacro(view_.NameList()->currentRow());
  ShowWorkingRecord();
  view_.ShowSelectionState();
}

void MacroLibraryActions::SelectMacroFromMenu(QAction& entry) {
  SkinSurface* skin = view_.Skin();
  if (skin == nullptr) {
    return;
  }
  skin->SetCaption(kMacro, entry.text());
  skin->SetCaption(kMacroSelect, entry.text());
  skin->Present(false);
  // The row is moved with the signal blocked, so the macro is shown once, by the call below.
  SelectListItem(entry.data().toInt());
  ShowSelectedMacro();
}

void MacroLibraryActions::ShowWorkingRecord() {
  // A record of another kind leaves the rows and the head as they were; the skin is presented in
  // either case.
  if (RowKind(SlotRow(ConstBytes(macros_.WorkingRecord()))) == kCategoryMacro) {
    rows_.ShowWorkingRecord();
    view_.ShowRecord();
  } else {
    qCDebug(lcMacroEditor) << "the working record holds no macro";
  }
  view_.PresentSkin();
}

void MacroLibraryActions::DropUnsavedChanges() {
  // Looked up before the file is read again, while the list still matches the record being edited.
  // A result of -1 falls back to row 0.
  const int index = macros_.FindMacro(SlotName(macros_.WorkingRecord()));
  if (!macros_.LoadMacros(true)) {
    qCDebug(lcMacroEditor) << "the macro file was replaced by an empty list";
  }
  BuildMacroMenu(false);
  FillNameList(index < 0 ? 0 : index);
  ShowSelectedMacro();
}

// --- New, naming, delete -------------------------------------------------------------------

void MacroLibraryActions::NewMacro() {
  SkinSurface* skin = view_.Skin();
  // Without a skin there is no place for the name edit, so no macro is added either. A negative
  // index ends the action with nothing changed.
  const int index = skin != nullptr ? macros_.AddMacro() : -1;
  if (index < 0) {
    return;
  }
  CentredEdit& nameEdit = *view_.NameEdit();
  nameEdit.setText(QString());
  RefreshAfterListChange(index);
  // The editor stays disabled until FinishNaming turns it on again. Meanwhile the new macro must
  // remain the current row, since FinishNaming takes that row as the one to name or drop.
  view_.SetEditorEnabled(false, true);
  skin->SetVisible(kMacroSelect, false);
  PlaceOverElement(*skin, kEditMacroName, nameEdit);
  if (nameEdit.isVisible() && nameEdit.isEnabled()) {
    nameEdit.setFocus();
  }
}

// Decides through kept whether the new macro stays. Say it is row 5: Enter with an unused name
// sets kept to -1, and row 5 is renamed and stays. Enter with the name of row 2 sets kept to 2, so
// row 2 is selected and row 5 removed. Escape or an empty text leaves kept at 5, and row 5 is
// removed.
bool MacroLibraryActions::FinishNaming(CentredEdit& edit, QChar key) {
  if (key != QChar(u'\r') && key != QChar(u'\x1b')) {
    return false;
  }
  const int created = view_.NameList()->currentRow();
  int kept = created;
  const QString text = edit.text();
  if (key == QChar(u'\r') && !text.isEmpty()) {
    kept = macros_.FindMacro(text.toStdU16String());
    if (kept < 0) {
      if (!macros_.RenameMacro(created, text.toStdU16String())) {
        // A failed rename is logged only; kept is still negative, so the macro stays in the
        // library.
        qCDebug(lcMacroEditor) << "the new macro could not be named" << text;
      }
    } else {
      SelectListItem(kept);
      ShowSelectedMacro();
    }
  }
  if (kept >= 0) {
    // Escape, an empty name and a name in use all drop the new macro.
    macros_.RemoveMacro(created);
  }
  // The library is asked for its selection, because a removal can make the earlier row numbers
  // stale.
  RefreshAfterListChange(macros_.Selection());
  edit.hide();
  if (SkinSurface* skin = view_.Skin()) {
    skin->SetVisible(kMacroSelect, true);
  }
  view_.SetEditorEnabled(true, true);
  return true;
}

void MacroLibraryActions::DeleteMacro() {
  if (AskInSkinDialog(view_.Host(), QString::fromLatin1(names::dialog::kDeleteMacroWarnFile)) !=
      DialogResult::Confirmed) {
    return;
  }
  macros_.RemoveMacro(view_.NameList()->currentRow());
  RefreshAfterListChange(macros_.Selection());
  // The removal may have brought a full library below its limit, so the button for a new macro is
  // set again.
  EnableNewWhileRoomLeft();
}

// --- Files ---------------------------------------------------------------------------------

QString MacroLibraryActions::ChooseMacroFile(bool save) {
  // The first dialog opens in the folder of the default macro file, later ones in the folder of
  // the last file chosen. Cancelling leaves that folder as it is.
  if (dialogFolder_.isEmpty()) {
    dialogFolder_ = QString::fromStdString(macros_.DefaultPath().parent_path().string());
  }
  const QString chosen = ChooseFile(
      view_.Window(), save ? QStringLiteral("Export Macros") : QStringLiteral("Import Macros"),
      save, kMacroFileFilter, QStringLiteral("qor"), dialogFolder_);
  if (!chosen.isEmpty()) {
    dialogFolder_ = QFileInfo(chosen).absolutePath();
  }
  return chosen;
}

void MacroLibraryActions::ImportMacros() {
  const QString path = fileChooser_ ? fileChooser_(false) : QString();
  if (path.isEmpty()) {
    return;
  }
  // A rejected file is reported to the user, and the refresh below runs all the same.
  if (const FileCheck check = macros_.ImportMacros(path.toStdString()); !check.Taken()) {
    TellFailure(view_.Host(), MakeSkinMessage(names::dialog::kFileWarnFile,
                                              QStringLiteral("The macro file was not loaded"),
                                              RejectedMacroFileMessage(check)));
  }
  // The selection follows the working record's name; if the library has no such macro, the index
  // is -1 and no row is selected.
  RefreshAfterListChange(macros_.FindMacro(SlotName(macros_.WorkingRecord())));
  EnableNewWhileRoomLeft();
  ShowWorkingRecord();
}

void MacroLibraryActions::ExportMacros() {
  const QString path = fileChooser_ ? fileChooser_(true) : QString();
  if (!path.isEmpty() && !macros_.SaveMacros(path.toStdString())) {
    qCDebug(lcMacroEditor) << "export to" << path << "failed";
  }
}

// --- Storing -------------------------------------------------------------------------------

bool MacroLibraryActions::StoreWorkingRecord(bool saveFile) {
  SlotRecord& working = macros_.WorkingRecord();
  // A writable view into the working record: encoding through it changes the record itself, which
  // StoreMacro then puts into the library.
  const Bytes row = SlotRow(Bytes(working));
  if (RowKind(row) != kCategoryMacro) {
    return false;
  }
  bool stored = false;
  const int selected = view_.SelectedMacro();
  const std::vector<std::uint16_t> words = rows_.Words();
  if (words.size() <= kRowMaxWords && selected >= 0) {
    // The repeat count is set before encoding, because the next statement reads it back from the
    // record.
    SetSlotRepeatCount(working, static_cast<std::uint8_t>(NumberIn(*view_.RepeatEdit(), 1)));
    // The macro is stored only if its row could be encoded.
    stored = EncodeMacroRow(row, words, LoopModeOfRecord(working), SlotRepeatCount(working)) &&
             macros_.StoreMacro(selected);
  }
  // The file is written even when nothing was stored, and a failed write does not change the
  // result, which speaks for the library alone.
  if (saveFile && !macros_.SaveMacros()) {
    qCDebug(lcMacroEditor) << "the macro file was not saved";
  }
  return stored;
}

}  // namespace vermio
