// The settings of a profile as named keys with typed values, shared by the
// command-line tool ("report-rate=500"), its JSON files and the program's
// D-Bus interface (a{sv}). Every key reads and writes the profile record
// through the model's own accessors and checks a new value against the range
// the window's pages allow (setting_ranges.h).
//
//   name                      text, up to 20 characters
//   application               path of a linked program, up to 520 characters; empty: none
//   report-rate               125 | 250 | 500 | 1000
//   dpi.current               1..6, the DPI stage the mouse runs
//   dpi.N          N = 1..3   1..9, the step of the mouse's DPI table the stage uses
//   dpi.N.enabled  N = 1..6   on | off
//   dpi.N.colour   N = 1..3   palette index 0..32, or #RRGGBB
//   sensitivity.x, .y         1..10, each axis on its own (sensitivity.separate turns on)
//   sensitivity.xy            1..10, both axes together (sensitivity.separate turns off)
//   sensitivity.separate      on | off
//   light                     on | off
//   light.effect              off | steady | heartbeat | fluid | marquee | blink | react |
//                             dpi | ripple | breath
//   light.speed               0..4
//   light.colour              palette index 0..32, or #RRGGBB
//   pointer.speed             1..20, the desktop's pointer speed
//   pointer.acceleration      on | off
//   pointer.double-click-ms   200..900
//   pointer.wheel-lines       1..10
//   pointer.wheel-page        on | off, a wheel notch scrolls a page
//   button.N       N = 1..8   the button's function (button_function.h)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/profile_record.h"

namespace vermio {

class MacroList;

// A key's value: switches are booleans, numbers integers, everything else
// text. A colour is an integer (palette index) or a text ("#RRGGBB").
using KeyValue = std::variant<bool, std::int64_t, std::string>;

enum class KeyType { Switch, Number, Text, Colour };

struct ProfileKey {
  std::string name;
  KeyType type;
  std::string values;  // what the key takes, for help texts
};

// Every key in the order the tool prints them.
const std::vector<ProfileKey>& ProfileKeys();
const ProfileKey* FindProfileKey(std::string_view name);

using KeyValues = std::vector<std::pair<std::string, KeyValue>>;

// The value of one key, or nothing for an unknown key. A button reads as the
// form that sets it back to the same bytes (ButtonFunctionForm); macros is the
// list a macro:NAME form is checked against (without it, a named macro is
// taken to be the list's).
std::optional<KeyValue> ReadProfileKey(const ProfileRecord& record, std::string_view name,
                                       const MacroList* macros = nullptr);
// Every key with its value, in the order of ProfileKeys.
KeyValues ReadProfileKeys(const ProfileRecord& record, const MacroList* macros = nullptr);

// A value as the command line writes it: on or off, decimal, the text itself.
std::string KeyValueText(const KeyValue& value);

// "KEY=VALUE" as the command line gives it, the value as text; nothing when
// there is no '=' or no key before it.
std::optional<std::pair<std::string, KeyValue>> ParseKeyAssignment(std::string_view text);

// Whether a value names a macro, so that the caller loads the macro list.
bool AssignmentsNameAMacro(const KeyValues& assignments);

struct KeyError {
  std::string key;
  std::string value;  // the rejected value as text
  std::string reason;
  bool unknownKey = false;
  // "report-rate=300: one of 125, 250, 500, 1000 was expected", or
  // "unknown key 'colour'"
  std::string Message() const;
};

struct KeyChange {
  std::optional<KeyError> error;
  bool changed = false;  // the record's bytes differ from before
};

// Sets the keys in the order of ProfileKeys, whatever order they come in (so
// an explicit sensitivity.separate decides over the axes' own effect on it;
// a key given twice takes the last value), each through a ProfileEditor, so
// that the ranges and rules are the window's. A key given the value it
// already has (the same text) is left alone, unless setting it changes
// another key: an axis given its own value still switches separate axes on or
// off. Either every assignment is valid and the record takes all of them,
// with its derived bytes rebuilt as before a write, or the first invalid one
// is returned and the record stays exactly as it was. A change that would
// leave the profile without any Left Click is refused, as the button page
// refuses it; the Left Click may move between buttons within one change.
// macros is what macro:NAME is looked up in.
[[nodiscard]] KeyChange ApplyProfileKeys(ProfileRecord& record, const KeyValues& assignments,
                                         const MacroList* macros);

}  // namespace vermio
