#include "model/settings.h"

#include <limits>
#include <system_error>
#include <tuple>

#include "base/file_io.h"
#include "base/log.h"
#include "base/text.h"

namespace vermio {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Takes an optional sign, an optional hex prefix and then digits only, so a blank anywhere is
// refused. "$1F" and "0x1F" give 31, "-$10" gives -16.
std::optional<std::int32_t> ConvertInteger(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Catches empty text as well as a sign or prefix with nothing behind it.
  if (i == text.size()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit =
        hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps the 64-bit value from overflowing on long text. The decimal
    // limit is one above the largest positive result so that "-2147483648" passes; the same number
    // without the sign is refused below.
    if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull)) {
      return std::nullopt;
    }
  }
  // Hex text names a 32-bit pattern, so "$FFFFFFFF" gives -1. Negating the unsigned bits avoids
  // signed overflow for "-$80000000".
  if (hex) {
    const auto bits = static_cast<std::uint32_t>(value);
    const auto result = static_cast<std::int32_t>(bits);
    return negative ? static_cast<std::int32_t>(0u - bits) : result;
  }
  if (!negative && value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                  : static_cast<std::int32_t>(value);
}

std::string InvalidIntegerMessage(std::string_view file, std::string_view section,
                                  std::string_view key, std::string_view text,
                                  std::string_view convertedText, std::int32_t defaultValue,
                                  bool hexadecimal) {
  const std::string number = hexadecimal
                                 ? Format("a hexadecimal number there (%04X is the default)",
                                          static_cast<unsigned>(defaultValue))
                                 : Format("a whole number there (%d is the default)", defaultValue);
  return PrintableText(file) + ", [" + std::string(section) + "] " + std::string(key) + "=" +
         PrintableText(text) + ": '" + PrintableText(convertedText) +
         "' is not a valid integer value. Write " + number +
         ", or delete the line to have the default written.";
}

std::optional<std::string> ReadIntKey(IniFileOnDisk& ini, std::string_view section,
                                      std::string_view key, std::int32_t& target,
                                      std::int32_t defaultValue, bool hexadecimal) {
  target = defaultValue;
  const std::string text = ini.ReadString(section, key, "");
  if (text.empty()) {
    WriteIntKey(ini, section, key, target, hexadecimal);
    return std::nullopt;
  }
  const std::string converted = hexadecimal ? "0x" + text : text;
  const auto value = ConvertInteger(converted);
  if (!value) {
    return InvalidIntegerMessage(ini.Path(), section, key, text, converted, defaultValue,
                                 hexadecimal);
  }
  target = *value;
  return std::nullopt;
}

bool WriteIntKey(IniFileOnDisk& ini, std::string_view section, std::string_view key,
                 std::int32_t value, bool hexadecimal) {
  // Pads to four digits, but a negative value takes eight: -1 becomes "FFFFFFFF", which ReadIntKey
  // turns back into -1.
  const std::string text =
      hexadecimal ? Format("%04X", static_cast<unsigned>(value)) : Format("%d", value);
  return ini.WriteString(section, key, text);
}

// Returns true only when the file held text; an empty default is not written back.
bool ReadTextKey(IniFileOnDisk& ini, std::string_view section, std::string_view key,
                 std::string& target, std::string_view defaultValue) {
  const std::string text = ini.ReadString(section, key, "");
  if (!text.empty()) {
    target = text;
    return true;
  }
  target = std::string(defaultValue);
  if (!defaultValue.empty() && !WriteTextKey(ini, section, key, defaultValue)) {
    LogDebug("cannot store the default text of a setting");
  }
  return false;
}

bool WriteTextKey(IniFileOnDisk& ini, std::string_view section, std::string_view key,
                  std::string_view text) {
  return ini.WriteString(section, key, text);
}

SettingsResult ReadSettings(const std::filesystem::path& settingsFile,
                            const std::filesystem::path& templateFile) {
  SettingsResult result;
  std::error_code ec;
  // A settings file there but not to be read (a folder in its place, a file
  // of another user's) goes aside, and the settings are made anew.
  if (std::filesystem::exists(settingsFile, ec) &&
      (!std::filesystem::is_regular_file(settingsFile, ec) || !ReadFileText(settingsFile))) {
    ReplacedFile replaced{
        ReplacedFile::Kind::Settings, settingsFile, {FileRejection::Unreadable, 0}, {}, false};
    replaced.keptAs = MoveAside(settingsFile, ".damaged").value_or(std::filesystem::path());
    result.replaced = replaced;
  }
  if (!std::filesystem::exists(settingsFile, ec) && std::filesystem::exists(templateFile, ec)) {
    const auto text = ReadFileText(templateFile);
    if (!text || !WriteFileAtomic(settingsFile, *text)) {
      LogDebug(Format("cannot copy %s to %s", templateFile.c_str(), settingsFile.c_str()));
    }
  }

  IniFileOnDisk ini(settingsFile.string());
  std::int32_t vid = 0;
  std::int32_t pid = 0;
  std::int32_t current = 0;
  for (auto [key, target, def, hex] :
       {std::tuple{"VID", &vid, static_cast<std::int32_t>(kDefaultVid), true},
        std::tuple{"PID", &pid, static_cast<std::int32_t>(kDefaultPid), true},
        std::tuple{"CurrentProfile", &current, 0, false}}) {
    if (auto error = ReadIntKey(ini, kSettingSection, key, *target, def, hex)) {
      result.error = std::move(error);
      return result;
    }
  }
  result.settings.vid = static_cast<std::uint32_t>(vid);
  result.settings.pid = static_cast<std::uint32_t>(pid);
  if (current < 0 || current > 4) {
    LogDebug(Format("CurrentProfile %d is not a profile 0..4; using profile 0", current));
    current = 0;
  }
  result.settings.currentProfile = current;
  ReadTextKey(ini, kSettingSection, "WWW", result.settings.wwwLink, "");
  return result;
}

bool WriteCurrentProfileSetting(const std::filesystem::path& settingsFile, int activeProfile) {
  IniFileOnDisk ini(settingsFile.string());
  return WriteIntKey(ini, kSettingSection, "CurrentProfile", activeProfile, false);
}

namespace {
constexpr const char* kNoTrayNoteKey = "NoTrayNote";
}  // namespace

// Only the exact text "1" hides the note; a missing key counts as "0".
bool NoTrayNoteHidden(const std::filesystem::path& settingsFile) {
  const IniFileOnDisk ini(settingsFile.string());
  return ini.ReadString(kSettingSection, kNoTrayNoteKey, "0") == "1";
}

bool HideNoTrayNote(const std::filesystem::path& settingsFile) {
  IniFileOnDisk ini(settingsFile.string());
  return ini.WriteString(kSettingSection, kNoTrayNoteKey, "1");
}

}  // namespace vermio
