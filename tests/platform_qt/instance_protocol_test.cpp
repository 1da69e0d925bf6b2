/*
 * Tests the pure rules behind the single running instance: how a request is encoded and checked,
 * how a name becomes a file name, which arguments select a launch mode, and which folder holds the
 * instance's files. The first three work on values alone, mostly as tables of cases with one
 * expected result. The folder tests build real directories below a TempDir and check that
 * ResolveRuntimeDir falls from the XDG folder to the one in tmp and then to the cache, with a
 * warning for each folder it refuses.
 */
#include "platform/instance/instance_protocol.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/instance/launch_mode.h"
#include "platform/instance/runtime_dir.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

// Only ever passed as an argument, so the request tests do not depend on the user who runs them.
constexpr uid_t kOwnUid = 1000;

TEST(InstanceRequestTest, EncodedRequestsParseBackFromOwnUser) {
  const InstanceRequestRecord show = EncodeInstanceRequest(InstanceRequest::Show);
  // Spelled out as literal bytes, so a changed layout fails here even if encoding and parsing
  // still agree with each other.
  EXPECT_EQ(std::vector<std::uint8_t>(show.begin(), show.end()),
            (std::vector<std::uint8_t>{0x71, 0x04, 0, 0, 0x3C, 0x5A, 0x92, 0x4B, 0x1D, 0x7E}));
  EXPECT_EQ(ParseInstanceRequest(show, kOwnUid, kOwnUid), InstanceRequest::Show);
  EXPECT_EQ(ParseInstanceRequest(EncodeInstanceRequest(InstanceRequest::Close), kOwnUid, kOwnUid),
            InstanceRequest::Close);
}

TEST(InstanceRequestTest, RequestsWithoutBothMarkersOrFromAnotherUserAreIgnored) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    uid_t peerUid;
  };
  const InstanceRequestRecord close = EncodeInstanceRequest(InstanceRequest::Close);
  // XOR with a non-zero value is sure to change the byte, whatever it held before.
  auto patched = [&](std::size_t offset, std::uint8_t value) {
    std::vector<std::uint8_t> bytes(close.begin(), close.end());
    bytes[offset] ^= value;
    return bytes;
  };
  std::vector<std::uint8_t> switchProfile(close.begin(), close.end());
  // Only the message is overwritten. Both markers stay valid, so the refusal has to come from the
  // message value.
  WriteU32(switchProfile, kRequestMessageOffset, 0x470);
  std::vector<std::uint8_t> noMarkers(close.begin(), close.end());
  WriteU16(noMarkers, kRequestMarker16Offset, 0);
  WriteU32(noMarkers, kRequestMarker32Offset, 0);
  std::vector<std::uint8_t> longer(close.begin(), close.end());
  longer.push_back(0);

  // The size must match exactly, since one byte less and one byte more both fail. The user must
  // match too: not even root, uid 0, may send to uid 1000.
  const std::vector<Case> cases = {
      {"other user", {close.begin(), close.end()}, kOwnUid + 1},
      {"root is another user", {close.begin(), close.end()}, 0},
      {"no markers", noMarkers, kOwnUid},
      {"16-bit marker differs in its low byte", patched(kRequestMarker16Offset, 0x01), kOwnUid},
      {"16-bit marker differs in its high byte", patched(kRequestMarker16Offset + 1, 0x80),
       kOwnUid},
      {"32-bit marker differs in its top byte", patched(kRequestMarker32Offset + 3, 0x01), kOwnUid},
      {"message of the profile switch", switchProfile, kOwnUid},
      {"message with a high byte set", patched(kRequestMessageOffset + 3, 0x01), kOwnUid},
      {"one byte short", {close.begin(), close.end() - 1}, kOwnUid},
      {"one byte long", longer, kOwnUid},
      {"empty", {}, kOwnUid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInstanceRequest(c.bytes, c.peerUid, kOwnUid), std::nullopt) << c.what;
  }
}

TEST(InstanceFileStemTest, KeepsOnlyCharactersSafeInOnePathComponent) {
  // The single-instance tests connect to a socket file with this stem, so a change here has to be
  // repeated there.
  EXPECT_EQ(InstanceFileStem(InstanceSemaphoreName), "Teskarn-ZR40KT2_USB_Gaming_Mouse_Semaphore");
  // Dots are kept, while slash, backslash, colon, asterisk and newline each become an underscore.
  // Without a slash the leading dots cannot lead out of the folder.
  EXPECT_EQ(InstanceFileStem("../a/b\\c:d*e\n"), ".._a_b_c_d_e_");
  // Replacement goes byte by byte: the space and the two UTF-8 bytes of the last letter give three
  // underscores.
  EXPECT_EQ(InstanceFileStem("Maus \xC3\xBC"), "Maus___");
}

TEST(LaunchModeTest, OnlyExactlyOneExactWordCounts) {
  struct Case {
    std::vector<std::string> arguments;
    LaunchMode mode;
  };
  // The match neither trims blanks nor ignores case, and a second word spoils it even when it
  // repeats the first. Everything else falls back to Normal.
  const std::vector<Case> cases = {
      {{}, LaunchMode::Normal},
      {{"Destroy"}, LaunchMode::Destroy},
      {{"Hide"}, LaunchMode::Hide},
      {{"destroy"}, LaunchMode::Normal},
      {{"hide"}, LaunchMode::Normal},
      {{"HIDE"}, LaunchMode::Normal},
      {{"Destroy "}, LaunchMode::Normal},
      {{" Hide"}, LaunchMode::Normal},
      {{"-Hide"}, LaunchMode::Normal},
      {{""}, LaunchMode::Normal},
      {{"Hide", "Hide"}, LaunchMode::Normal},
      {{"Destroy", "Destroy"}, LaunchMode::Normal},
      {{"Destroy", "Hide"}, LaunchMode::Normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyCommandLine(c.arguments), c.mode) << ::testing::PrintToString(c.arguments);
  }
}

// Passes ResolveRuntimeDir its folders as arguments below a fresh TempDir, so each test starts
// without leftovers. The member tmp must stay first, because the other paths are initialised from
// it in declaration order.
class RuntimeDirTest : public ::testing::Test {
 protected:
  TempDir tmp;
  const uid_t uid = ::geteuid();
  const std::filesystem::path tmpRoot = tmp.path() / "tmp";
  const std::filesystem::path cacheFolder = tmp.path() / "cache";

  // Only the tmp folder is created. The cache folder stays missing, so a test can check that it is
  // made, and made private.
  RuntimeDirTest() { std::filesystem::create_directory(tmpRoot); }

  // The owner is separate from the uid of this process, so a test can ask on behalf of a user who
  // owns none of the folders.
  RuntimePlaces Places(const std::string& xdg, uid_t owner) const {
    return RuntimePlaces{xdg, owner, tmpRoot, cacheFolder};
  }
  RuntimePlaces Places(const std::string& xdg) const { return Places(xdg, uid); }
  // Repeats the name that ResolveRuntimeDir is expected to build; for uid 1000 it ends in
  // "vermio-mouse-1000".
  std::filesystem::path TmpFallback() const {
    return tmpRoot / ("vermio-mouse-" + std::to_string(uid));
  }
  std::filesystem::path CacheFallback() const { return cacheFolder / "vermio-mouse"; }

  static unsigned ModeOf(const std::filesystem::path& path) {
    // lstat looks at a link itself instead of its target. The mask drops the file type but keeps
    // setuid, setgid and sticky, so comparing with 0700 also rules those out.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }
  // Hands the folder to another user; false when this process may not.
  static bool GiveAway(const std::filesystem::path& path) {
    constexpr uid_t kNobody = 65534;
    // Giving a folder away needs root. For other users this is false without trying, and the
    // caller skips the case.
    return ::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) == 0;
  }
  static bool Mentions(const RuntimeDirChoice& choice, const std::string& text) {
    for (const std::string& warning : choice.warnings) {
      if (warning.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(RuntimeDirTest, PrivateXdgRuntimeDirIsUsed) {
  const std::filesystem::path run = tmp.path() / "run";
  ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
  const RuntimeDirChoice choice = ResolveRuntimeDir(Places(run.string()));
  EXPECT_EQ(choice.dir, run);
  EXPECT_TRUE(choice.warnings.empty());
  // Choosing the XDG folder must not create the fallback as a side effect.
  EXPECT_FALSE(std::filesystem::exists(TmpFallback()));
}

TEST_F(RuntimeDirTest, WithoutXdgRuntimeDirAPrivateFolderIsMadeAndReused) {
  // The first round makes the folder and the later ones find it, which covers both creation and
  // reuse. A relative path is treated like an unset one, without a warning.
  for (const char* xdg : {"", "relative/dir", ""}) {
    const RuntimeDirChoice choice = ResolveRuntimeDir(Places(xdg));
    EXPECT_EQ(choice.dir, TmpFallback()) << xdg;
    EXPECT_TRUE(choice.warnings.empty()) << xdg;
    EXPECT_EQ(ModeOf(TmpFallback()), 0700u);
  }
}

// A runtime folder others could enter is passed over with a warning, and every
// start of the user then agrees on the private folder that takes its place.
TEST_F(RuntimeDirTest, XdgRuntimeDirOthersCouldUseIsPassedOverWithAWarning) {
  struct Case {
    const char* what;
    std::function<bool(const std::filesystem::path&)> make;
  };
  const std::vector<Case> cases = {
      {"open to others",
       [](const std::filesystem::path& p) {
         // The umask filters the mode given to mkdir, which under 022 would turn 0777 into 0755;
         // chmod sets the exact bits.
         return ::mkdir(p.c_str(), 0700) == 0 && ::chmod(p.c_str(), 0777) == 0;
       }},
      {"readable by the group",
       [](const std::filesystem::path& p) {
         return ::mkdir(p.c_str(), 0700) == 0 && ::chmod(p.c_str(), 0750) == 0;
       }},
      {"another user's",
       [](const std::filesystem::path& p) { return ::mkdir(p.c_str(), 0700) == 0 && GiveAway(p); }},
      {"a file",
       [](const std::filesystem::path& p) { return ::close(::creat(p.c_str(), 0600)) == 0; }},
      {"missing", [](const std::filesystem::path&) { return true; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case keeps what one case left behind away from the next.
    const std::filesystem::path run = tmp.path() / ("run" + std::to_string(++n));
    if (!c.make(run)) {
      std::cout << "skipped \"" << c.what << "\": needs root\n";
      continue;
    }
    const RuntimeDirChoice first = ResolveRuntimeDir(Places(run.string()));
    EXPECT_EQ(first.dir, TmpFallback());
    // Fatal, because the next line reads the first warning.
    ASSERT_EQ(first.warnings.size(), 1u);
    EXPECT_TRUE(Mentions(first, "XDG_RUNTIME_DIR: " + run.string())) << first.warnings[0];
    EXPECT_EQ(ResolveRuntimeDir(Places(run.string())).dir, first.dir) << "a second start agrees";
  }
}

// A folder of that name put in /tmp by someone else, or one open to others, or
// a link: the lock goes to the user's cache folder instead, made private.
TEST_F(RuntimeDirTest, TmpFolderOthersCouldUseGivesWayToTheCacheFolder) {
  struct Case {
    const char* what;
    std::function<bool(const std::filesystem::path&)> make;
  };
  const std::vector<Case> cases = {
      {"open to others",
       [](const std::filesystem::path& p) {
         return ::mkdir(p.c_str(), 0700) == 0 && ::chmod(p.c_str(), 0755) == 0;
       }},
      {"another user's",
       [](const std::filesystem::path& p) { return ::mkdir(p.c_str(), 0700) == 0 && GiveAway(p); }},
      {"a link to a private folder",
       [this](const std::filesystem::path& p) {
         // The target is private and belongs to this user, so only the link itself can be the
         // reason for refusing it.
         const std::filesystem::path target = tmp.path() / "elsewhere";
         std::filesystem::create_directory(target);
         ::chmod(target.c_str(), 0700);
         std::filesystem::create_directory_symlink(target, p);
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses the same two paths, so both are cleared first. On a link, remove_all
    // deletes the link and leaves its target.
    std::filesystem::remove_all(TmpFallback());
    std::filesystem::remove_all(cacheFolder);
    if (!c.make(TmpFallback())) {
      std::cout << "skipped \"" << c.what << "\": needs root\n";
      continue;
    }
    const RuntimeDirChoice choice = ResolveRuntimeDir(Places(""));
    EXPECT_EQ(choice.dir, CacheFallback());
    EXPECT_TRUE(Mentions(choice, TmpFallback().string()));
    EXPECT_EQ(ModeOf(cacheFolder), 0700u) << "a missing cache folder is made private";
    EXPECT_EQ(ModeOf(CacheFallback()), 0700u);
  }
}

TEST_F(RuntimeDirTest, WithoutAnyPrivateFolderThereIsNoneAndEachReasonIsGiven) {
  // Every folder for uid + 1 is made by this process, so it belongs to uid.
  const uid_t other = uid + 1;
  const RuntimeDirChoice choice = ResolveRuntimeDir(Places("", other));
  EXPECT_EQ(choice.dir, std::nullopt);
  // The tmp folder was created and only then refused because of its owner, so it remains.
  EXPECT_TRUE(std::filesystem::is_directory(tmpRoot / ("vermio-mouse-" + std::to_string(other))));
  // One warning for the tmp folder and one for the cache folder; the empty XDG value adds none.
  EXPECT_EQ(choice.warnings.size(), 2u);
  EXPECT_TRUE(Mentions(choice, (cacheFolder / "vermio-mouse").string()));
}

}  // namespace
}  // namespace vermio
