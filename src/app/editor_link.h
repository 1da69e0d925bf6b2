// Joins the main window to the macro manager's editor window.
#pragma once

#include "app/main_window.h"
#include "macro/macro_editor.h"

namespace vermio {

// The window's way into the editor; the editor must outlive every use, and
// the window must be given an empty link before the editor goes.
MacroEditorLink LinkToEditor(MacroEditor& editor);

// The editor's view of the window it serves.
EditorHost EditorHostOf(MainWindow& form, SkinMessageDialog* hint);

}  // namespace vermio
