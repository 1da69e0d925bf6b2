// What the editor dialog edits: the three key functions or a macro. The
// numbers are those the button page asks for.
#pragma once

namespace vermio {

enum class EditorMode : int { HotKey = 0, FireClick = 1, FireKey = 2, MacroManager = 3 };

}  // namespace vermio
