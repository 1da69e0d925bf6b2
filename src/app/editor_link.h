// Joins the main window to the macro manager's editor window.
#pragma once

#include "app/main_window.h"
#include "macro/unit_setup.h"

namespace vermio {

// The window's way into the editor; the editor must outlive every use, and
// the window must be given an empty link before the editor goes.
MacroEditorLink LinkToEditor(TFormSetup& editor);

// The editor's view of the window it serves.
EditorHost EditorHostOf(TForm1& form, TFormHint* hint);

}  // namespace vermio
