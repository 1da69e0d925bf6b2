/*
 * Wraps the file store so that listeners hear of saves and activations. A save first compares each
 * record with its file, then lets the file store write, and only then reports the profiles that
 * differed.
 */
#include "app/watched_profile_store.h"

#include <algorithm>
#include <vector>

#include "base/file_io.h"
#include "model/profile_files.h"

namespace vermio {

// The folder is copied before it is moved from, which holds only while configFolder_ is declared
// ahead of files_.
WatchedProfileStore::WatchedProfileStore(std::filesystem::path configFolder,
                                         std::filesystem::path settingsFile)
    : configFolder_(configFolder), files_(std::move(configFolder), std::move(settingsFile)) {}

bool WatchedProfileStore::SaveAllProfiles(ModelState& state) {
  // Each record as its file will hold it, against what the file holds now.
  std::vector<int> changed;
  for (int p = 0; p < kProfileCount; ++p) {
    ProfileRecord record = state.Profiles[static_cast<std::size_t>(p)];
    StoreRecordChecksum(record);
    // Reads up to one byte past the record size, so an overlong file compares as different; an
    // unreadable one counts as changed too.
    const auto before = ReadFileBytes(ProfileFilePath(configFolder_, p), kProfileRecordSize);
    if (!before || !std::equal(before->begin(), before->end(), record.begin(), record.end())) {
      changed.push_back(p);
    }
  }
  const bool saved = files_.SaveAllProfiles(state);
  if (changed_) {
    for (const int p : changed) {
      changed_(p);
    }
  }
  return saved;
}

bool WatchedProfileStore::StoreActiveProfile(int index) {
  const bool stored = files_.StoreActiveProfile(index);
  if (active_) {
    active_(index);
  }
  return stored;
}

}  // namespace vermio
