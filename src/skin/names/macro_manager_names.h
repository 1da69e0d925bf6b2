// Element names of the macro manager: the main window's macro page,
// skin_R4_macro_manager.ini, and the pop-up that binds a macro to a button,
// skin_macro_manager_pop.ini. Both share the editor's names; the page adds the
// marks of the shift buttons, the pop-up its close box.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "skin/names/buttons_names.h"
#include "skin/names/dialog_names.h"
#include "skin/names/numbered_names.h"

namespace vermio::names::macro_manager {

inline constexpr char kPageFile[] = "skin_R4_macro_manager.ini";
inline constexpr char kPopupFile[] = "skin_macro_manager_pop.ini";

// The list of macros and its actions.
inline constexpr char kListMacroName[] = "BUTTON_List_MacroName";
inline constexpr char kNew[] = "BUTTON_New";
inline constexpr char kDelete[] = "BUTTON_Delete";
inline constexpr char kImport[] = "ImPort";
inline constexpr char kExport[] = "Export";

// The chosen macro: its name as a caption, its events, recording.
inline constexpr char kMacro[] = "Macro";
inline constexpr char kListKeySequence[] = "BUTTON_List_key_sequence";
inline constexpr char kStartRecord[] = "BUTTON_Start_Record";
// The macro chooser, and the area of the name edit of a new macro that
// takes its place.
inline constexpr char kMacroSelect[] = "Macro_Select";
inline constexpr char kEditMacroName[] = "Edit_Macro_Name";

// Delays: keep recorded delays, the delay mode and the fixed delay's edit.
inline constexpr char kDelaySwitch[] = "BUTTON_Delay_ON_OFF";
inline constexpr char kDelayOn[] = "BUTTON_Delay_ON";
inline constexpr char kDelayOff[] = "BUTTON_Delay_OFF";
inline constexpr char kDelayFixed[] = "BUTTON_Delay_ON_FIXED";
inline constexpr char kEditFixedDelay[] = "Edit_Fixed_Delay";

// Repeat modes (one radio group): play a set number of times, until pressed
// again, while held down; the lamp of each mode; the area of the count edit.
inline constexpr std::array<const char*, 3> kLoopModes = {
    "BUTTON_LoopTimes", "BUTTON_LoopTimes_Until_Press", "BUTTON_LoopTimes_Until_Release"};
inline constexpr std::array<const char*, 3> kRepeatLamps = {"repeat1", "repeat2", "repeat3"};
inline constexpr char kEditTimes[] = "Edit_Times";
// A lamp the program keeps always on. The default set leaves it out (beside
// the repeat lamps it would read as a second choice), so it is optional.
inline constexpr char kLoopTimesLamp[] = "BUTTON_LoopTimes_ON_OFF";

// OK stores the macro and saves the macro file (in the pop-up it also binds
// it); cancel and the pop-up's close box drop what OK did not save.
using dialog::kCancel;
using dialog::kExit;
using dialog::kOk;

// On the page, "Btn1" .. "Btn8" mark the mouse buttons that carry the shift
// function, named as the button page names its labels.
inline constexpr int kButtonMarks = 8;
inline std::string ButtonMark(int n) {
  return buttons::Button(n);
}

// Every name the program relies on in both files.
inline std::vector<std::string> EditorNames() {
  std::vector<std::string> names = {
      kListMacroName,   kNew,         kDelete,         kImport,        kExport,      kMacro,
      kListKeySequence, kStartRecord, kMacroSelect,    kEditMacroName, kDelaySwitch, kDelayOn,
      kDelayOff,        kDelayFixed,  kEditFixedDelay, kEditTimes,     kOk,          kCancel};
  names.insert(names.end(), kLoopModes.begin(), kLoopModes.end());
  names.insert(names.end(), kRepeatLamps.begin(), kRepeatLamps.end());
  return names;
}

// Every name the program relies on in kPageFile.
inline std::vector<std::string> PageNames() {
  std::vector<std::string> names = EditorNames();
  for (int n = 1; n <= kButtonMarks; ++n) {
    names.push_back(ButtonMark(n));
  }
  return names;
}

// Every name the program relies on in kPopupFile.
inline std::vector<std::string> PopupNames() {
  std::vector<std::string> names = EditorNames();
  names.push_back(kExit);
  return names;
}

}  // namespace vermio::names::macro_manager
