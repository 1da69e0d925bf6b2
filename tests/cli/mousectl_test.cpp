#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_io.h"
#include "test_support/expected_profile.h"
#include "test_support/run_process.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;

class MouseCtlTest : public ::testing::Test {
 protected:
  TempDir tmp;
  // Only a path: the directory itself is not created here, so tests that write into it before the
  // first run must create it. It is built from tmp and has to stay declared after it.
  fs::path home = tmp.path() / "home";

  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home.string()});
    return RunProcess(VERMIO_MOUSECTL, args);
  }
  std::vector<std::uint8_t> Bytes(const fs::path& p) {
    // A file that cannot be read becomes an empty vector, so a comparison fails instead of the
    // test dereferencing nothing.
    return ReadFileBytes(p, 1 << 20).value_or(std::vector<std::uint8_t>{});
  }
};

TEST_F(MouseCtlTest, ProfilesOnAnEmptyHomeWritesDefaults) {
  const ProcessResult r = Run({"profiles"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The index counts from 0 and the file names from 1: p = 0 is Default1.pro.
  for (int p = 0; p < 5; ++p) {
    const fs::path file = home / "config" / ("Default" + std::to_string(p + 1) + ".pro");
    EXPECT_EQ(Bytes(file), testing::ExpectedDefaultProfile(p)) << file;
  }
  // CurrentProfile counts from 0, so the 0 here is the profile printed as "Profile 1 ...
  // (active)".
  EXPECT_EQ(ReadFileText(home / "config.ini"),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=0\r\n");
  EXPECT_NE(r.out.find("Profile 1: Default1 (active)\n  Application: (none)\n"
                       "  Button 1: Left Click\n  Button 2: Right Click\n"
                       "  Button 3: Middle Button\n  Button 4: Back\n  Button 5: Forward\n"
                       "  Button 6: Button off\n  Button 7: Button off\n  Button 8: DPI Switch\n"),
            std::string::npos)
      << r.out;
  // The line break directly after the name shows that this profile carries no "(active)" mark.
  EXPECT_NE(r.out.find("Profile 5: Default5\n"), std::string::npos);
}

// A damaged profile file is never thrown away unseen: a command that only
// reads or that fails leaves it as it is and says so; the first change saved
// over it keeps it beside as ".damaged" and says where.
TEST_F(MouseCtlTest, DamagedFilesAreToldAndKeptAsideBeforeAChangeIsSavedOverThem) {
  ASSERT_EQ(Run({"profiles"}).exitCode, 0);
  const fs::path second = home / "config" / "Default2.pro";
  const fs::path third = home / "config" / "Default3.pro";
  // A valid profile renamed by hand: "Mine" in place of "Default2", checksum
  // adjusted by the difference of the name bytes.
  std::vector<std::uint8_t> mine = testing::ExpectedDefaultProfile(1);
  const char newName[] = {'M', 'i', 'n', 'e', 0, 0, 0, 0};
  int delta = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    delta += static_cast<unsigned char>(newName[i]) - mine[2 * i];
    mine[2 * i] = static_cast<std::uint8_t>(newName[i]);
  }
  const int sum = (mine[10038] | (mine[10039] << 8)) + delta;
  mine[10038] = static_cast<std::uint8_t>(sum & 0xFF);
  mine[10039] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
  ASSERT_TRUE(WriteFileAtomic(second, mine));
  std::vector<std::uint8_t> damaged = testing::ExpectedDefaultProfile(2);
  damaged[5000] ^= 0x01;  // one byte flipped: the checksum no longer fits
  ASSERT_TRUE(WriteFileAtomic(third, damaged));
  const std::string told = "vermio-mousectl: The profile file " + third.string() +
                           " could not be used: its checksum does not match its contents.";

  const struct {
    std::vector<std::string> command;
    int exitCode;
  } kLeaving[] = {
      {{"profiles"}, 0},
      {{"get", "3", "name"}, 0},
      {{"set", "2", "name=Other"}, 0},
      {{"set", "3", "report-rate=3"}, 2},
      {{"set", "3", "button.4=macro:Jump"}, 2},
  };
  for (const auto& c : kLeaving) {
    SCOPED_TRACE(c.command[0]);
    const ProcessResult r = Run(c.command);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(told + " The profile's defaults are used instead"), std::string::npos)
        << r.err;
    EXPECT_EQ(Bytes(third), damaged) << "left as it was";
    EXPECT_FALSE(fs::exists(third.string() + ".damaged"));
  }
  EXPECT_NE(Run({"profiles"}).out.find("Profile 2: Other\n"), std::string::npos);

  const ProcessResult saved = Run({"set", "3", "name=Fixed"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_NE(saved.err.find(told + " It was kept as " + third.string() +
                           ".damaged, and the profile's defaults replace it."),
            std::string::npos)
      << saved.err;
  EXPECT_EQ(Bytes(third.string() + ".damaged"), damaged);
  const ProcessResult after = Run({"get", "3", "name"});
  EXPECT_EQ(after.out, "name=Fixed\n");
  EXPECT_EQ(after.err, "") << "nothing damaged any more";
}

// A damaged macro file is told and left as it is by the tool's commands,
// also by a change that names a macro and so fails.
TEST_F(MouseCtlTest, ADamagedMacroFileIsToldAndLeftAsItIs) {
  ASSERT_EQ(Run({"profiles"}).exitCode, 0);
  const fs::path macros = home / "config" / "macro.qor";
  std::vector<std::uint8_t> damaged(29504, 0);
  damaged[0] = 1;  // one macro, but the checksum is 0
  ASSERT_TRUE(WriteFileAtomic(macros, damaged));
  const std::string told = "vermio-mousectl: The macro file " + macros.string() +
                           " could not be used: its checksum does not match its contents. An "
                           "empty macro list is used instead";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"macros"}, {"set", "1", "button.4=macro:Jump"}}) {
    const ProcessResult r = Run(command);
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(macros), damaged) << "left as it was";
  }
  EXPECT_EQ(Run({"set", "1", "button.4=macro:Jump"}).exitCode, 2);
}

// A home where the profile files cannot be written (here a file stands where
// the config folder should be; a full disk or a read-only home ends the
// same): the commands say so and fail, whatever else they did.
TEST_F(MouseCtlTest, ProfilesThatCannotBeWrittenFailTheCommand) {
  fs::create_directories(home);
  ASSERT_TRUE(WriteFileAtomic(home / "config", std::string("in the way")));
  const ProcessResult r = Run({"profiles"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("The profile file " + (home / "config" / "Default1.pro").string() +
                       " could not be written. The profile's defaults are used until the program "
                       "ends."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Profile 1: Default1"), std::string::npos) << "the defaults are shown";

  const ProcessResult set = Run({"set", "2", "name=X"});
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.err.find("the file of profile 2 could not be written"), std::string::npos)
      << set.err;
}

// A settings file that cannot be read at all (here a folder stands in its
// place) is kept aside and made anew from the template, and the tool says so.
TEST_F(MouseCtlTest, ASettingsFileThatCannotBeReadIsKeptAsideAndMadeAnew) {
  fs::create_directories(home / "config.ini");
  const ProcessResult r = Run({"profiles"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(
      r.err.find("vermio-mousectl: The settings file " + (home / "config.ini").string() +
                 " could not be read. It was kept as " + (home / "config.ini.damaged").string() +
                 ", and the settings were made anew from the template."),
      std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::is_directory(home / "config.ini.damaged"));
  EXPECT_EQ(ReadFileText(home / "config.ini"),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=0\r\n");
}

// A write killed in the middle leaves its temporary file; the next run that
// works on the folder removes those of the program's own files, and nothing
// else.
TEST_F(MouseCtlTest, LeftoversOfInterruptedWritesGoWhenTheToolOpensTheFolder) {
  ASSERT_EQ(Run({"profiles"}).exitCode, 0);
  const fs::path config = home / "config";
  const std::vector<fs::path> leftovers = {
      home / ".config.ini.AbC123", config / ".Default1.pro.x1y2z3", config / ".macro.qor.QWERTY"};
  const std::vector<fs::path> others = {config / ".notes.txt.AbC123", config / "mine.pro",
                                        home / ".Default1.pro.x1y2z3"};
  for (const std::vector<fs::path>* files : {&leftovers, &others}) {
    for (const fs::path& file : *files) {
      ASSERT_TRUE(WriteFileAtomic(file, std::string("half")));
    }
  }
  const ProcessResult r = Run({"get", "name"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const fs::path& file : leftovers) {
    EXPECT_FALSE(fs::exists(file)) << file;
  }
  for (const fs::path& file : others) {
    EXPECT_TRUE(fs::exists(file)) << file;
  }
}

TEST_F(MouseCtlTest, MacrosListsNamesAndEventCounts) {
  ProcessResult r = Run({"macros"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "No macros.\n");
  // An empty macro file: count 0, zeros, checksum 33 80.
  std::vector<std::uint8_t> file = Bytes(home / "config" / "macro.qor");
  ASSERT_EQ(file.size(), 29504u);
  EXPECT_EQ(file[29502], 0x33);
  EXPECT_EQ(file[29503], 0x80);

  // One macro "Jump" with three events; checksum = 0x8033 + all bytes.
  file[0] = 1;
  const std::vector<std::uint8_t> record = {'J', 0, 'u', 0, 'm', 0, 'p', 0};
  std::copy(record.begin(), record.end(), file.begin() + 2);
  file[2 + 41 + 3] = 3;  // WordCount of its row
  // 0x8033 is what the empty file stores. Count 1, "Jump" (412) and 3 events add 416, giving
  // 0x81D3, stored as D3 81.
  unsigned sum = 0x8033;
  for (std::size_t i = 0; i < 29502; ++i) sum += file[i];
  file[29502] = static_cast<std::uint8_t>(sum & 0xFF);
  file[29503] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
  ASSERT_TRUE(WriteFileAtomic(home / "config" / "macro.qor", file));
  r = Run({"macros"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "1: Jump (3 events)\n");

  // A damaged count of 255 (FF) is shown as stored, with the 125 events a
  // row holds and the editor uses; 125 itself and 1 are plain counts.
  const auto withCount = [&file](std::uint8_t count) {
    std::vector<std::uint8_t> bytes = file;
    bytes[2 + 41 + 3] = count;
    unsigned total = 0x8033;
    for (std::size_t i = 0; i < 29502; ++i) total += bytes[i];
    bytes[29502] = static_cast<std::uint8_t>(total & 0xFF);
    bytes[29503] = static_cast<std::uint8_t>((total >> 8) & 0xFF);
    return bytes;
  };
  // 126 is the first count above the limit and 125 the last within it; 1 checks the singular
  // "event".
  const std::pair<std::uint8_t, const char*> counts[] = {
      {0xFF, "1: Jump (255 events stored, 125 used)\n"},
      {126, "1: Jump (126 events stored, 125 used)\n"},
      {125, "1: Jump (125 events)\n"},
      {1, "1: Jump (1 event)\n"},
  };
  for (const auto& [count, line] : counts) {
    ASSERT_TRUE(WriteFileAtomic(home / "config" / "macro.qor", withCount(count)));
    r = Run({"macros"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, line);
  }
  // The JSON document carries both counts.
  ASSERT_TRUE(WriteFileAtomic(home / "config" / "macro.qor", withCount(0xFF)));
  r = Run({"--json", "macros"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The search text includes indentation and line breaks, so a change of the JSON layout fails
  // here too.
  EXPECT_NE(r.out.find("\"events\": 255,\n      \"used\": 125\n"), std::string::npos) << r.out;
}

TEST_F(MouseCtlTest, SettingThatIsNotANumberStopsWithTheMessage) {
  fs::create_directories(home);
  // G is not a hexadecimal digit. The message quotes the value with 0x in front, although the file
  // has none.
  const std::string ini = "[Setting]\r\nVID=12G4\r\n";
  ASSERT_TRUE(WriteFileAtomic(home / "config.ini", ini));
  const ProcessResult r = Run({"profiles"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("'0x12G4' is not a valid integer value"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileText(home / "config.ini"), ini);
  EXPECT_FALSE(fs::exists(home / "config")) << "nothing else is written";
}

TEST_F(MouseCtlTest, UsageErrorsHelpAndVersion) {
  EXPECT_EQ(Run({}).exitCode, 2);
  EXPECT_EQ(Run({"frobnicate"}).exitCode, 2);
  EXPECT_EQ(Run({"--bogus", "profiles"}).exitCode, 2);
  EXPECT_EQ(Run({"profiles", "extra"}).exitCode, 2);
  // Help and version run without --home, so they need no home directory to succeed.
  const ProcessResult help = RunProcess(VERMIO_MOUSECTL, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: vermio-mousectl"), std::string::npos);
  const ProcessResult version = RunProcess(VERMIO_MOUSECTL, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(version.out.rfind("vermio-mousectl ", 0), 0u);
  EXPECT_FALSE(fs::exists(home)) << "usage errors touch no file";
}

TEST_F(MouseCtlTest, VerboseLogsOutOfRangeProfileOnStderr) {
  fs::create_directories(home);
  // Stored indexes run from 0 to 4; 7 falls back to the first profile and the run still succeeds.
  ASSERT_TRUE(WriteFileAtomic(home / "config.ini",
                              std::string("[Setting]\r\nVID=1\r\nPID=2\r\nCurrentProfile=7\r\n")));
  const ProcessResult r = Run({"-v", "profiles"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Profile 1: Default1 (active)"), std::string::npos);
  EXPECT_NE(r.err.find("CurrentProfile 7"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vermio
