/*
 * Hands each store call to the profile-file and settings functions with the stored paths.
 */
#include "model/profile_store.h"

#include "model/profile_files.h"
#include "model/settings.h"

namespace vermio {

void ProfileFileStore::LoadProfiles(ModelState& state, int index) {
  // Unqualified, the name would find only this member.
  vermio::LoadProfiles(state, configFolder_, index);
}

bool ProfileFileStore::SaveAllProfiles(ModelState& state) {
  return SaveProfiles(state, configFolder_, -1);
}

bool ProfileFileStore::StoreActiveProfile(int index) {
  return WriteCurrentProfileSetting(settingsFile_, index);
}

}  // namespace vermio
