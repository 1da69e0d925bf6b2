/*
 * Runs one modal editing session and passes each step to one of two editors, chosen by mode_: the
 * macro manager or the key function editor. OpenEditor() loads the skin, opens the editor on it
 * and blocks until a closing element or reject() finishes the dialog. On the way out the editor
 * stores its working record, and OpenEditor() copies that into the caller's slot only when the
 * result is Confirmed.
 */
#include "macro/editor_dialog.h"

#include <algorithm>

#include "macro/key_function_editor.h"
#include "macro/macro_editor.h"
#include "macro/macro_log.h"
#include "model/slot_record.h"
#include "skin/skin_image_control.h"
#include "skin/skin_surface.h"

namespace vermio {

EditorDialog::EditorDialog(QWidget* mainWindow, QString skinFolder, MacroEditor& macros,
                           MacroRecorder& recorder)
    : SkinnedDialog(mainWindow, std::move(skinFolder), kEditorClosingElements),
      macros_(macros),
      keys_(std::make_unique<KeyFunctionEditor>(*this, recorder)) {
  setObjectName(QStringLiteral("editorDialog"));
}

// Defined here because the header only declares KeyFunctionEditor, and the unique_ptr needs the
// complete type to delete it.
EditorDialog::~EditorDialog() = default;

DialogResult EditorDialog::OpenEditor(const QString& skinFile, EditorMode mode, Bytes slot) {
  const int number = static_cast<int>(mode);
  // Checked before mode_ or the skin changes. The mode is compared as a number because an enum can
  // hold a value outside its enumerators.
  if (slot.size() < kSlotRecordSize || number < 0 ||
      number > static_cast<int>(EditorMode::MacroManager)) {
    qCDebug(lcMacroEditor) << "editor opened with a bad slot or mode" << number;
    return DialogResult::Cancelled;
  }
  mode_ = mode;
  // The editors are handed *Skin(), so the skin has to be loaded before either one opens.
  if (!LoadSkin(skinFile)) {
    return DialogResult::Cancelled;
  }
  macros_.HideControlsIn(*this);
  if (mode_ == EditorMode::MacroManager) {
    macros_.OpenInDialog(*Skin(), *this, slot);
  } else {
    keys_->Open(*Skin(), mode_, slot);
  }
  const DialogResult result = RunLoadedSkin();
  if (mode_ == EditorMode::MacroManager) {
    macros_.ForgetSkin();
  } else {
    keys_->ForgetSkin();
  }
  // The record is read after the session has ended and the skin is forgotten, so both editors must
  // keep it through EndSession() and ForgetSkin().
  if (result == DialogResult::Confirmed) {
    const SlotRecord& edited =
        mode_ == EditorMode::MacroManager ? macros_.WorkingRecord() : keys_->WorkingRecord();
    std::copy(edited.begin(), edited.end(), slot.begin());
  }
  return result;
}

bool EditorDialog::StoreWorkingRecord() {
  return mode_ == EditorMode::MacroManager ? macros_.StoreWorkingRecord(true)
                                           : keys_->StoreWorkingRecord();
}

void EditorDialog::EndSession() {
  if (mode_ == EditorMode::MacroManager) {
    macros_.EndSession();
  } else {
    keys_->EndSession();
  }
}

void EditorDialog::OnClosingElement(DialogResult result) {
  // A record that cannot be stored turns the confirmation into a cancel, which keeps OpenEditor()
  // from copying it into the slot. Storing comes before EndSession(), while the session is still
  // open.
  if (result == DialogResult::Confirmed && !StoreWorkingRecord()) {
    result = DialogResult::Cancelled;
  }
  EndSession();
  Finish(result);
}

void EditorDialog::reject() {
  EndSession();
  Finish(DialogResult::Cancelled);
}

void EditorDialog::OnOtherElement(SkinSurface&, SkinElement& element) {
  if (mode_ == EditorMode::MacroManager) {
    macros_.OnElementClicked(element);
  } else {
    keys_->OnElementClicked(element);
  }
}

void EditorDialog::showEvent(QShowEvent* event) {
  SkinnedDialog::showEvent(event);
  FocusFirstControl();
  raise();
  activateWindow();
}

void EditorDialog::FocusFirstControl() {
  // The focus chain is a ring, so the search ends when it is back at the dialog; the focus then
  // stays as it was. A policy of Qt::StrongFocus contains the TabFocus bit and passes,
  // Qt::ClickFocus does not.
  for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(this) && w->isEnabled() &&
        qobject_cast<SkinImageControl*>(w) == nullptr) {
      w->setFocus(Qt::ActiveWindowFocusReason);
      return;
    }
  }
}

}  // namespace vermio
