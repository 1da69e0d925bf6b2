// Whole-file writes: the permissions of the files the program makes.
#include "base/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Keeps the permission, set-id and sticky bits and drops the file type. If stat failed, the
  // zeroed structure gives 0 after the reported failure.
  return info.st_mode & 07777;
}

uid_t OwnerOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_uid;
}

// Sets the process's umask for one scope.
class Umask {
 public:
  // The umask belongs to the whole process, so the old one is put back by the destructor, also
  // when an ASSERT leaves the test early.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

class FileModes : public ::testing::TestWithParam<mode_t> {
 protected:
  // Has to stay above file, which is initialized from its path.
  TempDir tmp;
  const fs::path file = tmp.path() / "config.ini";
  const mode_t mask = GetParam();
};

TEST_P(FileModes, NewFileFollowsTheUmask) {
  const Umask scope(mask);
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("one")));
  // With umask 077 this is 0600, with 022 it is 0644.
  EXPECT_EQ(ModeOf(file), 0666u & ~mask);
  // Rewriting our own file keeps what it has.
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("two")));
  EXPECT_EQ(ModeOf(file), 0666u & ~mask);
  EXPECT_EQ(ReadFileText(file), "two");
}

TEST_P(FileModes, OwnFileKeepsItsPermissionsButNoSetIdBit) {
  const Umask scope(mask);
  struct Case {
    mode_t before;
    mode_t after;
  };
  // 0604 shows that the umask is not applied again on a rewrite: 077 would have cut it to 0600.
  // 06755 loses both set-id bits and 01777 the sticky bit, while the nine permission bits stay.
  for (const Case& c : {Case{0640, 0640}, Case{0604, 0604}, Case{06755, 0755}, Case{01777, 0777}}) {
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("old")));
    // chmod ignores the umask, so the file really has the mode named in the case.
    ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("new")));
    EXPECT_EQ(ModeOf(file), static_cast<unsigned>(c.after)) << std::oct << c.before;
  }
}

TEST_P(FileModes, AnotherUsersFileIsReplacedByOneOfOurOwn) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "handing a file to another user needs root";
  }
  const Umask scope(mask);
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("theirs")));
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("ours")));
  // The new owner shows that the file was replaced and not written in place, which would have kept
  // the other user.
  EXPECT_EQ(OwnerOf(file), ::geteuid());
  EXPECT_EQ(ModeOf(file), 0666u & ~mask) << "not the other user's open mode";
}

TEST_P(FileModes, NoTemporaryFileIsLeftBehind) {
  const Umask scope(mask);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(WriteFileAtomic(file, std::string(100, static_cast<char>('a' + i))));
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(tmp.path())) {
    names.push_back(entry.path().filename().string());
  }
  // The folder's complete listing is compared, so a leftover under any name fails the test.
  EXPECT_EQ(names, std::vector<std::string>{"config.ini"});
  // A folder that does not exist: nothing is written and false comes back.
  EXPECT_FALSE(WriteFileAtomic(tmp.path() / "missing" / "file", std::string_view("x")));
}

INSTANTIATE_TEST_SUITE_P(Umasks, FileModes, ::testing::Values(mode_t{077}, mode_t{022}),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           // 077 is octal, 63 in decimal, so printing the parameter directly would
                           // name the suite Umask063.
                           return "Umask0" + std::to_string(info.param == 077 ? 77 : 22);
                         });

// What a write killed in the middle leaves: only ".NAME.XXXXXX" of the names
// given, six letters or digits, regular files, goes; everything else stays.
TEST(WriteLeftovers, OnlyTheTemporariesOfTheNamedFilesAreRemoved) {
  TempDir dir;
  // Apart from the first row, each name breaks the pattern in one place or has an unlisted file
  // name; the second shows that capitals alone will do as a suffix.
  const struct {
    const char* name;
    bool removed;
  } kCases[] = {
      {".Default1.pro.a1B2c3", true},  {".config.ini.XXXXXX", true},
      {".Default1.pro.a1B2c", false},  {".Default1.pro.a1B2c34", false},
      {".Default1.pro.a1-2c3", false}, {"Default1.pro.a1B2c3", false},
      {".Default6.pro.a1B2c3", false}, {".mine.pro.a1B2c3", false},
      {"Default1.pro", false},         {".config.ini.", false},
  };
  for (const auto& c : kCases) {
    std::ofstream(dir.path() / c.name) << "x";
  }
  fs::create_directory(dir.path() / ".macro.qor.ZZZZZZ");  // a folder is not ours to remove
  // The name fits the pattern and its file is listed, so being a link is all that keeps it.
  fs::create_symlink(dir.path() / "Default1.pro", dir.path() / ".Default2.pro.Link00");
  // The count matches the two rows marked true; the folder and the link add nothing to it.
  EXPECT_EQ(RemoveLeftoverTemporaries(dir.path(),
                                      {"Default1.pro", "Default2.pro", "config.ini", "macro.qor"}),
            2u);
  for (const auto& c : kCases) {
    EXPECT_EQ(fs::exists(dir.path() / c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / ".macro.qor.ZZZZZZ"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / ".Default2.pro.Link00"));
}

}  // namespace
}  // namespace vermio
