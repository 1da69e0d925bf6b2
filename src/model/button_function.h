// A button's function as one line of text, for the command-line tool and the
// D-Bus interface:
//
//   Left Click                  a catalogue function, by its caption (letter case ignored)
//   macro:NAME                  the macro of the macro list named NAME (exact)
//   combo:ctrl+shift+f5         a key combination: Ctrl, Shift, Alt, Win, then a key
//   fire-click:right,50,10      a mouse button (left, right, middle) clicked TIMES
//                               times, SPEED ms apart
//   fire-key:a,50,10            a key pressed TIMES times, SPEED ms apart
//
// Assigning one builds the slot the way the button page and its editors do,
// so the mouse receives the same bytes either way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace vermio {

class MacroList;

// The text of the function in a 295-byte button slot. The key forms are read
// from the row the mouse plays, so they name what the mouse does.
std::string ButtonFunctionText(ConstBytes slot);

// Gives slot the function text names. Returns why it cannot (the slot then
// stays as it was): an unknown function, a template caption that needs the
// forms above, a macro that is not in macros (or no macros at all), a key
// without a name, a number outside the editors' ranges.
[[nodiscard]] std::optional<std::string> AssignButtonFunction(Bytes slot, std::string_view text,
                                                              const MacroList* macros);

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
