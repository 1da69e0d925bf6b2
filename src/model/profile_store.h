// Where the device link keeps what it changes on disk: the profile files in
// the config folder and "CurrentProfile" in the settings file.
//
// The link calls these in a fixed order: it loads the active profile before
// reading the mouse, makes a profile active before preparing a write, and
// saves every profile file before the first command of the write. The
// program hands the link a store; tests hand it one that records the calls.
#pragma once

#include <filesystem>

#include "model/profile_record.h"

namespace vermio {

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // Loads profile index (0..4; a negative index all five) as LoadProfiles
  // does: a missing or invalid file becomes the defaults, written back.
  virtual void LoadProfiles(ModelState& state, int index) = 0;
  // Writes all five profile files; false when one could not be written.
  [[nodiscard]] virtual bool SaveAllProfiles(ModelState& state) = 0;
  // Stores which profile the mouse runs.
  [[nodiscard]] virtual bool StoreActiveProfile(int index) = 0;
};

// The store of the programs: the five profile files in configFolder and the
// settings file.
class ProfileFileStore final : public ProfileStore {
 public:
  ProfileFileStore(std::filesystem::path configFolder, std::filesystem::path settingsFile)
      : configFolder_(std::move(configFolder)), settingsFile_(std::move(settingsFile)) {}

  void LoadProfiles(ModelState& state, int index) override;
  [[nodiscard]] bool SaveAllProfiles(ModelState& state) override;
  [[nodiscard]] bool StoreActiveProfile(int index) override;

 private:
  std::filesystem::path configFolder_;
  std::filesystem::path settingsFile_;
};

}  // namespace vermio
