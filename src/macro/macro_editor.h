// The macro manager as the window and the editor dialog reach it: on the
// main window's "Macro" page, or in the pop-up when a button's macro is
// edited. It is made of four parts, each with one job, and routes to them:
//
//   MacroEditorView      the one set of controls over the page's or the
//                        pop-up's skin; presenting, display, enabling
//   MacroEventRows       the selected macro's event rows and the actions of
//                        their context menu
//   MacroLibraryActions  new, delete, naming, select, store, import, export,
//                        the names list and the macro menu
//   MacroRecording       starting and stopping a recording into the macro
//
// The library is the mouse session's MacroList, handed in; the working
// record being edited lives in it.
#pragma once

#include <QObject>
#include <array>

#include "base/bytes.h"
#include "macro/editor_host.h"
#include "macro/macro_editor_view.h"
#include "macro/macro_event_rows.h"
#include "macro/macro_library_actions.h"
#include "macro/macro_recording.h"
#include "model/slot_record.h"
#include "skin/names/dialog_names.h"
#include "skin/skinned_dialog.h"

class QWidget;

namespace vermio {

class MacroList;
class MacroRecorder;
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

class MacroEditor : public QObject {
  Q_OBJECT

 public:
  // macros is the library to edit (the session's); it outlives the editor.
  MacroEditor(EditorHost host, MacroList& macros, MacroRecorder& recorder);
  ~MacroEditor() override;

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
  void ForgetSkin() { view_.ForgetSkin(); }
  // Hides the controls while they lie on that window, or on the main window.
  void HideControlsIn(const QWidget& window) { view_.HideControlsIn(window); }
  void HidePageControls();
  // Stores the working record into the selected macro (Library's
  // StoreWorkingRecord); with saveFile the macro file is written too.
  [[nodiscard]] bool StoreWorkingRecord(bool saveFile) {
    return library_.StoreWorkingRecord(saveFile);
  }

  MacroList& Macros() { return macros_; }
  SlotRecord& WorkingRecord();
  MacroEditorView& View() { return view_; }
  MacroLibraryActions& Library() { return library_; }

 private:
  void Present(SkinSurface& skin, QWidget& window, bool page, ConstBytes slot);
  void StoreEditedRows();

  MacroList& macros_;
  MacroRecorder& recorder_;
  // In the order they depend on each other; the view goes last.
  MacroEditorView view_;
  MacroEventRows rows_;
  MacroLibraryActions library_;
  MacroRecording recording_;
};

}  // namespace vermio
