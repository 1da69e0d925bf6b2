/*
 * Keeps INI text as a list of lines, answers lookups by scanning them and edits or adds lines, so
 * that Text gives back untouched text byte for byte. No index is kept: FindSection and SectionEnd
 * bound a section as positions in lines_, and the lines between them are parsed anew on each call.
 * IniFileOnDisk serves reads from one parsed copy and replaces it only after a changed copy has
 * reached the disk.
 */
#include "base/ini_file.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/log.h"

namespace vermio {

namespace {

// A carriage return counts as blank too: the last line of a file cut short
// can end in one, and once a line end is written after it the line reads as
// if the return had been part of that line end.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Maps A to Z only, so the bytes of UTF-8 letters compare exactly and the locale plays no part.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The section name of a header line, or nothing for other lines.
std::optional<std::string_view> HeaderName(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') {
    return std::nullopt;
  }
  // Text after the bracket is ignored, and a header with no ']' takes the rest of the line: "[ a ]
  // x" and "[a" both name "a".
  const auto close = t.find(']');
  const std::string_view inner =
      close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
  return Trim(inner);
}

// Both views point into the parsed line, so they must be copied before that line changes.
struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') {
    return std::nullopt;
  }
  // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view value = Trim(t.substr(eq + 1));
  // Blanks were trimmed before the quotes come off, so blanks inside the quotes survive. The size
  // test keeps a lone quote from counting as its own partner.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return KeyLine{Trim(t.substr(0, eq)), value};
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

IniFile::IniFile(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines_.push_back({std::string(text.substr(pos)), ""});
      break;
    }
    std::string_view body = text.substr(pos, nl - pos);
    // Only a return right before the newline belongs to the line end. Keeping the end of each line
    // lets Text restore files that mix both kinds.
    if (!body.empty() && body.back() == '\r') {
      body.remove_suffix(1);
      lines_.push_back({std::string(body), "\r\n"});
    } else {
      lines_.push_back({std::string(body), "\n"});
    }
    pos = nl + 1;
  }
}

std::string IniFile::LineEnd() const {
  // The first line that has an end sets the style for added lines; the fallback serves empty text
  // or a single line without an end.
  for (const Line& line : lines_) {
    if (!line.end.empty()) {
      return line.end;
    }
  }
  return "\r\n";
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i].text);
    if (name && EqualsIgnoreCase(*name, section)) {
      return i;
    }
  }
  return lines_.size();
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && !HeaderName(lines_[i].text)) {
    ++i;
  }
  return i;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    return std::nullopt;
  }
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const auto kl = ParseKeyLine(lines_[i].text);
    if (kl && EqualsIgnoreCase(kl->key, key)) {
      return std::string(kl->value);
    }
  }
  return std::nullopt;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (const auto name = HeaderName(line.text)) {
      names.emplace_back(*name);
    }
  }
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    return keys;
  }
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (const auto kl = ParseKeyLine(lines_[i].text)) {
      keys.emplace_back(kl->key);
    }
  }
  return keys;
}

void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string eol = LineEnd();
  std::string newLine = std::string(key) + "=" + std::string(value);
  const std::size_t header = FindSection(section);
  // The last line needs an end before anything can follow it: without this, adding y=2 after "x=1"
  // would give "x=1y=2".
  if (!lines_.empty() && lines_.back().end.empty()) {
    lines_.back().end = eol;
  }
  if (header == lines_.size()) {
    lines_.push_back({"[" + std::string(section) + "]", eol});
    lines_.push_back({std::move(newLine), eol});
    return;
  }
  const std::size_t end = SectionEnd(header);
  // Starts at the header, so a section without content gets the key right below it. With the
  // header at 0, a key at 1, a blank at 2 and the next header at 3, this ends as 1 and the new
  // line goes in at 2. Comment lines count as content.
  std::size_t lastContent = header;
  for (std::size_t i = header + 1; i < end; ++i) {
    const auto kl = ParseKeyLine(lines_[i].text);
    if (kl && EqualsIgnoreCase(kl->key, key)) {
      lines_[i].text = std::move(newLine);
      return;
    }
    if (!Trim(lines_[i].text).empty()) {
      lastContent = i;
    }
  }
  // After the section's last non-blank line, so blank lines that separate it
  // from the next section stay in front of that section.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                Line{std::move(newLine), eol});
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.end;
  }
  return text;
}

IniFileOnDisk::IniFileOnDisk(std::string path) : path_(std::move(path)) {
  // When the file cannot be read, ini_ stays empty and ReadString returns the defaults.
  if (const auto text = ReadFileText(path_)) {
    ini_ = IniFile(*text);
  }
}

std::string IniFileOnDisk::ReadString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const {
  const auto value = ini_.Value(section, key);
  return value ? *value : std::string(defaultValue);
}

bool IniFileOnDisk::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  // The change is made on a copy, so that a failed write leaves the values in memory as they were.
  IniFile updated = ini_;
  updated.SetValue(section, key, value);
  if (!WriteFileAtomic(path_, updated.Text())) {
    LogDebug(
        Format("cannot write %.*s in %s", static_cast<int>(key.size()), key.data(), path_.c_str()));
    return false;
  }
  ini_ = std::move(updated);
  return true;
}

}  // namespace vermio
