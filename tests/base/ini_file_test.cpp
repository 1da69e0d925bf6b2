/*
 * Parses INI text held in string literals and checks lookups, edits and the text that comes back,
 * without touching the disk. Lookups ignore case while listings and output keep the spelling of
 * the source. Edits are checked twice, once against the exact resulting text and once by parsing
 * that text again.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

namespace vermio {
namespace {

TEST(IniFile, ReadsCaseInsensitivelyWithTrimmedValues) {
  const IniFile ini(
      "; comment\r\n"
      "orphan=ignored\r\n"
      "[Setting]\r\n"
      "  vid =  1a2b  \r\n"
      "WWW=\"http://example.invalid/a b\"\r\n"
      "novalue\r\n"
      "[setting]\r\n"
      "VID=FFFF\r\n"
      "[Other]\r\n"
      "Key=x");
  // [Setting] and [setting] both match, and the later VID=FFFF does not override the earlier
  // value.
  EXPECT_EQ(ini.Value("SETTING", "VID"), "1a2b");  // first section wins
  EXPECT_EQ(ini.Value("Setting", "www"), "http://example.invalid/a b");
  EXPECT_EQ(ini.Value("Other", "key"), "x");
  // A key above the first header belongs to no section, and a line without an equals sign is not a
  // key, so both lookups give nullopt.
  EXPECT_EQ(ini.Value("Setting", "orphan"), std::nullopt);
  EXPECT_EQ(ini.Value("Setting", "novalue"), std::nullopt);
  EXPECT_EQ(ini.Value("Missing", "VID"), std::nullopt);
  EXPECT_EQ(ini.Keys("Setting"), (std::vector<std::string>{"vid", "WWW"}));
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Setting", "setting", "Other"}));
}

TEST(IniFile, WritesInPlaceAppendAndKeepOtherLines) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  // A replaced line takes the caller's spelling of the key. In the last row the header lacks its
  // closing bracket and still matches; the file's first line end is LF, so the LF added after the
  // lone CR makes CRLF there while the new line ends in LF.
  const Case cases[] = {
      {"replace keeps comments and CRLF", "[Setting]\r\n; keep\r\nCurrentProfile=3\r\nVID=1A2B\r\n",
       "setting", "currentprofile", "0", "[Setting]\r\n; keep\r\ncurrentprofile=0\r\nVID=1A2B\r\n"},
      {"append after last key, before blank", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"new section at the end", "[A]\nx=1\n", "Setting", "PID", "5234",
       "[A]\nx=1\n[Setting]\nPID=5234\n"},
      {"last line without end", "[Setting]\r\nVID=1", "Setting", "PID", "0002",
       "[Setting]\r\nVID=1\r\nPID=0002\r\n"},
      {"empty file uses CRLF", "", "Setting", "VID", "3A41", "[Setting]\r\nVID=3A41\r\n"},
      {"last line ends in a lone CR", "\n[SettIng\r", "Setting", "CurrentProfile", "3",
       "\n[SettIng\r\nCurrentProfile=3\n"},
  };
  for (const Case& c : cases) {
    IniFile ini(c.before);
    ini.SetValue(c.section, c.key, c.value);
    EXPECT_EQ(ini.Text(), c.after) << c.name;
    EXPECT_EQ(IniFile(ini.Text()).Value(c.section, c.key), c.value) << c.name;
  }
}

// The text mixes CRLF and LF, has spaces around a comment and a value, and ends without a line
// end, so normalising even one of these would fail.
TEST(IniFile, TextRoundTripsUnchanged) {
  const std::string text = "x\r\n[S]\nmixed=1\r\n\r\n ; c \n[T]\nk = v ";
  EXPECT_EQ(IniFile(text).Text(), text);
}

}  // namespace
}  // namespace vermio
