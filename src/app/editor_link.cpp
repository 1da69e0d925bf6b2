#include "app/editor_link.h"

namespace vermio {

MacroEditorLink LinkToEditor(TFormSetup& editor) {
  MacroEditorLink link;
  link.openEditor = [&editor](const QString& skinFile, int mode, Bytes slot) {
    return editor.OpenEditor(skinFile, mode, slot);
  };
  link.openMacroPage = [&editor](TSkin& page) { editor.OpenMacroPage(page); };
  link.skinClick = [&editor](TSkin& skin, TSkinButton& button) { editor.SkinClick(skin, button); };
  link.cancelEditor = [&editor] { editor.CancelEditor(); };
  link.hidePageControls = [&editor] { editor.HidePageControls(); };
  link.removeKeyboardHook = [&editor] { editor.SetKeyboardHook(false); };
  return link;
}

EditorHost EditorHostOf(TForm1& form, TFormHint* hint) {
  EditorHost host;
  host.mainWindow = &form;
  host.skinFolder = form.SkinFolder();
  host.configFolder = form.Folders().ConfigFolder();
  host.hint = hint;
  return host;
}

}  // namespace vermio
