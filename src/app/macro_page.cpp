/*
 * Passes the page's clicks, showing and hiding on to whatever link the window holds at that
 * moment; a function left empty turns its call into a no-op.
 */
#include "app/macro_page.h"

#include "skin/names/macro_manager_names.h"

namespace vermio {

QString MacroPage::SkinFile() const {
  return QString::fromLatin1(names::macro_manager::kPageFile);
}

void MacroPage::OnElementClicked(SkinSurface& skin, SkinElement& button) {
  if (editor_.skinClick) {
    editor_.skinClick(skin, button);
  }
}

void MacroPage::HideControls() {
  if (editor_.hidePageControls) {
    editor_.hidePageControls();
  }
  if (editor_.cancelEditor) {
    editor_.cancelEditor();
  }
}

void MacroPage::Shown(SkinSurface& skin) {
  if (editor_.openMacroPage) {
    editor_.openMacroPage(skin);
  }
}

}  // namespace vermio
