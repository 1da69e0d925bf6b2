// Element names of the key-function editors: the key combination editor,
// skin_shortcut.ini, and the repeat editors of a mouse click,
// skin_fire_click.ini, and of a key, skin_fire_button.ini. Each also has
// OK, cancel and the close box (dialog_names.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "skin/names/dialog_names.h"

namespace vermio::names::key_editor {

inline constexpr char kShortcutFile[] = "skin_shortcut.ini";
inline constexpr char kFireClickFile[] = "skin_fire_click.ini";
inline constexpr char kFireKeyFile[] = "skin_fire_button.ini";

// The key combination: no modifier, the modifier toggles and the area of the
// key edit.
inline constexpr char kNone[] = "None";
inline constexpr char kCtrl[] = "Ctrl";
inline constexpr char kShift[] = "Shift";
inline constexpr char kAlt[] = "Alt";
inline constexpr char kWin[] = "Win+";
// In the order Ctrl, Shift, Alt, Win.
inline constexpr std::array<const char*, 4> kModifiers = {kCtrl, kShift, kAlt, kWin};
inline constexpr char kSingleKey[] = "Single Key";

// The repeat editors: what repeats (the mouse-button chooser with its
// caption, or the area of the key edit), and the areas of the speed and
// count edits.
inline constexpr char kButton[] = "btn";
inline constexpr char kSpeed[] = "speed";
inline constexpr char kTimes[] = "times";

// Every name the program relies on in kShortcutFile.
inline std::vector<std::string> ShortcutNames() {
  return {kNone,      kCtrl,       kShift,          kAlt,         kWin,
          kSingleKey, dialog::kOk, dialog::kCancel, dialog::kExit};
}

// Every name the program relies on in kFireClickFile and kFireKeyFile.
inline std::vector<std::string> FireNames() {
  return {kButton, kSpeed, kTimes, dialog::kOk, dialog::kCancel, dialog::kExit};
}

}  // namespace vermio::names::key_editor
