// The macro editor window. One instance lives from start to exit and edits one
// working record (the 295-byte slot layout) in one of four modes: hot key, fire
// click, fire key and macro manager.
//
// The macro manager has two presentations. On the main window's "Macro" page
// the page skin is used and the four twin controls (event list, name edit,
// repeat and fixed-delay edits), which are children of the main window, are
// laid over its elements; the page edits the macro list only. As a pop-up
// opened modally from the button page, the window draws its own skin and hands
// the chosen macro's record back to the button's slot. The three key modes are
// pop-ups only.
//
// The recorder turns the keys typed while the editor's window is active into
// event rows; the key editors use the same key handler to capture one key.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "macro/macro_event_list.h"
#include "base/bytes.h"
#include "model/macro_list.h"
#include "skin/centred_edit.h"

class QAction;
class QEventLoop;
class QListWidget;
class QMenu;
class QLineEdit;

namespace vermio {

class KeyboardHook;
class KeyboardLayout;
class SkinImageControl;
class SkinMessageDialog;
class SkinSurface;
struct SkinElement;
struct HookKeyEvent;

enum class EditorMode : int { HotKey = 0, FireClick = 1, FireKey = 2, MacroManager = 3 };

// Modal results of the pop-up.
constexpr int kEditorConfirmed = 1;
constexpr int kEditorCancelled = 2;

// State images of the event rows.
constexpr int kImageKeyPress = 0;
constexpr int kImageKeyRelease = 1;
constexpr int kImageDelay = 2;
constexpr int kImageMousePress = 3;
constexpr int kImageMouseRelease = 4;

// Rows at which the context menu stops offering insertions and recording
// with delays stops by itself; without delays recording stops at the row limit.
constexpr int kEventRowsNearlyFull = 124;
constexpr int kLongestDelay = 5000;

struct EditorHost {
  QWidget* mainWindow = nullptr;       // parent of the twin controls; the pop-up centres over it
  QString skinFolder;                  // ends with '/'
  std::filesystem::path configFolder;  // holds the default macro file (MacroList)
  SkinMessageDialog* hint = nullptr;   // skinned message dialogs
};

class MacroEditor : public QWidget {
  Q_OBJECT

 public:
  explicit MacroEditor(EditorHost host);
  ~MacroEditor() override;

  // Pop-up presentation: edits a copy of `slot` (295 bytes) in mode 0..3 with
  // the given skin file; on 1 (confirmed) the working record has been copied
  // back into `slot`. Returns 1 or 2.
  int OpenEditor(const QString& skinFile, int mode, Bytes slot);
  // Page presentation on the main window's "Macro" page skin; the page skin's
  // clicks are routed by the main window to SkinClick.
  void OpenMacroPage(SkinSurface& pageSkin);
  void SkinClick(SkinSurface& skin, SkinElement& button);
  // Ends the editor unconfirmed; on the page the macro file is read again,
  // dropping changes that OK did not save.
  void CancelEditor();
  // Hides the twin controls on the main window.
  void HidePageControls();
  // Installs (on) or removes the key source.
  void SetKeyboardHook(bool on);
  // The recorder's key handler: virtual-key code, flags (0x01 extended, 0x80
  // release) and time in ms; returns true to consume the key.
  bool KeyHandler(std::uint32_t virtualKey, std::uint32_t flags, std::uint32_t time);

  // --- Recorder ---------------------------------------------------------------
  // Clears the repeat filter and the first-event mark; remember stores `on` as
  // the wanted hook state; then installs or removes the hook.
  void ResetRecorder(bool on, bool remember);
  void SetRecording(bool on, bool apply);
  bool Recording() const { return recording_; }
  int InsertPosition() const { return insertPosition_; }
  bool HookWanted() const { return hookWanted_; }
  bool HookInstalled() const;

  // Builds the working record's row from the editor's controls; in the macro
  // manager also stores it into the selected macro (and, with saveFile, the
  // macro file).
  [[nodiscard]] bool EncodeWorkingRecord(bool saveFile);

  // --- Handlers, public so that the main window and tests can drive them -----
  void MacroMenuItemClick(QAction& item);
  void RefreshSelection();
  // A mouse press on either event list, after the list selected the row under it.
  void EventListMouseDown(MacroEventList& list, Qt::MouseButton button, const QPoint& pos);
  // A leaf of the event list's context menu was chosen.
  void EventMenuClick(QAction& item);
  // Whether the row may be edited in place: only the armed row, once.
  bool EventListEditing(int row);
  void EventListEdited(MacroEventList& list, int row, const QString& text);
  // Enter and Escape end the naming of a new macro; returns whether the key was taken.
  bool MacroNameKeyPress(CentredEdit& edit, QChar key);

  // --- Test seams ----------------------------------------------------------------
  // Picks the file of an import (save = false) or export (save = true); an
  // empty result cancels. The default shows the file dialogs.
  using FileChooser = std::function<QString(bool save)>;
  void SetFileChooser(FileChooser chooser);
  // Makes the key source; the default is the application-wide one
  // (MakeKeyboardHook).
  using HookFactory = std::function<std::unique_ptr<KeyboardHook>(
      std::function<bool(const HookKeyEvent&)> handler)>;
  void SetHookFactory(HookFactory factory);

  // --- State --------------------------------------------------------------------
  EditorMode Mode() const { return mode_; }
  bool PagePresentation() const { return page_; }
  SkinSurface* Skin() const { return skin_; }
  MacroList& Macros() { return macros_; }
  Bytes WorkingRecord() { return macros_.WorkingRecord(); }
  // The window's own controls.
  QListWidget* MacroListBox() const { return listBoxMacro_; }
  MacroEventList* EventList() const { return listViewMacroData_; }
  CentredEdit* NameEdit() const { return editMacroName_; }
  CentredEdit* RepeatEdit() const { return editRepeat_; }
  CentredEdit* FixedDelayEdit() const { return editFixedDelay_; }
  CentredEdit* SpeedEdit() const { return editSpeed_; }
  CentredEdit* KeyboardEdit() const { return editKeyboard_; }
  // The twins on the main window.
  MacroEventList* TwinEventList() const { return twinListView_; }
  CentredEdit* TwinNameEdit() const { return twinMacroName_; }
  CentredEdit* TwinRepeatEdit() const { return twinRepeat_; }
  CentredEdit* TwinFixedDelayEdit() const { return twinFixedDelay_; }
  SkinImageControl* EditorImage() const { return editorImage_; }
  QMenu* EditorMenu() const { return popupMenu_; }
  QMenu* EventMenu() const { return eventMenu_; }
  // The context-menu entry of that object name ("InsertDelay", "Right.Click").
  QAction* EventMenuAction(const QString& name) const;
  // The chosen entry of the drop-down menu (fire-click button or macro).
  int EditorMenuTag() const { return menuTag_; }
  // The captured key's press word, 0 when none.
  std::uint16_t KeyboardWord() const { return keyWord_; }

 private:
  void CreateControls();
  void CreateEventMenu();
  void ShowEditor(SkinSurface* skin, EditorMode mode, Bytes slot, bool page);
  void SetUpMacroManager();
  void SetUpKeyEditor();
  void CloseEditor(int result);
  void DisplayRecord(bool withFields);
  void DisplayMacro(bool withFields);
  void DisplayKeyFunction();
  void SetEditorEnabled(bool enabled, bool listsToo);
  void UpdateEventMenu();
  void ShowEventMenuEntries(const MacroEventList& list, int row);
  void PlaceControl(const QString& element, QWidget* control);
  void BuildEditorMenu(bool reload);
  void FillMacroListBox(int selection);
  void SelectListItem(int index);
  // The selected macro of the name list, or -1.
  int SelectedMacro() const;
  QString ChooseMacroFile(bool save);
  void ClickMacroManager(const QString& name, SkinElement& button);
  void ClickKeyEditor(const QString& name, SkinElement& button);
  void NewMacro();
  void DeleteMacro();
  void StartRecordClicked();
  void ImportMacros();
  void ExportMacros();
  void DelayModeClicked(const QString& name, bool down);
  void ShowDelayMode();
  void ShowHotKeyModifiers();
  void EndNaming(CentredEdit& edit, bool enter);
  int ShowDialog(const QString& skinFile);

  // Event rows, kept equal in the window's list and its twin.
  [[nodiscard]] bool InsertEventRow(int position, const QString& caption, std::uint16_t word,
                                    int image, bool scroll);
  [[nodiscard]] bool InsertDelayRow(int position, int milliseconds, bool scroll);
  [[nodiscard]] bool InsertKeyRow(const QString& name, std::uint16_t word);
  [[nodiscard]] bool InsertMouseRow(std::uint16_t word, bool atSelection);
  void DeleteEventRow(int row);
  void ClearEventRows();
  void SelectEventRow(int row);
  // The event list of the presentation: the twin on the page.
  MacroEventList* PresentedEventList() const;
  CentredEdit* PresentedNameEdit() const;
  CentredEdit* PresentedFixedDelayEdit() const;
  QWidget* OwnWindow() const;
  void RecordKey(const QString& name, std::uint16_t word, std::uint32_t delay);

  void EditChanged(CentredEdit& edit);
  void SetEditText(CentredEdit* edit, CentredEdit* twin, const QString& text);
  void ApplicationStateChanged(Qt::ApplicationState state);

  EditorHost host_;
  MacroList macros_;
  EditorMode mode_ = EditorMode::MacroManager;
  bool page_ = false;
  bool lastOpeningWasPage_ = false;
  SkinSurface* skin_ = nullptr;
  std::unique_ptr<SkinSurface> popupSkin_;
  int armedRow_ = -1;
  int menuTag_ = 0;
  std::uint16_t keyWord_ = 0;
  QString dialogFolder_;
  int modalResult_ = kEditorCancelled;
  QPointer<QEventLoop> modalLoop_;

  // Recorder.
  bool recording_ = false;
  int insertPosition_ = -1;
  std::uint32_t lastKey_ = 0;
  std::uint32_t lastFlags_ = 0;
  std::uint32_t lastTime_ = 0;
  bool firstEventSeen_ = false;
  bool hookWanted_ = false;
  std::unique_ptr<KeyboardHook> hook_;
  HookFactory hookFactory_;
  std::unique_ptr<KeyboardLayout> layout_;
  FileChooser fileChooser_;

  SkinImageControl* editorImage_ = nullptr;
  // Lives on the main window while the Macro page shows it.
  QPointer<QListWidget> listBoxMacro_;
  CentredEdit* editMacroName_ = nullptr;
  MacroEventList* listViewMacroData_ = nullptr;
  CentredEdit* editRepeat_ = nullptr;
  CentredEdit* editFixedDelay_ = nullptr;
  CentredEdit* editSpeed_ = nullptr;
  CentredEdit* editKeyboard_ = nullptr;
  QPointer<MacroEventList> twinListView_;
  QPointer<CentredEdit> twinMacroName_;
  QPointer<CentredEdit> twinRepeat_;
  QPointer<CentredEdit> twinFixedDelay_;
  QMenu* popupMenu_ = nullptr;
  QMenu* eventMenu_ = nullptr;
};

}  // namespace vermio
