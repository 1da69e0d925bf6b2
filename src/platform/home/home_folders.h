// Where the program keeps its files.
//
// The settings file, the profile folder and the macro and colour files live in
// the settings folder; the template settings file, the skins and the tray
// icons in the data folder. A portable install (and the build folder) keeps
// both beside the executable; an installed program keeps the user's files in
// $XDG_CONFIG_HOME/vermio-mouse and reads its data from the installed share
// folder. --home DIR makes DIR the settings folder, and the data folder too
// when DIR has a skins folder; otherwise the data come from where they come
// without --home.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vermio {

struct HomeFolders {
  std::filesystem::path settingsDir;
  std::filesystem::path dataDir;

  std::filesystem::path SettingsFile() const { return settingsDir / "config.ini"; }
  std::filesystem::path TemplateSettingsFile() const { return dataDir / "config-set.ini"; }
  std::filesystem::path ConfigFolder() const { return settingsDir / "config"; }
  std::filesystem::path SkinsFolder() const { return dataDir / "skins"; }
};

// What the resolution looks at, gathered so that tests can supply their own.
struct HomeEnvironment {
  std::filesystem::path executableDir;
  std::string xdgConfigHome;  // empty when unset
  std::string home;           // $HOME, empty when unset
  std::filesystem::path installedDataDir;
};

// The environment of this process: the running executable's folder, the XDG
// variables and the installed data folder, <executable's folder>/../share/vermio-mouse.
HomeEnvironment CurrentHomeEnvironment();

// Resolves the folders. homeOption is the value of --home. The settings
// folder is created when it does not exist yet.
HomeFolders ResolveHomeFolders(const std::optional<std::filesystem::path>& homeOption,
                               const HomeEnvironment& env);

}  // namespace vermio
