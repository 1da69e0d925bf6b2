// Element names of the profile window (name and application of a profile),
// skin_profile.ini.
#pragma once

#include <string>
#include <vector>

#include "skin/names/dialog_names.h"

namespace vermio::names::profile_dialog {

inline constexpr char kFile[] = "skin_profile.ini";

// Areas the edits of the profile's name and application path cover.
inline constexpr char kProfileName[] = "Profile name";
inline constexpr char kGamePath[] = "Gaming path to executeable";
// Opens the file chooser for the application.
inline constexpr char kBrowse[] = "browser1";

// Every name the program relies on in kFile.
inline std::vector<std::string> Names() {
  return {kProfileName, kGamePath, kBrowse, dialog::kOk, dialog::kCancel, dialog::kExit};
}

}  // namespace vermio::names::profile_dialog
