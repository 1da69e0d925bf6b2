// Joins the main window to the macro manager and the editor dialog.
#pragma once

#include "app/main_window.h"
#include "macro/editor_dialog.h"
#include "macro/macro_editor.h"
#include "macro/macro_recorder.h"

namespace vermio {

// The window's way into the editors; they must outlive every use, and the
// window must be given an empty link before they go.
MacroEditorLink LinkToEditor(MacroEditor& macros, EditorDialog& popup, MacroRecorder& recorder);

// The macro manager's view of the window it serves.
EditorHost EditorHostOf(MainWindow& form, SkinMessageDialog* messages);

}  // namespace vermio
