#include "platform/home/home_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/log.h"

namespace vermio {

namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "config-set.ini", ec) || fs::is_directory(dir / "skins", ec);
}

bool IsPortableFolder(const fs::path& dir) {
  return HoldsData(dir) && ::access(dir.c_str(), W_OK) == 0;
}

// The data a program without --home reads: the executable's folder when it
// holds them (a portable install, or the build folder), else the install's.
fs::path DataFolder(const HomeEnvironment& env) {
  return HoldsData(env.executableDir) ? env.executableDir : env.installedDataDir;
}

// A --home folder brings its own data only with a skin set of its own; the
// user's files alone there still need the skins and icons.
fs::path DataFolderForHome(const fs::path& home, const HomeEnvironment& env) {
  std::error_code ec;
  return fs::is_directory(home / "skins", ec) ? home : DataFolder(env);
}

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

HomeEnvironment CurrentHomeEnvironment() {
  HomeEnvironment env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  env.executableDir = ec ? fs::current_path() : exe.parent_path();
  env.xdgConfigHome = EnvValue("XDG_CONFIG_HOME");
  env.home = EnvValue("HOME");
  // An install keeps its data at <prefix>/share/vermio-mouse beside <prefix>/bin.
  // Nothing about the prefix is built in, so one build installs or packages
  // under any prefix.
  env.installedDataDir = env.executableDir.parent_path() / "share" / "vermio-mouse";
  return env;
}

HomeFolders ResolveHomeFolders(const std::optional<fs::path>& homeOption,
                               const HomeEnvironment& env) {
  HomeFolders folders;
  if (homeOption) {
    folders.settingsDir = *homeOption;
    folders.dataDir = DataFolderForHome(*homeOption, env);
  } else if (IsPortableFolder(env.executableDir)) {
    folders.settingsDir = env.executableDir;
    folders.dataDir = env.executableDir;
  } else {
    fs::path configHome;
    if (!env.xdgConfigHome.empty() && fs::path(env.xdgConfigHome).is_absolute()) {
      configHome = env.xdgConfigHome;
    } else if (!env.home.empty()) {
      configHome = fs::path(env.home) / ".config";
    } else {
      configHome = fs::current_path() / ".config";
    }
    folders.settingsDir = configHome / "vermio-mouse";
    folders.dataDir = env.installedDataDir;
  }
  std::error_code ec;
  fs::create_directories(folders.settingsDir, ec);
  if (ec) {
    LogDebug(Format("cannot create the settings folder %s: %s", folders.settingsDir.c_str(),
                    ec.message().c_str()));
  }
  return folders;
}

}  // namespace vermio
