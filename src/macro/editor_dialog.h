// The editor pop-up: the skinned dialog a button's hot key, fire click, fire
// key or macro is edited in. It runs modally over the main window on a copy
// of the button's slot and hands the edited record back when confirmed. The
// key functions are edited by its own KeyFunctionEditor; a macro by the macro
// manager, whose controls come over from the Macro page for the time.
#pragma once

#include <QString>
#include <memory>

#include "base/bytes.h"
#include "model/editor_mode.h"
#include "skin/skinned_dialog.h"

namespace vermio {

class KeyFunctionEditor;
class MacroEditor;
class MacroRecorder;

class EditorDialog : public SkinnedDialog {
  Q_OBJECT

 public:
  EditorDialog(QWidget* mainWindow, QString skinFolder, MacroEditor& macros,
               MacroRecorder& recorder);
  ~EditorDialog() override;

  // Edits a copy of slot (295 bytes) in the given mode with the given
  // skin file. On Confirmed the edited record has been copied into slot;
  // Cancelled leaves it alone, also when the slot, the mode or the skin is
  // unusable.
  DialogResult OpenEditor(const QString& skinFile, EditorMode mode, Bytes slot);

  EditorMode Mode() const { return mode_; }
  MacroEditor& Macros() { return macros_; }
  KeyFunctionEditor& Keys() { return *keys_; }

  // Closing the window cancels the editing.
  void reject() override;

 protected:
  void OnClosingElement(DialogResult result) override;
  void OnOtherElement(SkinSurface& skin, SkinElement& element) override;
  void showEvent(QShowEvent* event) override;

 private:
  [[nodiscard]] bool StoreWorkingRecord();
  void EndSession();
  // The first control of the tab order that can take the focus gets it (the
  // event list, or the times or key edit of the key editors); the skin's
  // elements come after them.
  void FocusFirstControl();

  MacroEditor& macros_;
  std::unique_ptr<KeyFunctionEditor> keys_;
  EditorMode mode_ = EditorMode::MacroManager;
};

}  // namespace vermio
