// The program's profile store: the profile files and "CurrentProfile", as
// the command-line tool keeps them, and a word to the window whenever a save
// changed a profile's file or a profile became the active one, so that the
// D-Bus interface can announce it.
#pragma once

#include <filesystem>
#include <functional>

#include "model/profile_store.h"

namespace vermio {

class WatchedProfileStore final : public ProfileStore {
 public:
  WatchedProfileStore(std::filesystem::path configFolder, std::filesystem::path settingsFile);

  // changed(p): the file of profile p (0..4) now holds other bytes.
  // active(p): profile p was made the active one (it may have been already).
  void SetListeners(std::function<void(int)> changed, std::function<void(int)> active) {
    changed_ = std::move(changed);
    active_ = std::move(active);
  }

  void LoadProfiles(ModelState& state, int index) override { files_.LoadProfiles(state, index); }
  [[nodiscard]] bool SaveAllProfiles(ModelState& state) override;
  [[nodiscard]] bool StoreActiveProfile(int index) override;

 private:
  std::filesystem::path configFolder_;
  ProfileFileStore files_;
  std::function<void(int)> changed_;
  std::function<void(int)> active_;
};

}  // namespace vermio
