// INI files as the desktop's private-profile service reads and writes them.
//
// Sections and keys match without regard to ASCII case; values are trimmed of
// blanks and of one pair of enclosing quotes; the first of duplicate sections
// or keys wins. A write replaces the key's line in place or appends the key
// to the end of its section (or the section to the end of the file); every
// other line, comment and line end stays as it was. Used for config.ini and
// for the skin description files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vermio {

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text);

  // The value of the key, or nothing when the section or key is absent.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Section names in file order, as written.
  std::vector<std::string> Sections() const;

  // Key names of the section in file order, as written.
  std::vector<std::string> Keys(std::string_view section) const;

  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
  };
  std::vector<Line> lines_;

  std::string LineEnd() const;
  // Index of the section's header line, or lines_.size().
  std::size_t FindSection(std::string_view section) const;
  // One past the section's last line (the next header or the end).
  std::size_t SectionEnd(std::size_t header) const;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// An INI file on disk opened for key access: reads see the file as it was
// opened plus the writes made since; each write reaches the file at once.
class IniFileOnDisk {
 public:
  explicit IniFileOnDisk(std::string path);

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  [[nodiscard]] bool WriteString(std::string_view section, std::string_view key,
                                 std::string_view value);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  IniFile ini_;
};

}  // namespace vermio
