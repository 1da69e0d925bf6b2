// The key function editors of the editor dialog: a hot key (a key with
// modifier choices), a fire click (a mouse button clicked repeatedly) and a
// fire key (a key struck repeatedly). Each edits a copy of a button's slot in
// the dialog's skin; the key edit captures one key through the recorder.
//
// The key edit is reached with Tab like the others and captures nothing
// until asked: Return or space in it (or a click on it) arm it, it shows
// "Press a key", and the next key pressed, whatever it is (Tab and Escape
// too), becomes the key. Tab then moves on and Escape cancels the editor;
// the edit's hint says so.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <cstdint>

#include "model/editor_mode.h"
#include "model/slot_record.h"
#include "skin/centred_edit.h"

class QAction;
class QWidget;

namespace vermio {

class MacroRecorder;
class SkinSurface;
struct SkinElement;

class KeyFunctionEditor : public QObject {
  Q_OBJECT

 public:
  // The edits and the button menu are children of window (the dialog).
  KeyFunctionEditor(QWidget& window, MacroRecorder& recorder);
  ~KeyFunctionEditor() override;

  // Shows a copy of slot (295 bytes) in the skin; mode is HotKey, FireClick
  // or FireKey. The hot-key and fire-key editors start capturing keys.
  void Open(SkinSurface& skin, EditorMode mode, ConstBytes slot);
  // A click on an element that does not close the dialog.
  void OnElementClicked(SkinElement& element);
  // Builds the working record from the edits and elements; false when they
  // do not make a function (no key, or a hot key without key or modifier).
  [[nodiscard]] bool StoreWorkingRecord();
  // The dialog is closing: stops capturing keys.
  void EndSession();
  // The dialog's skin is gone; the edits are hidden.
  void ForgetSkin();
  // A leaf of the fire-click button menu.
  void ChooseButton(QAction& entry);
  // Arms the key edit: the next key pressed is captured.
  void ArmKeyCapture();

  SlotRecord& WorkingRecord() { return working_; }
  CentredEdit* SpeedEdit() const { return speedEdit_; }
  CentredEdit* TimesEdit() const { return timesEdit_; }
  CentredEdit* KeyEdit() const { return keyEdit_; }
  QMenu* ButtonMenu() const { return buttonMenu_; }
  // The captured key's press word, 0 when none.
  std::uint16_t KeyWord() const { return keyWord_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HideEdits();
  void SetUpAccess();
  void DisarmKeyCapture();
  void BuildButtonMenu();
  void SetUpElements();
  void Display();
  void DisplayFireClick();
  void DisplayHotKey();
  void DisplayFireKey();
  void ShowKey(const QString& name, std::uint16_t word);
  void ShowHotKeyModifiers();
  void ChooseModifier(const QString& name, bool checked);

  QWidget& window_;
  MacroRecorder& recorder_;
  SlotRecord working_{};
  EditorMode mode_ = EditorMode::HotKey;
  SkinSurface* skin_ = nullptr;
  int button_ = 0;
  std::uint16_t keyWord_ = 0;
  // What the key edit showed before it was armed, shown again when it loses
  // the focus without a key.
  QString shownKey_;
  QPointer<CentredEdit> speedEdit_;
  QPointer<CentredEdit> timesEdit_;
  QPointer<CentredEdit> keyEdit_;
  QPointer<QMenu> buttonMenu_;
};

}  // namespace vermio
