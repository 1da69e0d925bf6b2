/*
 * Checks how ReadSettings turns config.ini into settings and what it writes back, comparing the
 * whole file text each time. If the settings file is missing, the template is copied first;
 * missing or empty number keys then get defaults, while text that is no number stops the read with
 * a message and leaves the file alone. ConvertInteger, tested at the end, decides what counts as a
 * number.
 */
#include "model/settings.h"

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  // Must stay declared before ini and templ: members are initialised in declaration order and both
  // paths are built from it.
  TempDir tmp;
  fs::path ini = tmp.path() / "config.ini";
  fs::path templ = tmp.path() / "config-set.ini";

  // ASSERT_TRUE needs a void function and returns only from this helper, so a failed write is
  // reported but the calling test carries on.
  void Write(const fs::path& p, std::string_view text) { ASSERT_TRUE(WriteFileAtomic(p, text)); }
  // The placeholder keeps a missing file distinct from an empty one.
  std::string Read(const fs::path& p) { return ReadFileText(p).value_or("<missing>"); }
};

TEST_F(SettingsTest, MissingFilesGiveDefaultsWrittenBack) {
  const SettingsResult r = ReadSettings(ini, templ);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.settings.vid, kDefaultVid);
  EXPECT_EQ(r.settings.pid, kDefaultPid);
  EXPECT_EQ(r.settings.currentProfile, 0);
  EXPECT_EQ(r.settings.wwwLink, "");
  EXPECT_EQ(Read(ini), "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=0\r\n");
}

TEST_F(SettingsTest, TemplateCopiedOnlyWhenSettingsMissing) {
  Write(templ, "[Setting]\r\nVID=1a2b\r\nWWW=http://example.invalid/\r\n");
  SettingsResult r = ReadSettings(ini, templ);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.settings.vid, 0x1A2Bu);
  EXPECT_EQ(r.settings.wwwLink, "http://example.invalid/");
  // Lower-case hex is read and left as it is; missing keys are added.
  EXPECT_EQ(Read(ini),
            "[Setting]\r\nVID=1a2b\r\nWWW=http://example.invalid/\r\nPID=5234\r\n"
            "CurrentProfile=0\r\n");

  // The settings file exists by now, so the changed template must have no effect and VID stays
  // 1A2B.
  Write(templ, "[Setting]\r\nVID=FFFF\r\n");
  r = ReadSettings(ini, templ);
  EXPECT_EQ(r.settings.vid, 0x1A2Bu);
}

TEST_F(SettingsTest, EmptyValuesRewrittenAndEmptyWwwNeverWritten) {
  // The empty CurrentProfile is filled in on its own line, keeping the key order; the empty WWW
  // stays as it is.
  Write(ini, "[Setting]\r\nVID=0001\r\nPID=0002\r\nCurrentProfile=\r\nWWW=\r\n");
  const SettingsResult r = ReadSettings(ini, templ);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.settings.currentProfile, 0);
  EXPECT_EQ(Read(ini), "[Setting]\r\nVID=0001\r\nPID=0002\r\nCurrentProfile=0\r\nWWW=\r\n");

  // With the three number keys present nothing is rewritten, and no WWW line is added for the
  // absent key.
  Write(ini, "[Setting]\r\nVID=0001\r\nPID=0002\r\nCurrentProfile=2\r\n");
  EXPECT_EQ(ReadSettings(ini, templ).settings.currentProfile, 2);
  EXPECT_EQ(Read(ini), "[Setting]\r\nVID=0001\r\nPID=0002\r\nCurrentProfile=2\r\n");
}

// The message names the file, the key and its value, keeps the converted
// text the number was read from, and says what to write instead.
TEST_F(SettingsTest, NonNumbersStopWithTheFileTheKeyAndWhatToDo) {
  struct Case {
    const char* file;
    std::string message;
  };
  const std::string at = ini.string() + ", [Setting] ";
  // VID and PID get 0x put in front before conversion, so a value that already carries the prefix
  // becomes 0x0x1A2B and is refused. CurrentProfile is converted as it stands. The last case shows
  // a control character reaching the message as a visible escape.
  const Case cases[] = {
      {"[Setting]\r\nVID=zz\r\n",
       at + "VID=zz: '0xzz' is not a valid integer value. Write a hexadecimal number there "
            "(3A41 is the default), or delete the line to have the default written."},
      {"[Setting]\r\nVID=0x1A2B\r\n",
       at + "VID=0x1A2B: '0x0x1A2B' is not a valid integer value. Write a hexadecimal number "
            "there (3A41 is the default), or delete the line to have the default written."},
      {"[Setting]\r\nVID=1\r\nPID=2\r\nCurrentProfile=two\r\n",
       at + "CurrentProfile=two: 'two' is not a valid integer value. Write a whole number there "
            "(0 is the default), or delete the line to have the default written."},
      {"[Setting]\r\nVID=1\r\nPID=\x1B[2J\r\n",
       at + "PID=\\u001B[2J: '0x\\u001B[2J' is not a valid integer value. Write a hexadecimal "
            "number there (5234 is the default), or delete the line to have the default written."},
  };
  for (const Case& c : cases) {
    Write(ini, c.file);
    const SettingsResult r = ReadSettings(ini, templ);
    ASSERT_TRUE(r.error) << c.file;
    EXPECT_EQ(*r.error, c.message);
    EXPECT_EQ(Read(ini), c.file) << "nothing else is written";
  }
}

TEST_F(SettingsTest, ProfileOutsideRangeReadAsZeroAndFileKept) {
  // Both values convert as integers but name no profile, so they read as 0 without the correction
  // being written back.
  for (const char* value : {"7", "-1"}) {
    const std::string text =
        std::string("[Setting]\r\nVID=1\r\nPID=2\r\nCurrentProfile=") + value + "\r\n";
    Write(ini, text);
    EXPECT_EQ(ReadSettings(ini, templ).settings.currentProfile, 0) << value;
    EXPECT_EQ(Read(ini), text);
  }
  // An explicit write replaces the out-of-range value and leaves the other lines as they were.
  ASSERT_TRUE(WriteCurrentProfileSetting(ini, 3));
  EXPECT_EQ(Read(ini), "[Setting]\r\nVID=1\r\nPID=2\r\nCurrentProfile=3\r\n");
}

TEST(ConvertInteger, AcceptsDecimalAndPrefixedHex) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Hexadecimal may use all 32 bits, so 0xFFFFFFFF wraps to -1, while decimal must fit the signed
  // range and 2147483648 is refused. A sign is accepted in front of decimal digits but not after
  // the prefix, and a bare prefix, inner space or trailing letter gives no value.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-1", -1},
      {"+7", 7},
      {"0x1a2B", 0x1A2B},
      {"$ff", 255},
      {"0xFFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},
      {"0x100000000", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"1 2", std::nullopt},
      {"0x-5", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertInteger(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace vermio
