#include "platform/instance/instance_protocol.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/instance/launch_mode.h"
#include "platform/instance/runtime_dir.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

constexpr uid_t kOwnUid = 1000;

TEST(InstanceRequestTest, EncodedRequestsParseBackFromOwnUser) {
  const InstanceRequestRecord show = EncodeInstanceRequest(InstanceRequest::Show);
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
  auto patched = [&](std::size_t offset, std::uint8_t value) {
    std::vector<std::uint8_t> bytes(close.begin(), close.end());
    bytes[offset] ^= value;
    return bytes;
  };
  std::vector<std::uint8_t> switchProfile(close.begin(), close.end());
  WriteU32(switchProfile, kRequestMessageOffset, 0x470);
  std::vector<std::uint8_t> noMarkers(close.begin(), close.end());
  WriteU16(noMarkers, kRequestMarker16Offset, 0);
  WriteU32(noMarkers, kRequestMarker32Offset, 0);
  std::vector<std::uint8_t> longer(close.begin(), close.end());
  longer.push_back(0);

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
  EXPECT_EQ(InstanceFileStem(InstanceSemaphoreName), "Teskarn-ZR40KT2_USB_Gaming_Mouse_Semaphore");
  EXPECT_EQ(InstanceFileStem("../a/b\\c:d*e\n"), ".._a_b_c_d_e_");
  EXPECT_EQ(InstanceFileStem("Maus \xC3\xBC"), "Maus___");
}

TEST(LaunchModeTest, OnlyExactlyOneExactWordCounts) {
  struct Case {
    std::vector<std::string> arguments;
    LaunchMode mode;
  };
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

class RuntimeDirTest : public ::testing::Test {
 protected:
  TempDir tmp;
  const uid_t uid = ::geteuid();
  std::filesystem::path Fallback() const {
    return tmp.path() / ("vermio-mouse-" + std::to_string(uid));
  }
};

TEST_F(RuntimeDirTest, AbsoluteXdgRuntimeDirIsUsedAsItIs) {
  EXPECT_EQ(ResolveRuntimeDir("/run/user/1000", uid, tmp.path()), "/run/user/1000");
  EXPECT_FALSE(std::filesystem::exists(Fallback()));
}

TEST_F(RuntimeDirTest, WithoutXdgRuntimeDirAPrivateFolderIsMadeAndReused) {
  for (const char* xdg : {"", "relative/dir"}) {
    EXPECT_EQ(ResolveRuntimeDir(xdg, uid, tmp.path()), Fallback()) << xdg;
    struct stat info {};
    ASSERT_EQ(::lstat(Fallback().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
  }
}

TEST_F(RuntimeDirTest, FolderOpenToOthersOrALinkIsRefused) {
  ASSERT_EQ(::mkdir(Fallback().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(Fallback().c_str(), 0755), 0);
  EXPECT_EQ(ResolveRuntimeDir("", uid, tmp.path()), std::nullopt);

  std::filesystem::remove(Fallback());
  const std::filesystem::path target = tmp.path() / "elsewhere";
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  std::filesystem::create_directory_symlink(target, Fallback());
  EXPECT_EQ(ResolveRuntimeDir("", uid, tmp.path()), std::nullopt);
}

TEST_F(RuntimeDirTest, FolderOwnedBySomeoneElseIsRefused) {
  // The folder for uid + 1 is made by this process, so it belongs to uid.
  const uid_t other = uid + 1;
  EXPECT_EQ(ResolveRuntimeDir("", other, tmp.path()), std::nullopt);
  EXPECT_TRUE(
      std::filesystem::is_directory(tmp.path() / ("vermio-mouse-" + std::to_string(other))));
}

}  // namespace
}  // namespace vermio
