/*
 * Opens the macro manager on the Macro page or in the pop-up dialog and routes its clicks to the
 * view, rows, library and recording parts. Both ways in meet in Present, which takes over the
 * slot, attaches the controls to the skin and then selects the macro. The parts share one working
 * record, kept in the MacroList, so whichever surface was presented last is the one being edited.
 * A session ends through EndSession, or through CancelEditor, which also drops unsaved changes on
 * the page.
 */
#include "macro/macro_editor.h"

#include <QString>
#include <optional>
#include <vector>

#include "macro/macro_log.h"
#include "macro/macro_recorder.h"
#include "macro/manager_elements.h"
#include "model/macro_list.h"
#include "skin/skin_menu.h"
#include "skin/skin_surface.h"

namespace vermio {

// The category's one definition; the dialog helpers and the key function editor log to it too.
Q_LOGGING_CATEGORY(lcMacroEditor, "vermio.macro.editor")

namespace {

using namespace manager_elements;

// An empty result means the element does not close the editor, which is different from closing it
// with Cancelled.
std::optional<DialogResult> ClosingResult(const QString& name) {
  for (const ClosingElement& element : kEditorClosingElements) {
    if (name == QLatin1String(element.name)) {
      return element.result;
    }
  }
  return std::nullopt;
}

}  // namespace

// Members are built in the order the class declares them, so each part may keep references to
// those before it. The row actions reach recording_ and library_, which do not exist yet while
// rows_ is built; they capture this and may run only after construction.
MacroEditor::MacroEditor(EditorHost host, MacroList& macros, MacroRecorder& recorder)
    : macros_(macros),
      recorder_(recorder),
      view_(std::move(host), macros, recorder),
      rows_(view_, macros, recorder,
            EventRowActions{[this](int position) { recording_.Toggle(position); },
                            [this] { StoreEditedRows(); }}),
      library_(view_, rows_, macros),
      recording_(view_, library_, macros, recorder) {
  setObjectName(QStringLiteral("macroEditor"));
}

MacroEditor::~MacroEditor() = default;

SlotRecord& MacroEditor::WorkingRecord() {
  return macros_.WorkingRecord();
}

void MacroEditor::StoreEditedRows() {
  if (!library_.StoreWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the edited events were not stored";
  }
}

// --- Sessions ------------------------------------------------------------------------

void MacroEditor::OpenOnPage(SkinSurface& pageSkin) {
  QWidget* mainWindow = view_.Host().mainWindow;
  if (mainWindow == nullptr) {
    qCDebug(lcMacroEditor) << "the Macro page has no window to show the editor in";
    return;
  }
  // The slot handed on is the library's own working record, so the page starts from what that
  // record already holds.
  Present(pageSkin, *mainWindow, true, macros_.WorkingRecord());
}

void MacroEditor::OpenInDialog(SkinSurface& skin, QWidget& dialog, ConstBytes slot) {
  Present(skin, dialog, false, slot);
}

void MacroEditor::Present(SkinSurface& skin, QWidget& window, bool page, ConstBytes slot) {
  // The slot is taken before anything is shown, because the later steps display and select by the
  // working record.
  library_.TakeSlot(slot);
  library_.BuildMacroMenu(true);
  recorder_.SetWindow(&window);
  view_.Present(skin, window, page);
  recording_.ShowStopped();
  view_.SetEditorEnabled(true, false);
  recorder_.ResetKeySource(false, true);
  library_.SelectMacroOfWorkingRecord();
  // Once more, so that the skin also shows what the selection enabled.
  library_.ShowWorkingRecord();
}

void MacroEditor::OnPageClicked(SkinSurface& skin, SkinElement& element) {
  // The view has one skin at a time. While the pop-up has it, clicks from the page are ignored
  // rather than applied to the pop-up's macro.
  if (&skin != view_.Skin()) {
    return;
  }
  const std::optional<DialogResult> closing = ClosingResult(element.Name);
  if (!closing) {
    OnElementClicked(element);
  } else if (*closing == DialogResult::Confirmed) {
    // A failed store is only logged; the session ends either way.
    if (!library_.StoreWorkingRecord(true)) {
      qCDebug(lcMacroEditor) << "OK on the page stored no macro";
    }
    EndSession();
  } else {
    CancelEditor();
  }
}

void MacroEditor::EndSession() {
  // Recording is ended first, and the controls are enabled last, so they are left usable.
  recording_.EndSession();
  view_.SetEditorEnabled(true, false);
}

void MacroEditor::CancelEditor() {
  // Ends the recording before the library drops its changes.
  EndSession();
  // In the pop-up only the session ends here, and the macro file is not read again.
  if (view_.OnPage()) {
    library_.DropUnsavedChanges();
  }
}

void MacroEditor::HidePageControls() {
  if (QWidget* mainWindow = view_.Host().mainWindow) {
    view_.HideControlsIn(*mainWindow);
  }
}

// --- Element clicks ----------------------------------------------------------------------

void MacroEditor::OnElementClicked(SkinElement& element) {
  using Action = void (*)(MacroEditor&, SkinElement&);
  struct Entry {
    QString name;
    Action action;
  };
  // Built at the first click and shared by all editors, so the actions may capture nothing and get
  // the editor as an argument. A captureless lambda is also what converts to the plain Action
  // pointer.
  static const std::vector<Entry> kActions = {
      {kNewMacro, [](MacroEditor& e, SkinElement&) { e.library_.NewMacro(); }},
      {kDeleteMacro, [](MacroEditor& e, SkinElement&) { e.library_.DeleteMacro(); }},
      {kStartRecord, [](MacroEditor& e, SkinElement&) { e.recording_.StartOrStop(); }},
      {kDelaySwitch,
       [](MacroEditor& e, SkinElement& b) { SetSlotRecordsDelays(e.WorkingRecord(), b.Checked); }},
      {kMacroSelect,
       [](MacroEditor& e, SkinElement& b) {
         PopupAtButton(*e.view_.MacroMenu(), *e.view_.Skin(), b);
       }},
      {kImport, [](MacroEditor& e, SkinElement&) { e.library_.ImportMacros(); }},
      {kExport, [](MacroEditor& e, SkinElement&) { e.library_.ExportMacros(); }},
      {kDelayOn,
       [](MacroEditor& e, SkinElement& b) { e.view_.ChooseDelayMode(b.Name, b.Checked); }},
      {kDelayOff,
       [](MacroEditor& e, SkinElement& b) { e.view_.ChooseDelayMode(b.Name, b.Checked); }},
      {kDelayFixed,
       [](MacroEditor& e, SkinElement& b) { e.view_.ChooseDelayMode(b.Name, b.Checked); }},
      {kLoopModes[0],
       [](MacroEditor& e, SkinElement&) { SetLoopMode(e.WorkingRecord(), LoopMode::LoopTimes); }},
      {kLoopModes[1],
       [](MacroEditor& e, SkinElement&) { SetLoopMode(e.WorkingRecord(), LoopMode::UntilPress); }},
      {kLoopModes[2], [](MacroEditor& e,
                         SkinElement&) { SetLoopMode(e.WorkingRecord(), LoopMode::UntilRelease); }},
  };
  // Checked before any action runs, as opening the macro menu dereferences the skin.
  if (view_.Skin() == nullptr) {
    return;
  }
  // The first matching name wins, and a name that is not in the table does nothing.
  for (const Entry& entry : kActions) {
    if (entry.name == element.Name) {
      entry.action(*this, element);
      return;
    }
  }
}

}  // namespace vermio
