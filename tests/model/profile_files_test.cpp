/*
 * Tests how profile records travel between memory and the disk: loading a folder, saving,
 * exporting and importing single files. Each fixture test works in its own temporary folder, where
 * config_ does not exist until a test or the code under test creates it. The folder functions take
 * an index, where -1 means all five profiles and 5 none, while export and import work on one
 * record and one path. File contents are compared with ExpectedDefaultProfile byte by byte, so a
 * change to a default byte or to the checksum shows up here.
 */
#include "model/profile_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "test_support/expected_profile.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using testing::ExpectedDefaultProfile;

// A file that cannot be read gives an empty vector, so a comparison with a record fails instead of
// throwing. The limit of 20000 leaves room for files longer than the 10040 bytes of a record,
// which the damage tests need.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  return ReadFileBytes(path, 20000).value_or(std::vector<std::uint8_t>{});
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next read sees all of it. An existing file is truncated first; the folder must already exist.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Bytes(const ProfileRecord& record) {
  return std::vector<std::uint8_t>(record.begin(), record.end());
}

class ProfileFiles : public ::testing::Test {
 protected:
  // dir_ must stay declared before config_, whose initialiser uses it; members are initialised in
  // the order of declaration.
  TempDir dir_;
  std::filesystem::path config_ = dir_.path() / "config";
  std::unique_ptr<ProfileSet> state_ = std::make_unique<ProfileSet>();
};

TEST(ProfileFilePath, NamesFilesByIndexNotByProfileName) {
  const std::filesystem::path folder = "/opt/vermio/config";
  EXPECT_EQ(ProfileFilePath(folder, 0), "/opt/vermio/config/Default1.pro");
  EXPECT_EQ(ProfileFilePath(folder, 4), "/opt/vermio/config/Default5.pro");
  EXPECT_EQ(ProfileFilePath(folder, 5), folder);
  EXPECT_EQ(ProfileFilePath(folder, -1), folder);
}

TEST(ParseProfileFile, AcceptsExactlyOneRecordWithItsChecksum) {
  const std::vector<std::uint8_t> valid = ExpectedDefaultProfile(2);
  const std::optional<ProfileRecord> record = ParseProfileFile(valid);
  ASSERT_TRUE(record);
  EXPECT_EQ(ProfileName(*record), u"Default3");

  std::vector<std::uint8_t> shorter(valid.begin(), valid.end() - 1);
  std::vector<std::uint8_t> longer = valid;
  longer.push_back(0);
  std::vector<std::uint8_t> changedByte = valid;
  // Flipping one bit keeps the length right, so only the checksum can reject this one.
  changedByte[5000] ^= 1;
  for (const auto& bytes : {shorter, longer, changedByte, std::vector<std::uint8_t>{}}) {
    EXPECT_FALSE(ParseProfileFile(bytes)) << bytes.size() << " bytes";
  }
}

TEST_F(ProfileFiles, MissingFolderIsCreatedWithFiveDefaultFiles) {
  LoadProfiles(*state_, config_, -1);
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(FileBytes(ProfileFilePath(config_, j)), ExpectedDefaultProfile(j)) << "file " << j;
    EXPECT_EQ(Bytes((*state_)[static_cast<std::size_t>(j)]), ExpectedDefaultProfile(j));
  }

  std::filesystem::remove_all(config_);
  LoadProfiles(*state_, config_, -1);
  EXPECT_EQ(FileBytes(ProfileFilePath(config_, 4)), ExpectedDefaultProfile(4));
}

// A damaged file is replaced by the defaults for its index, and the user's
// bytes are kept beside it: "Default4.pro.damaged", numbered once that is
// taken. Left in place, it stays as it was and only memory takes the
// defaults.
TEST_F(ProfileFiles, ADamagedFileIsKeptBesideTheDefaultsThatReplaceIt) {
  std::filesystem::create_directory(config_);
  // A valid record (profile 0's defaults), then the ways a file can be damaged.
  const std::vector<std::uint8_t> valid = ExpectedDefaultProfile(0);
  std::vector<std::uint8_t> shorter(valid.begin(), valid.end() - 1);
  std::vector<std::uint8_t> longer = valid;
  longer.push_back(0x00);
  std::vector<std::uint8_t> checksumOffByOne = valid;
  // The cast wraps 0xFF to 0x00, so this checksum byte differs from the right one whatever its
  // value.
  checksumOffByOne[10038] = static_cast<std::uint8_t>(checksumOffByOne[10038] + 1);
  // The rows share one folder, and each leaves its kept file there, so the suffix grows with the
  // order of the rows: none, then .2, then .3.
  const struct {
    std::vector<std::uint8_t> bytes;
    FileRejection rejection;
    const char* keptAs;
  } kCases[] = {
      {shorter, FileRejection::WrongSize, "Default4.pro.damaged"},
      {longer, FileRejection::WrongSize, "Default4.pro.damaged.2"},
      {checksumOffByOne, FileRejection::BadChecksum, "Default4.pro.damaged.3"},
  };
  const std::filesystem::path file = ProfileFilePath(config_, 3);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keptAs);
    WriteBytes(file, c.bytes);
    (*state_)[3].fill(0xAA);
    // The load that leaves the file must come first, as the next one moves it away. The 0xAA fill
    // before it shows that the name read back was put there by this load.
    const std::vector<ReplacedFile> left = LoadProfiles(*state_, config_, 3, DamagedFiles::Leave);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].check.rejection, c.rejection);
    EXPECT_TRUE(left[0].keptAs.empty());
    EXPECT_EQ(ProfileName((*state_)[3]), u"Default4");
    EXPECT_EQ(FileBytes(file), c.bytes) << "left as it was";

    const std::vector<ReplacedFile> moved = LoadProfiles(*state_, config_, 3);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].file, file);
    EXPECT_EQ(moved[0].keptAs, config_ / c.keptAs);
    EXPECT_TRUE(moved[0].defaultsWritten);
    EXPECT_EQ(FileBytes(config_ / c.keptAs), c.bytes) << "the user's bytes, kept";
    EXPECT_EQ(FileBytes(file), ExpectedDefaultProfile(3)) << "rewritten";
  }
  const ReplacedFile kept{ReplacedFile::Kind::Profile,
                          file,
                          {FileRejection::BadChecksum, 10040},
                          config_ / "Default4.pro.damaged",
                          true};
  EXPECT_EQ(ReplacedFileMessage(kept).Text(),
            "The profile file " + file.string() +
                " could not be used: its checksum does not match its contents. It was kept as " +
                (config_ / "Default4.pro.damaged").string() +
                ", and the profile's defaults replace it.");
  ReplacedFile left = kept;
  left.keptAs.clear();
  EXPECT_EQ(ReplacedFileMessage(left).advice,
            "The profile's defaults are used instead; the file is left as it is until a change "
            "is saved over it, and it is then kept beside it as Default4.pro.damaged.");

  // The file at index 3 now carries profile 0's name, so Default1 read back tells the loaded file
  // from the defaults for index 3, which would read Default4.
  WriteBytes(file, valid);
  EXPECT_TRUE(LoadProfiles(*state_, config_, 3).empty());
  EXPECT_EQ(ProfileName((*state_)[3]), u"Default1") << "a valid file is taken as it is";
  EXPECT_EQ(FileBytes(file), valid);
}

TEST_F(ProfileFiles, LoadOnlyTouchesTheNamedIndex) {
  (*state_)[1].fill(0xAA);
  // Index 5 is past the last profile: the folder is not even created, and the fill stays.
  LoadProfiles(*state_, config_, 5);
  EXPECT_FALSE(std::filesystem::exists(config_));
  EXPECT_EQ((*state_)[1][0], 0xAA);

  LoadProfiles(*state_, config_, 0);
  EXPECT_TRUE(std::filesystem::exists(ProfileFilePath(config_, 0)));
  EXPECT_FALSE(std::filesystem::exists(ProfileFilePath(config_, 1)));
  EXPECT_EQ((*state_)[1][0], 0xAA);
}

TEST_F(ProfileFiles, SaveWritesAFreshChecksum) {
  ResetProfileToDefaults(*state_, -1);
  SetProfileName((*state_)[1], u"Work");
  SetProfileExePath((*state_)[1], u"/usr/bin/editor");
  ASSERT_TRUE(SaveProfiles(*state_, config_, 1));
  const std::optional<ProfileRecord> saved =
      ParseProfileFile(FileBytes(ProfileFilePath(config_, 1)));
  // ParseProfileFile refuses a wrong checksum, so a record here proves that the saved one covers
  // the new name and path.
  ASSERT_TRUE(saved);
  EXPECT_EQ(ProfileName(*saved), u"Work");
  EXPECT_FALSE(std::filesystem::exists(ProfileFilePath(config_, 0)));
}

TEST_F(ProfileFiles, SaveFailsWhenTheFolderCannotBeCreated) {
  ResetProfileToDefaults(*state_, -1);
  // Only the last folder of the path is created: the parent "a" is missing here, so the save
  // fails, whereas the parent of config_ exists.
  EXPECT_FALSE(SaveProfiles(*state_, dir_.path() / "a" / "config", -1));
  EXPECT_TRUE(SaveProfiles(*state_, config_, 5)) << "index above 4 writes nothing";
  EXPECT_FALSE(std::filesystem::exists(config_));
}

TEST_F(ProfileFiles, FailedWriteLeavesTheOldFileIntact) {
  ResetProfileToDefaults(*state_, -1);
  ASSERT_TRUE(SaveProfiles(*state_, config_, 0));
  SetProfileName((*state_)[0], u"Changed");

  // A file size limit below one record makes the write stop part-way.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that SaveProfiles can report.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit lowered = old;
  // The soft limit may not exceed the hard one, or setrlimit fails. 4096 bytes are less than half
  // of a 10040-byte record, so the write cannot complete.
  lowered.rlim_cur = std::min<rlim_t>(4096, old.rlim_max);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
  const bool saved = SaveProfiles(*state_, config_, 0);
  // The limit holds for the whole process, so it is restored before the checks; a failed check or
  // a later test would otherwise run with it still lowered.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(FileBytes(ProfileFilePath(config_, 0)), ExpectedDefaultProfile(0));
  // The listing shows that no partly written file stays behind in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(config_)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Default1.pro"});
}

TEST_F(ProfileFiles, ExportOfADefaultProfileIsItsRecordBytes) {
  ResetProfileToDefaults(*state_, -1);
  (*state_)[3][10038] = 0;  // stale checksum is recomputed
  const std::filesystem::path path = dir_.path() / "mine.pro";
  ASSERT_TRUE(ExportProfile((*state_)[3], path));
  EXPECT_EQ(FileBytes(path), ExpectedDefaultProfile(3));

  EXPECT_FALSE(ExportProfile((*state_)[3], dir_.path() / "missing" / "mine.pro"));
}

TEST_F(ProfileFiles, ImportCopiesTheWholeRecordIntoTheProfileNamed) {
  ResetProfileToDefaults(*state_, -1);
  SetProfileName((*state_)[1], u"Racing");
  SetProfileExePath((*state_)[1], u"/games/racer");
  const std::filesystem::path path = dir_.path() / "racing.pro";
  ASSERT_TRUE(ExportProfile((*state_)[1], path));

  ASSERT_TRUE(ImportProfile((*state_)[4], path).Taken());
  EXPECT_EQ(ProfileName((*state_)[4]), u"Racing");
  EXPECT_EQ(ProfileExePath((*state_)[4]), u"/games/racer");
  EXPECT_EQ((*state_)[4], (*state_)[1]);
}

TEST_F(ProfileFiles, RejectedImportLeavesTheProfileUntouchedAndSaysWhy) {
  ResetProfileToDefaults(*state_, -1);
  const ProfileRecord before = (*state_)[2];
  // All the bad files derive from profile 0, while the target is profile 2, so a copy made before
  // the checks would change at least the name.
  std::vector<std::uint8_t> badChecksum = ExpectedDefaultProfile(0);
  badChecksum[10039] ^= 0x01;
  std::vector<std::uint8_t> shorter = ExpectedDefaultProfile(0);
  shorter.pop_back();
  std::vector<std::uint8_t> longer = ExpectedDefaultProfile(0);
  longer.push_back(0);
  const struct {
    std::optional<std::vector<std::uint8_t>> bytes;  // none: no file
    FileRejection rejection;
    std::string what;
  } kCases[] = {
      {badChecksum, FileRejection::BadChecksum,
       "The profile file is damaged: its checksum does not match its contents."},
      {shorter, FileRejection::WrongSize,
       "This is not a profile file: it has 10039 bytes, and a profile file has 10040."},
      {longer, FileRejection::WrongSize,
       "This is not a profile file: it is longer than the 10040 bytes of a profile file."},
      {std::nullopt, FileRejection::Unreadable, "The profile file could not be read."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The missing case needs a name of its own, because bad.pro still exists from the earlier
    // rows.
    const std::filesystem::path path = dir_.path() / (c.bytes ? "bad.pro" : "missing.pro");
    if (c.bytes) {
      WriteBytes(path, *c.bytes);
    }
    const FileCheck check = ImportProfile((*state_)[2], path);
    EXPECT_EQ(check.rejection, c.rejection);
    const UserMessage message = RejectedProfileFileMessage(check);
    EXPECT_EQ(message.what, c.what);
    EXPECT_NE(message.advice.find("Nothing was changed."), std::string::npos) << message.advice;
    EXPECT_EQ((*state_)[2], before);
  }
}

}  // namespace
}  // namespace vermio
