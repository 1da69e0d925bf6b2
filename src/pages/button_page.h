// The button page: the eight programmable buttons of the edited profile with
// the function each one carries, and the menu of assignable functions that
// drops from a button when it is clicked. Only the normal layer is edited; the
// shift layer is shown beside it.
#pragma once

#include <QMenu>
#include <QString>
#include <functional>
#include <string_view>

#include "base/bytes.h"
#include "model/editor_mode.h"
#include "pages/configuration_page.h"
#include "pages/page_context.h"

namespace vermio {

struct SkinElement;

// Opens the macro manager's editor as a pop-up on a working copy of a slot;
// Confirmed leaves the new function in the copy.
using OpenEditorFunction =
    std::function<DialogResult(const QString& skinFile, EditorMode mode, Bytes slot)>;

// The shift layer cannot be assigned in this configuration: the "Shift" entry
// stays hidden and every assignment goes to layer 0.
constexpr bool kShiftLayerEnabled = false;

class ButtonPage final : public ConfigurationPage {
 public:
  // menu is the prepared menu of assignable functions (leaf actions carry
  // their catalogue row as data and their entry name as object name).
  ButtonPage(PageContext context, QMenu& menu, OpenEditorFunction openEditor);

  QString SkinFile() const override;
  // Mirrors each button element over its twin area ("Btn1" and "BtnExt1")
  // and styles the captions of the eight buttons.
  void SetUpElements(SkinSurface& skin) override;
  // A click on a button element opens the menu for that button.
  void OnElementClicked(SkinSurface& skin, SkinElement& button) override;
  // A leaf entry of the menu was chosen: its function goes to the button the
  // menu was opened for.
  void OnFunctionChosen(const QAction& entry);

  // Puts a function into slot (b, layer) of the edited profile: the catalogue
  // row directly, or for the four dialog entries what the dialog built.
  // Returns whether the slot changed.
  bool AssignFunction(std::string_view entry, int b, int row, int layer);

  // Shows the function names of one layer: b = -1 for all eight buttons.
  void LabelButtons(int layer, int b);
  // Marks on the macro page the buttons that carry "Shift".
  void MarkShiftButtons();

  // The button the menu was last opened for.
  int MenuTag() const { return menuTag_; }

 private:
  static void SetUpAccess(SkinSurface& skin);
  // Opens the menu for button b unless b holds the profile's last Left Click.
  void OpenMenuForButton(SkinSurface& skin, SkinElement& element, int b);

  PageContext context_;
  QMenu& menu_;
  OpenEditorFunction openEditor_;
  int menuTag_ = 0;
};

}  // namespace vermio
