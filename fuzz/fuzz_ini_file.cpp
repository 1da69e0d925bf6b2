// Feeds arbitrary bytes to the INI reader and writer. Besides memory safety it
// checks that an unchanged file is reproduced byte for byte and that a value
// written is the value read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ini_file.h"
#include "model/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vermio::IniFile ini(text);
  if (ini.Text() != text) {
    std::abort();
  }
  for (const std::string& section : ini.Sections()) {
    for (const std::string& key : ini.Keys(section)) {
      if (const auto value = ini.Value(section, key)) {
        (void)vermio::ConvertInteger(*value);
      }
    }
  }
  ini.SetValue("Setting", "CurrentProfile", "3");
  if (ini.Value("setting", "currentprofile") != "3") {
    std::abort();
  }
  vermio::IniFile reread(ini.Text());
  if (reread.Value("Setting", "CurrentProfile") != "3") {
    std::abort();
  }
  return 0;
}
