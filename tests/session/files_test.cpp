// The session's files: a damaged profile file is moved aside and the
// listeners told, in the program; in the tool it stays until a change is saved
// over it.
#include <gtest/gtest.h>

#include "base/file_io.h"
#include "model/profile_files.h"
#include "session_fixture.h"
#include "test_support/expected_profile.h"

namespace vermio {
namespace {

// Collects the reports of replaced files across the whole life of a session, so the tests can tell
// by position what the load reported (entry 0) from what a later save added (entry 1).
class RecordingFiles final : public SessionListener {
 public:
  void OnFilesReplaced(const std::vector<ReplacedFile>& files) override {
    // Appends instead of assigning: a second call must not wipe out the reports of the first.
    replaced.insert(replaced.end(), files.begin(), files.end());
  }
  std::vector<ReplacedFile> replaced;
};

class SessionFilesTest : public testing::SessionTest {
 protected:
  RecordingFiles files;
  // Built from the default content of profile index 1, the one stored as Default2.pro, and kept so
  // that the tests can compare the file set aside byte for byte.
  std::vector<std::uint8_t> damaged = [] {
    std::vector<std::uint8_t> bytes = testing::ExpectedDefaultProfile(1);
    // XOR with 1 changes the byte whatever it held, and the length stays the same, so the
    // rejection is BadChecksum.
    bytes[5000] ^= 0x01;  // one byte flipped: the checksum no longer fits
    return bytes;
  }();

  // A session of the files with Default2.pro damaged; the program moves
  // damaged files aside, the tool leaves them.
  void StartWithDamage(DamagedFiles how) {
    std::filesystem::create_directories(ConfigFolder());
    ASSERT_TRUE(WriteFileAtomic(ProfileFilePath(ConfigFolder(), 1), damaged));
    SessionSetup setup;
    setup.configFolder = ConfigFolder();
    setup.settingsFile = tmp.path() / "config.ini";
    setup.damagedFiles = how;
    session = std::make_unique<MouseSession>(std::move(setup));
    // The listener has to be added before LoadProfiles: the damage is reported during the load,
    // and the tests look at the list right after it.
    session->AddListener(&files);
    session->LoadProfiles();
  }
};

TEST_F(SessionFilesTest, TheProgramKeepsADamagedFileAsideAndSaysWhere) {
  StartWithDamage(DamagedFiles::MoveAside);
  const std::filesystem::path file = ProfileFilePath(ConfigFolder(), 1);
  ASSERT_EQ(files.replaced.size(), 1u);
  EXPECT_EQ(files.replaced[0].file, file);
  EXPECT_EQ(files.replaced[0].check.rejection, FileRejection::BadChecksum);
  EXPECT_EQ(files.replaced[0].keptAs, ConfigFolder() / "Default2.pro.damaged");
  EXPECT_EQ(ReadFileBytes(ConfigFolder() / "Default2.pro.damaged", 20000).value(), damaged);
  // The old path holds a file again, with the defaults of the same profile.
  EXPECT_EQ(ReadFileBytes(file, 20000).value(), testing::ExpectedDefaultProfile(1));
  EXPECT_EQ(ProfileName(session->Profile(1)), u"Default2");
}

TEST_F(SessionFilesTest, ALeftFileGoesAsideWhenAChangeIsSavedOverIt) {
  StartWithDamage(DamagedFiles::Leave);
  const std::filesystem::path file = ProfileFilePath(ConfigFolder(), 1);
  ASSERT_EQ(files.replaced.size(), 1u);
  // An empty keptAs says that the file was reported but not moved.
  EXPECT_TRUE(files.replaced[0].keptAs.empty());
  EXPECT_EQ(ReadFileBytes(file, 20000).value(), damaged) << "left as it was";

  // A save of another profile leaves it too.
  ASSERT_TRUE(session->SaveProfile(0));
  EXPECT_EQ(ReadFileBytes(file, 20000).value(), damaged);
  EXPECT_EQ(files.replaced.size(), 1u);

  SetProfileName(Profile(1), u"Fixed");
  ASSERT_TRUE(session->SaveProfile(1));
  // One report from the load and one from the save that moved the file.
  ASSERT_EQ(files.replaced.size(), 2u);
  EXPECT_EQ(files.replaced[1].keptAs, ConfigFolder() / "Default2.pro.damaged");
  EXPECT_TRUE(files.replaced[1].defaultsWritten);
  EXPECT_EQ(ReadFileBytes(ConfigFolder() / "Default2.pro.damaged", 20000).value(), damaged);
  // Read back from disk into a fresh set, so the name is proved to be in the file and not only in
  // the session's memory.
  ProfileSet saved{};
  EXPECT_TRUE(LoadProfiles(saved, ConfigFolder(), 1).empty());
  EXPECT_EQ(ProfileName(saved[1]), u"Fixed");
}

TEST_F(SessionFilesTest, TheProgramKeepsADamagedMacroFileAsideToo) {
  std::filesystem::create_directories(ConfigFolder());
  std::vector<std::uint8_t> macros(29504, 0);
  macros[0] = 1;  // one macro, but the checksum is 0
  ASSERT_TRUE(WriteFileAtomic(ConfigFolder() / "macro.qor", macros));
  // damagedFiles keeps its default here, and the checks below expect that to move the file aside.
  SessionSetup setup;
  setup.configFolder = ConfigFolder();
  setup.settingsFile = tmp.path() / "config.ini";
  session = std::make_unique<MouseSession>(std::move(setup));
  session->AddListener(&files);
  session->LoadProfiles();
  ASSERT_EQ(files.replaced.size(), 1u);
  EXPECT_EQ(files.replaced[0].kind, ReplacedFile::Kind::Macro);
  EXPECT_EQ(files.replaced[0].keptAs, ConfigFolder() / "macro.qor.damaged");
  EXPECT_EQ(ReadFileBytes(ConfigFolder() / "macro.qor.damaged", 40000).value(), macros);
  EXPECT_EQ(session->Macros().Count(), 0);
  // A library without macros still fills a file of the full 29504 bytes.
  EXPECT_EQ(ReadFileBytes(ConfigFolder() / "macro.qor", 40000).value().size(), 29504u);
}

}  // namespace
}  // namespace vermio
