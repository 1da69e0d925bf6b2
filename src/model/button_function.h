// A button's function as one line of text, for the command-line tool and the
// D-Bus interface:
//
//   Left Click                  a catalogue function, by its caption (letter case ignored)
//   macro:NAME                  the macro of the macro list named NAME (exact)
//   combo:ctrl+shift+f5         a key combination: Ctrl, Shift, Alt, Win, then a key
//   fire-click:right,50,10      a mouse button (left, right, middle) clicked TIMES
//                               times, SPEED ms apart
//   fire-key:a,50,10            a key pressed TIMES times, SPEED ms apart
//   slot:0011...                the whole 295-byte slot, head and function row,
//                               as hexadecimal pairs (trailing zero bytes may be
//                               left out): what get prints for a function that
//                               no other form writes back byte for byte
//
// Assigning one builds the slot the way the button page and its editors do,
// so the mouse receives the same bytes either way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/editor_mode.h"
#include "model/slot_record.h"

namespace vermio {

class MacroList;

// The text of the function in a 295-byte button slot. The key forms are read
// from the row the mouse plays, so they name what the mouse does.
std::string ButtonFunctionText(ConstBytes slot);

// The form of the slot's function that AssignButtonFunction takes back to the
// same bytes: ButtonFunctionText when giving that to the slot writes the
// slot's 295 bytes again (and it holds no control character), otherwise
// "slot:" with the slot's bytes. A catalogue function's form keeps the
// slot's head when it is given, like the button menu. macros is the list a
// macro:NAME is checked against; without it, a named macro is taken to be
// the list's.
std::string ButtonFunctionForm(ConstBytes slot, const MacroList* macros);

// Gives slot the function text names. Returns why it cannot (the slot then
// stays as it was): an unknown function, a template caption that needs the
// forms above, a macro that is not in macros (or no macros at all), a key
// without a name, a number outside the editors' ranges.
[[nodiscard]] std::optional<std::string> AssignButtonFunction(Bytes slot, std::string_view text,
                                                              const MacroList* macros);

// The slot an editor dialog of the given kind starts from, as the button page
// opens it: the hot-key and macro editors start from the whole slot (name,
// play settings, modifier choices), the repeat editors from a clean head with
// the slot's row. A slot of another kind starts from the kind's template
// row, and the hot-key editor then from a clean head as well, since only a
// key combination's head holds modifier choices.
SlotRecord EditorStartSlot(ConstBytes slot, EditorMode mode);

// Whether text names a macro (macro:NAME), which needs the macro list.
bool NamesAMacro(std::string_view text);

// The catalogue functions a button can be given by caption: every row except
// the four templates, in catalogue order.
struct AssignableFunction {
  int row;
  std::string caption;
  std::string_view kind;  // "mouse", "multimedia", "editing", "system", "device"
  bool inMenu;            // the window's button menu offers it
};
std::vector<AssignableFunction> AssignableFunctions();

// The forms above that take parameters, as usage texts.
inline constexpr std::string_view kButtonFunctionForms[] = {"macro:NAME", "combo:MODIFIERS+KEY",
                                                            "fire-click:BUTTON,SPEED,TIMES",
                                                            "fire-key:KEY,SPEED,TIMES"};

}  // namespace vermio
