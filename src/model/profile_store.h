// Where the profiles are kept on disk: the profile files in the config folder
// and "CurrentProfile" in the settings file.
//
// The mouse session calls these in a fixed order: it loads the profiles
// before it reads the mouse, makes a profile active before it prepares a
// write, and saves every profile file before the first command of the write.
// The programs hand the session the file store; tests hand it one that
// records the calls.
#pragma once

#include <array>
#include <filesystem>

#include "model/profile_files.h"
#include "model/profile_record.h"

namespace vermio {

// How a save went: whether every file was written, and which files now hold
// other bytes than before it.
struct [[nodiscard]] SaveReport {
  bool written = true;
  std::array<bool, kProfileCount> changed{};
};

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // Loads profile index (0..4; a negative index all five) as LoadProfiles
  // does: a missing file becomes the defaults, written back; a damaged one
  // the defaults, the file moved aside or left as damaged says. Returns the
  // files replaced.
  virtual std::vector<ReplacedFile> LoadProfiles(ProfileSet& profiles, int index,
                                                 DamagedFiles damaged) = 0;
  // Writes the file of profile index (0..4; a negative index all five), each
  // record with a fresh checksum.
  virtual SaveReport SaveProfiles(ProfileSet& profiles, int index) = 0;
  // Stores which profile the mouse runs.
  [[nodiscard]] virtual bool StoreActiveProfile(int index) = 0;
};

// The store of the programs: the five profile files in configFolder and the
// settings file.
class ProfileFileStore final : public ProfileStore {
 public:
  ProfileFileStore(std::filesystem::path configFolder, std::filesystem::path settingsFile)
      : configFolder_(std::move(configFolder)), settingsFile_(std::move(settingsFile)) {}

  const std::filesystem::path& ConfigFolder() const { return configFolder_; }

  std::vector<ReplacedFile> LoadProfiles(ProfileSet& profiles, int index,
                                         DamagedFiles damaged) override;
  SaveReport SaveProfiles(ProfileSet& profiles, int index) override;
  [[nodiscard]] bool StoreActiveProfile(int index) override;

 private:
  std::filesystem::path configFolder_;
  std::filesystem::path settingsFile_;
};

}  // namespace vermio
