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

TEST_F(HomeFoldersTest, HomeOptionIsBothFolders) {
  const HomeFolders f = ResolveHomeFolders(tmp.path() / "h", Env());
  EXPECT_EQ(f.settingsDir, tmp.path() / "h");
  EXPECT_EQ(f.dataDir, tmp.path() / "h");
  EXPECT_EQ(f.SettingsFile(), tmp.path() / "h" / "config.ini");
  EXPECT_EQ(f.ConfigFolder(), tmp.path() / "h" / "config");
  EXPECT_TRUE(fs::is_directory(tmp.path() / "h"));
}

TEST_F(HomeFoldersTest, ExecutableFolderWithTemplateOrSkinsIsPortable) {
  HomeEnvironment env = Env();
  std::ofstream(env.executableDir / "config-set.ini") << "[Setting]\n";
  EXPECT_EQ(ResolveHomeFolders(std::nullopt, env).settingsDir, env.executableDir);

  fs::remove(env.executableDir / "config-set.ini");
  fs::create_directories(env.executableDir / "skins");
  const HomeFolders f = ResolveHomeFolders(std::nullopt, env);
  EXPECT_EQ(f.settingsDir, env.executableDir);
  EXPECT_EQ(f.dataDir, env.executableDir);
}

TEST_F(HomeFoldersTest, InstalledProgramUsesXdgConfigAndSharedData) {
  HomeEnvironment env = Env();
  HomeFolders f = ResolveHomeFolders(std::nullopt, env);
  EXPECT_EQ(f.settingsDir, tmp.path() / "xdg" / "vermio-mouse");
  EXPECT_EQ(f.dataDir, env.installedDataDir);
  EXPECT_TRUE(fs::is_directory(f.settingsDir));

  env.xdgConfigHome.clear();
  f = ResolveHomeFolders(std::nullopt, env);
  EXPECT_EQ(f.settingsDir, tmp.path() / "home" / ".config" / "vermio-mouse");
}

}  // namespace
}  // namespace vermio
