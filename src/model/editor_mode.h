// The four kinds of function a button gets from an editor instead of straight
// from the catalogue: a key combination, a repeated click, a repeated key, or
// a macro. The button page asks for one, the editor dialog edits it.
#pragma once

namespace vermio {

enum class EditorMode : int { HotKey = 0, FireClick = 1, FireKey = 2, MacroManager = 3 };

}  // namespace vermio
