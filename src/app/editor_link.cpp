#include "app/editor_link.h"

namespace vermio {

MacroEditorLink LinkToEditor(MacroEditor& editor) {
  MacroEditorLink link;
  link.openEditor = [&editor](const QString& skinFile, int mode, Bytes slot) {
    return editor.OpenEditor(skinFile, mode, slot);
  };
  link.openMacroPage = [&editor](SkinSurface& page) { editor.OpenMacroPage(page); };
  link.skinClick = [&editor](SkinSurface& skin, SkinElement& button) {
    editor.SkinClick(skin, button);
  };
  link.cancelEditor = [&editor] { editor.CancelEditor(); };
  link.hidePageControls = [&editor] { editor.HidePageControls(); };
  link.removeKeyboardHook = [&editor] { editor.SetKeyboardHook(false); };
  return link;
}

EditorHost EditorHostOf(MainWindow& form, SkinMessageDialog* hint) {
  EditorHost host;
  host.mainWindow = &form;
  host.skinFolder = form.SkinFolder();
  host.configFolder = form.Folders().ConfigFolder();
  host.hint = hint;
  return host;
}

}  // namespace vermio
