/*
 * Builds the two structs through which the window and the macro editors call each other, filled
 * with forwarding lambdas and plain pointers, so neither side owns the other.
 */
#include "app/editor_link.h"

namespace vermio {

MacroEditorLink LinkToEditor(MacroEditor& macros, EditorDialog& popup, MacroRecorder& recorder) {
  MacroEditorLink link;
  link.openEditor = [&popup](const QString& skinFile, EditorMode mode, Bytes slot) {
    return popup.OpenEditor(skinFile, mode, slot);
  };
  link.openMacroPage = [&macros](SkinSurface& page) { macros.OpenOnPage(page); };
  link.skinClick = [&macros](SkinSurface& skin, SkinElement& element) {
    macros.OnPageClicked(skin, element);
  };
  link.cancelEditor = [&macros] { macros.CancelEditor(); };
  link.hidePageControls = [&macros] { macros.HidePageControls(); };
  link.removeKeyboardHook = [&recorder] { recorder.SetKeyboardHook(false); };
  return link;
}

// The host keeps the window's address, as a pointer and inside showMessage, so the window must
// outlive every copy of it; messages is stored as given, null included.
EditorHost EditorHostOf(MainWindow& form, SkinMessageDialog* messages) {
  EditorHost host;
  host.mainWindow = &form;
  host.messages = messages;
  host.showMessage = [&form](const SkinMessage& message) { form.ShowMessage(message); };
  return host;
}

}  // namespace vermio
