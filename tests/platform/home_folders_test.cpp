/*
 * Checks how the settings folder and the data folder are chosen from an optional home path and a
 * description of the environment. Each test lays out folders under a temporary root, resolves
 * them, and compares the two results, which may be the same folder or come from different places.
 * What decides is which files exist at the moment of the call, so the tests change the tree
 * between calls.
 */
#include "platform/home/home_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support/temp_dir.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;

class HomeFoldersTest : public ::testing::Test {
 protected:
  TempDir tmp;
  // Only the program's folder is created, because tests write files straight into it and a file
  // stream does not make parent folders. The installed data folder stays absent, so results naming
  // it show that it is the last resort and need not exist.
  HomeEnvironment Env() const {
    HomeEnvironment env;
    env.executableDir = tmp.path() / "bin";
    env.xdgConfigHome = (tmp.path() / "xdg").string();
    env.home = (tmp.path() / "home").string();
    env.installedDataDir = tmp.path() / "share" / "vermio-mouse";
    fs::create_directories(env.executableDir);
    return env;
  }
};

TEST_F(HomeFoldersTest, HomeOptionWithItsOwnSkinsIsBothFolders) {
  fs::create_directories(tmp.path() / "h" / "skins");
  const HomeFolders f = ResolveHomeFolders(tmp.path() / "h", Env());
  EXPECT_EQ(f.settingsDir, tmp.path() / "h");
  EXPECT_EQ(f.dataDir, tmp.path() / "h");
  EXPECT_EQ(f.SettingsFile(), tmp.path() / "h" / "config.ini");
  EXPECT_EQ(f.ConfigFolder(), tmp.path() / "h" / "config");
  EXPECT_EQ(f.SkinsFolder(), tmp.path() / "h" / "skins");
}

// A home folder with only the user's files (or nothing yet) keeps them, and
// the skins come from the build or the install, as without --home.
TEST_F(HomeFoldersTest, HomeOptionWithoutSkinsTakesThemFromTheBuildOrTheInstall) {
  const fs::path home = tmp.path() / "h";
  fs::create_directories(home / "config");
  std::ofstream(home / "config-set.ini") << "[Setting]\n";  // no skins: not a data folder
  HomeEnvironment env = Env();
  HomeFolders f = ResolveHomeFolders(home, env);
  EXPECT_EQ(f.settingsDir, home);
  EXPECT_EQ(f.dataDir, env.installedDataDir);
  EXPECT_EQ(f.SkinsFolder(), env.installedDataDir / "skins");

  // The build folder (or a portable install) holds the skins beside the
  // program; it is read even where it could not be written.
  fs::create_directories(env.executableDir / "skins");
  // Write permission is taken away just for the call and given back before the checks, since the
  // skins folder inside could not be deleted from a read-only parent.
  fs::permissions(env.executableDir, fs::perms::owner_read | fs::perms::owner_exec);
  f = ResolveHomeFolders(home, env);
  fs::permissions(env.executableDir, fs::perms::owner_all);
  EXPECT_EQ(f.settingsDir, home);
  EXPECT_EQ(f.dataDir, env.executableDir);

  // This path does not exist yet; resolving it is what creates it.
  const fs::path fresh = tmp.path() / "new";
  f = ResolveHomeFolders(fresh, env);
  EXPECT_TRUE(fs::is_directory(fresh)) << "an empty home is made";
  EXPECT_EQ(f.SettingsFile(), fresh / "config.ini");
  EXPECT_EQ(f.dataDir, env.executableDir);
}

TEST_F(HomeFoldersTest, ExecutableFolderWithTemplateOrSkinsIsPortable) {
  HomeEnvironment env = Env();
  std::ofstream(env.executableDir / "config-set.ini") << "[Setting]\n";
  EXPECT_EQ(ResolveHomeFolders(std::nullopt, env).settingsDir, env.executableDir);

  // With the template gone, the skins folder alone has to make the program's folder portable.
  fs::remove(env.executableDir / "config-set.ini");
  fs::create_directories(env.executableDir / "skins");
  const HomeFolders f = ResolveHomeFolders(std::nullopt, env);
  EXPECT_EQ(f.settingsDir, env.executableDir);
  EXPECT_EQ(f.dataDir, env.executableDir);
}

// The program's folder exists but is empty, so it does not count as portable and the user's
// configuration folder is used.
TEST_F(HomeFoldersTest, InstalledProgramUsesXdgConfigAndSharedData) {
  HomeEnvironment env = Env();
  HomeFolders f = ResolveHomeFolders(std::nullopt, env);
  EXPECT_EQ(f.settingsDir, tmp.path() / "xdg" / "vermio-mouse");
  EXPECT_EQ(f.dataDir, env.installedDataDir);
  EXPECT_TRUE(fs::is_directory(f.settingsDir));

  // An empty XDG path counts as unset, and the settings move to .config under the home folder.
  env.xdgConfigHome.clear();
  f = ResolveHomeFolders(std::nullopt, env);
  EXPECT_EQ(f.settingsDir, tmp.path() / "home" / ".config" / "vermio-mouse");
}

}  // namespace
}  // namespace vermio
