// The settings file "config.ini": which mouse to look for, which profile the
// mouse runs and the help page's web address. Everything else lives in the
// profile, macro and colour files.
//
//   [Setting]
//   VID=<hex, %04X>          vendor id of the mouse
//   PID=<hex, %04X>          product id of the mouse
//   CurrentProfile=<decimal> profile the mouse runs, 0..4
//   WWW=<text>               address opened from the help page (never written)
//   NoTrayNote=0|1           1: the note on closing the window on a desktop
//                            without a tray is not shown again (written only
//                            when the user asks for that)
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/ini_file.h"
#include "model/file_rejection.h"

namespace vermio {

constexpr std::uint32_t kDefaultVid = 0x3A41;
constexpr std::uint32_t kDefaultPid = 0x5234;

constexpr const char* kSettingSection = "Setting";

struct Settings {
  std::uint32_t vid = kDefaultVid;
  std::uint32_t pid = kDefaultPid;
  int currentProfile = 0;  // always 0..4 after ReadSettings
  std::string wwwLink;
};

// The outcome of reading the settings: the values, or the message that stops
// the program, naming the file, the key and what to write there
// ("FILE, [Setting] VID=zz: '0xzz' is not a valid integer value. Write ...").
struct SettingsResult {
  Settings settings;
  std::optional<std::string> error;
  // A settings file that could not be read at all, moved aside and made anew.
  std::optional<ReplacedFile> replaced;
};

// The integer conversion the settings use: an optional sign, then decimal
// digits or a hexadecimal number after "0x" or "$". Hexadecimal values wrap
// into 32 bits; decimal ones must fit.
std::optional<std::int32_t> ConvertInteger(std::string_view text);

// "FILE, [SECTION] KEY=TEXT: 'CONVERTED' is not a valid integer value." and
// what to write instead: a number of the key's kind, or nothing.
std::string InvalidIntegerMessage(std::string_view file, std::string_view section,
                                  std::string_view key, std::string_view text,
                                  std::string_view convertedText, std::int32_t defaultValue,
                                  bool hexadecimal);

// Key routines on an open INI file. ReadIntKey returns the error message when
// the value is not a number; a missing or empty value becomes the default and
// is written to the file.
[[nodiscard]] std::optional<std::string> ReadIntKey(IniFileOnDisk& ini, std::string_view section,
                                                    std::string_view key, std::int32_t& target,
                                                    std::int32_t defaultValue, bool hexadecimal);
bool WriteIntKey(IniFileOnDisk& ini, std::string_view section, std::string_view key,
                 std::int32_t value, bool hexadecimal);
bool ReadTextKey(IniFileOnDisk& ini, std::string_view section, std::string_view key,
                 std::string& target, std::string_view defaultValue);
bool WriteTextKey(IniFileOnDisk& ini, std::string_view section, std::string_view key,
                  std::string_view text);

// Reads config.ini, first copying the template there when config.ini does not
// exist, and writes the keys that are missing. A "CurrentProfile" outside
// 0..4 is read as 0 (the file keeps its value until a profile is made active).
SettingsResult ReadSettings(const std::filesystem::path& settingsFile,
                            const std::filesystem::path& templateFile);

// Whether the user asked not to see the note about a desktop without a tray
// again. Reads without adding the key: it exists only once set.
bool NoTrayNoteHidden(const std::filesystem::path& settingsFile);
// Stores that choice.
[[nodiscard]] bool HideNoTrayNote(const std::filesystem::path& settingsFile);

// Stores "CurrentProfile".
[[nodiscard]] bool WriteCurrentProfileSetting(const std::filesystem::path& settingsFile,
                                              int activeProfile);

}  // namespace vermio
