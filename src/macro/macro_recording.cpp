// Starting and stopping a recording into the macro being edited.
#include "macro/macro_recording.h"

#include <algorithm>

#include "macro/macro_editor_view.h"
#include "macro/macro_library_actions.h"
#include "macro/macro_log.h"
#include "macro/macro_recorder.h"
#include "macro/manager_elements.h"
#include "model/catalogue.h"
#include "model/macro_list.h"
#include "model/slot_record.h"
#include "skin/skin_surface.h"

namespace vermio {

namespace {

using namespace manager_elements;

RecordingDelays DelaysOf(ConstBytes slot) {
  return {SlotRecordsDelays(slot), SlotUsesFixedDelay(slot), SlotFixedDelay(slot)};
}

}  // namespace

MacroRecording::MacroRecording(MacroEditorView& view, MacroLibraryActions& library,
                               MacroList& macros, MacroRecorder& recorder)
    : view_(view), library_(library), macros_(macros), recorder_(recorder) {
  setObjectName(QStringLiteral("macroRecording"));
}

void MacroRecording::StartOrStop() {
  SkinSurface* skin = view_.Skin();
  if (skin == nullptr) {
    return;
  }
  const bool naming = !view_.NameEdit()->isHidden();
  // The refusal covers starting only: while a recording runs, the first test is false and the
  // click goes on to Toggle, which stops it.
  if (!recorder_.Recording() && (macros_.Count() == 0 || view_.SelectedMacro() < 0 || naming)) {
    skin->SetChecked(kStartRecord, false);
    AskInSkinDialog(view_.Host(), QString::fromLatin1(::vermio::names::dialog::kMacroSetWarnFile));
    return;
  }
  Toggle(-1);
}

void MacroRecording::Toggle(int insertPosition) {
  if (recorder_.Recording()) {
    Stop();
  } else {
    Start(insertPosition);
  }
}

void MacroRecording::Start(int insertPosition) {
  SkinSurface* skin = view_.Skin();
  if (skin == nullptr) {
    return;
  }
  skin->SetChecked(kStartRecord, true);
  MacroEventList& events = *view_.EventList();
  // An insertion leaves the working record and the event rows as they are. A fresh recording
  // overwrites just the record's function row with the macro template, so the bytes outside that
  // row, such as the slot's head, keep their values.
  if (insertPosition < 0) {
    const FunctionRow& empty = CatalogueRow(kRowMacroTemplate);
    std::copy(empty.begin(), empty.end(), SlotRow(Bytes(macros_.WorkingRecord())).begin());
    events.clear();
  }
  view_.SetEditorEnabled(false, false);
  // Started from the keyboard, the recording needs a key that ends it.
  const bool fromKeyboard = SkinSurface::KeyboardActivation() || events.MenuFromKeyboard();
  // The delay settings are read here once, as values, so the recorder gets those in force at the
  // start. The callback lets the recorder end by itself through the same Stop as a click; it holds
  // this object's pointer, so the object has to outlive the recording.
  recorder_.StartRecording(
      events, insertPosition, DelaysOf(macros_.WorkingRecord()), [this] { Stop(); }, fromKeyboard);
  recorder_.ResetKeySource(true, true);
}

void MacroRecording::Stop() {
  if (view_.Skin() == nullptr) {
    return;
  }
  ShowStopped();
  recorder_.ResetKeySource(false, true);
  view_.SetEditorEnabled(true, true);
  // With no rows nothing is stored, and the macro list keeps its former events for
  // ShowSelectedMacro to bring back.
  if (view_.EventList()->RowCount() > 0 && !library_.StoreWorkingRecord(false)) {
    qCDebug(lcMacroEditor) << "the recorded events were not stored";
  }
  library_.ShowSelectedMacro();
}

void MacroRecording::ShowStopped() {
  SkinSurface* skin = view_.Skin();
  if (skin == nullptr) {
    return;
  }
  recorder_.StopRecording();
  skin->SetChecked(kStartRecord, false);
}

void MacroRecording::EndSession() {
  // The key source goes first because ShowStopped returns early when there is no skin.
  recorder_.ResetKeySource(false, true);
  ShowStopped();
}

}  // namespace vermio
