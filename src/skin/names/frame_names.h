// Element names of the main window's frame, skin_config.ini: the page tabs,
// the profile strip, the place of the pages and the footer buttons.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "skin/names/dialog_names.h"
#include "skin/names/numbered_names.h"

namespace vermio::names::frame {

inline constexpr char kFile[] = "skin_config.ini";

// Where the pages go; never drawn. Without it the window cannot be built.
inline constexpr char kPagePosition[] = "Page position";

// The page tabs, one radio group.
inline constexpr char kTabButtons[] = "Buttons";
inline constexpr char kTabSensitivity[] = "Sensitivity";
inline constexpr char kTabMacro[] = "Macro";
inline constexpr char kTabLighting[] = "Mode Settings";
inline constexpr char kTabHelp[] = "Help";
// In page order: buttons, sensitivity, macro, lighting, help.
inline constexpr std::array<const char*, 5> kPageTabs = {kTabButtons, kTabSensitivity, kTabMacro,
                                                         kTabLighting, kTabHelp};

// The profile tabs "Profile1" .. "Profile5" (one radio group) and the
// captions of the profiles' names beside them, "Profile 1 name" ..
// "Profile 5 name".
inline constexpr int kProfiles = 5;
inline constexpr char kProfileTabPrefix[] = "Profile";
inline constexpr char kProfileNamePrefix[] = "Profile ";
inline constexpr char kProfileNameSuffix[] = " name";
// Profile n, counted from 1.
inline std::string ProfileTab(int n) {
  return Numbered(kProfileTabPrefix, n);
}
inline std::string ProfileName(int n) {
  return Numbered(kProfileNamePrefix, n, kProfileNameSuffix);
}

inline constexpr char kSoftwareVersion[] = "Software Version";

// Footer and title bar. OK and Apply write the profile to the mouse (OK
// also closes); cancel and the close box close without writing.
inline constexpr char kMinimise[] = "BUTTON_MIN";
inline constexpr char kApply[] = "BUTTON_APPLY";
using dialog::kCancel;
using dialog::kExit;
using dialog::kOk;
inline constexpr char kReset[] = "Reset";
inline constexpr char kCreate[] = "Create";
inline constexpr char kLoad[] = "Load";
inline constexpr char kSave[] = "Save";
inline constexpr char kEdit[] = "Edit";

// Every name the program relies on in kFile.
inline std::vector<std::string> Names() {
  std::vector<std::string> names = {
      kPagePosition, kSoftwareVersion, kMinimise, kOk,   kApply, kCancel,
      kExit,         kReset,           kCreate,   kLoad, kSave,  kEdit};
  names.insert(names.end(), kPageTabs.begin(), kPageTabs.end());
  Append(names, NumberedRange(kProfileTabPrefix, 1, kProfiles));
  Append(names, NumberedRange(kProfileNamePrefix, 1, kProfiles, kProfileNameSuffix));
  return names;
}

}  // namespace vermio::names::frame
