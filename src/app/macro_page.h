// The Macro page as the main window stacks it: its skin is driven by the
// macro manager's editor, which lives in its own window and is reached
// through a MacroEditorLink.
#pragma once

#include <QString>
#include <functional>

#include "base/bytes.h"
#include "model/editor_mode.h"
#include "pages/configuration_page.h"
#include "skin/dialog_result.h"

namespace vermio {

// How the window reaches the macro manager's editor; an empty function leaves
// that part out (the editors then do not open).
struct MacroEditorLink {
  // The pop-up editor on a working copy of a button slot.
  std::function<DialogResult(const QString& skinFile, EditorMode mode, Bytes slot)> openEditor;
  // The editor taking over the "Macro" page, and that page's clicks.
  std::function<void(SkinSurface& pageSkin)> openMacroPage;
  std::function<void(SkinSurface& skin, SkinElement& button)> skinClick;
  // Drops the macro page's unsaved changes.
  std::function<void()> cancelEditor;
  // Hides the editor's controls that lie on the main window.
  std::function<void()> hidePageControls;
  // Stops recording keys (the window is closing).
  std::function<void()> removeKeyboardHook;
};

class MacroPage final : public ConfigurationPage {
 public:
  // editor is the window's current link, which may be replaced at any time.
  explicit MacroPage(const MacroEditorLink& editor) : editor_(editor) {}

  QString SkinFile() const override;
  // The editor makes the page's elements when it takes the page over.
  void SetUpElements(SkinSurface&) override {}
  void OnElementClicked(SkinSurface& skin, SkinElement& button) override;
  // Hides the editor's controls and drops its unsaved changes.
  void HideControls() override;
  void Shown(SkinSurface& skin) override;

 private:
  const MacroEditorLink& editor_;
};

}  // namespace vermio
