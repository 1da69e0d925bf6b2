// The macro manager: the list of macros and its file, the selected macro's
// events with their context menu, the delay and loop elements, naming a new
// macro, import and export.
//
// It works on one skin at a time: the main window's "Macro" page, or the
// editor dialog's skin when a button's macro is edited in the pop-up. Its one
// set of controls (the names list, the event list and the name, repeat and
// fixed-delay edits) moves to the window that shows that skin and lies over
// the skin's elements. On the page there is no repeat edit and the loop mode
// cannot be chosen; the page edits the macro list only.
#pragma once

#include <QListWidget>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "macro/macro_event_list.h"
#include "model/macro_list.h"
#include "skin/centred_edit.h"
#include "skin/names/dialog_names.h"
#include "skin/skin_message_dialog.h"
#include "skin/skinned_dialog.h"

class QAction;
class QWidget;

namespace vermio {

class EventMenu;
class MacroRecorder;
class SkinMessageDialog;
class SkinSurface;
struct SkinElement;

// Elements that end the editing, on the page as in the pop-up: OK stores the
// macro and saves the macro file, the others drop what OK did not save.
inline constexpr std::array<ClosingElement, 8> kEditorClosingElements = {{
    {names::dialog::kOkUpper, DialogResult::Confirmed},
    {names::dialog::kOk, DialogResult::Confirmed},
    {names::dialog::kOkTitle, DialogResult::Confirmed},
    {names::dialog::kCancelTitle, DialogResult::Cancelled},
    {names::dialog::kCancel, DialogResult::Cancelled},
    {names::dialog::kCancleTitle, DialogResult::Cancelled},
    {names::dialog::kExitTitle, DialogResult::Cancelled},
    {names::dialog::kExit, DialogResult::Cancelled},
}};

struct EditorHost {
  QWidget* mainWindow = nullptr;          // holds the controls while the page shows them
  std::filesystem::path configFolder;     // holds the default macro file
  SkinMessageDialog* messages = nullptr;  // the skinned warnings and questions
  // Tells the user of a failure as the window does (empty: in messages).
  std::function<void(const SkinMessage&)> showMessage;
};

class MacroEditor : public QObject {
  Q_OBJECT

 public:
  MacroEditor(EditorHost host, MacroRecorder& recorder);
  ~MacroEditor() override;

  // --- Sessions -------------------------------------------------------------------
  // Takes over the main window's "Macro" page; the page's clicks are to come
  // to OnPageClicked.
  void OpenOnPage(SkinSurface& pageSkin);
  // Takes over the editor dialog's skin, starting from a copy of slot (295
  // bytes), which becomes the working record.
  void OpenInDialog(SkinSurface& skin, QWidget& dialog, ConstBytes slot);
  // A click on the page: the closing elements end the session, the others edit.
  void OnPageClicked(SkinSurface& skin, SkinElement& element);
  // A click on an element of the editor's skin that does not close it.
  void OnElementClicked(SkinElement& element);
  // Stops recording and leaves the controls and elements usable.
  void EndSession();
  // Ends the session unconfirmed; on the page the macro file is read again,
  // dropping the changes that OK did not save.
  void CancelEditor();
  // The dialog's skin is gone; nothing refers to it any more.
  void ForgetSkin();
  // Hides the controls while they lie on that window.
  void HideControlsIn(const QWidget& window);
  void HidePageControls();
  // Builds the working record's row from the event rows and the repeat edit
  // and stores it into the selected macro; with saveFile the macro file is
  // written too. False when no macro is selected, the rows do not fit or the
  // working record holds no macro.
  [[nodiscard]] bool StoreWorkingRecord(bool saveFile);

  // --- Handlers, public so that tests can drive them ------------------------------
  // An entry of the "Macro_Select" drop-down menu.
  void SelectMacroFromMenu(QAction& entry);
  // Shows the macro the names list has selected.
  void ShowSelectedMacro();
  // A mouse press on the event list, after the list selected the row under it.
  void OpenEventMenu(MacroEventList& list, Qt::MouseButton button, const QPoint& pos);
  void RunEventMenuEntry(QAction& entry);
  // Whether the row may be edited in place: only the armed row, once.
  bool MayEditRow(int row);
  void SetEditedDelay(MacroEventList& list, int row, const QString& text);
  // Enter and Escape end the naming of a new macro; returns whether the key was taken.
  bool FinishNaming(CentredEdit& edit, QChar key);

  // --- Test seams --------------------------------------------------------------------
  // Picks the file of an import (save = false) or export (save = true); an
  // empty result cancels. The default shows the file dialogs.
  using FileChooser = std::function<QString(bool save)>;
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

  // --- State --------------------------------------------------------------------------
  bool OnPage() const { return page_; }
  SkinSurface* Skin() const { return skin_; }
  MacroList& Macros() { return macros_; }
  SlotRecord& WorkingRecord() { return macros_.WorkingRecord(); }
  QListWidget* NameList() const { return names_; }
  MacroEventList* EventList() const { return events_; }
  CentredEdit* NameEdit() const { return nameEdit_; }
  CentredEdit* RepeatEdit() const { return repeatEdit_; }
  CentredEdit* FixedDelayEdit() const { return fixedDelayEdit_; }
  QMenu* MacroMenu() const { return macroMenu_; }
  QMenu* EventMenuControl() const;
  // The context-menu entry of that object name ("InsertDelay", "Right.Click").
  QAction* EventMenuEntry(const QString& name) const;

 private:
  void CreateControls();
  void ConnectControls();
  QList<QWidget*> Controls() const;
  void Present(SkinSurface& skin, QWidget& window, bool page, ConstBytes slot);
  void MoveControlsTo(QWidget& window);
  void SetUpElements();
  void SelectMacroOfWorkingRecord();
  void Display();
  void DisplayEvents();
  void DisplayFields();
  void DisplayElements();
  void ShowDelayMode();
  void SetEditorEnabled(bool enabled, bool listsToo);
  void SetElementsEnabled(bool enabled);
  void FitEventMenu();
  void BuildMacroMenu(bool reload);
  void FillNameList(int selection);
  void SelectListItem(int index);
  void RefreshAfterListChange(int selection);
  // The selected macro of the names list, or -1.
  int SelectedMacro() const;
  DialogResult ShowMessage(const QString& skinFile);
  // A failure in words that vary, also logged as a warning.
  void ShowMessage(const SkinMessage& message);
  QString ChooseMacroFile(bool save);

  // Element actions.
  void NewMacro();
  void DeleteMacro();
  void StartOrStopRecording();
  void ImportMacros();
  void ExportMacros();
  void SetDelayModeByElement(const QString& name, bool down);
  void KeepNumberInRange(CentredEdit& edit);

  // Event rows.
  void ToggleRecording(int insertPosition);
  void StartRecording(int insertPosition);
  void StopRecording();
  void ShowRecordingStopped();
  void DeleteEvent(int row);
  void InsertDelay(int row);
  void EditDelay(int row);
  void InsertMouseEvents(int data);

  EditorHost host_;
  MacroRecorder& recorder_;
  MacroList macros_;
  SkinSurface* skin_ = nullptr;
  QPointer<QWidget> window_;
  bool page_ = false;
  int armedRow_ = -1;
  QString dialogFolder_;
  FileChooser fileChooser_;

  // The one set of controls; they belong to whichever window holds them and
  // are deleted with the editor.
  QPointer<QListWidget> names_;
  QPointer<MacroEventList> events_;
  QPointer<CentredEdit> nameEdit_;
  QPointer<CentredEdit> repeatEdit_;
  QPointer<CentredEdit> fixedDelayEdit_;
  QPointer<QMenu> macroMenu_;
  std::unique_ptr<EventMenu> eventMenu_;
};

}  // namespace vermio
