// Element names of the note shown on the first close on a desktop without a
// tray, skin_no_tray_note.ini.
#pragma once

#include <string>
#include <vector>

#include "skin/names/dialog_names.h"

namespace vermio::names::no_tray_note {

inline constexpr char kFile[] = "skin_no_tray_note.ini";

// Check box: the note is not shown again. OK (or the close box) closes it.
inline constexpr char kDontShowAgain[] = "Check Dont Show Again";
using dialog::kExit;
using dialog::kOk;

// Every name the program relies on in kFile.
inline std::vector<std::string> Names() {
  return {kOk, kDontShowAgain};
}

}  // namespace vermio::names::no_tray_note
