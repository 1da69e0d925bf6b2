// Element names of the help page, skin_R4_help_control.ini.
#pragma once

#include <string>
#include <vector>

namespace vermio::names::help {

inline constexpr char kFile[] = "skin_R4_help_control.ini";

// Captions of the program's and the mouse's versions.
inline constexpr char kSoftwareVersion[] = "Software Version";
inline constexpr char kFirmwareVersion[] = "Firmware Version";
// Opens the web address of the settings file.
inline constexpr char kOnline[] = "Online";

// Every name the program relies on in kFile.
inline std::vector<std::string> Names() {
  return {kSoftwareVersion, kFirmwareVersion, kOnline};
}

}  // namespace vermio::names::help
