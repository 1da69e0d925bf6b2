/*
 * Starts the vermio-mousectl program as a child process and checks its exit code, its output and
 * the files it leaves behind. The fixture's Run puts a private home directory in front of the
 * arguments, so the real settings stay out of play. A first profiles or macros run creates the
 * default files; later steps change bytes in them, correct the checksum and run the tool again.
 * Other tests prepare config.ini first or expect no home to appear.
 */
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

TEST_F(MouseCtlTest, ProfilesReplacesOnlyDamagedFilesAndKeepsGoodOnes) {
  ASSERT_EQ(Run({"profiles"}).exitCode, 0);
  const fs::path second = home / "config" / "Default2.pro";
  const fs::path third = home / "config" / "Default3.pro";
  // A valid profile renamed by hand: "Mine" in place of "Default2", checksum
  // adjusted by the difference of the name bytes.
  std::vector<std::uint8_t> mine = testing::ExpectedDefaultProfile(1);
  const char newName[] = {'M', 'i', 'n', 'e', 0, 0, 0, 0};
  int delta = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // The old byte must be read before the next line overwrites it. Characters lie two bytes
    // apart; "Mine" adds up to 393 and "Default2" to 759, so delta ends at -366.
    delta += static_cast<unsigned char>(newName[i]) - mine[2 * i];
    mine[2 * i] = static_cast<std::uint8_t>(newName[i]);
  }
  // The checksum is stored low byte first; the two masks below keep it to 16 bits.
  const int sum = (mine[10038] | (mine[10039] << 8)) + delta;
  mine[10038] = static_cast<std::uint8_t>(sum & 0xFF);
  mine[10039] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
  ASSERT_TRUE(WriteFileAtomic(second, mine));
  // All bytes are valid except for the one appended, so the length alone makes this file count as
  // damaged.
  std::vector<std::uint8_t> longer = testing::ExpectedDefaultProfile(2);
  longer.push_back(0);
  ASSERT_TRUE(WriteFileAtomic(third, longer));

  const ProcessResult r = Run({"profiles"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Profile 2: Mine\n"), std::string::npos) << r.out;
  EXPECT_EQ(Bytes(second), mine);
  EXPECT_EQ(Bytes(third), testing::ExpectedDefaultProfile(2));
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
