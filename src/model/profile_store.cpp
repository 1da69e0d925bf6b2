#include "model/profile_store.h"

#include <optional>
#include <vector>

#include "base/file_io.h"
#include "model/profile_files.h"
#include "model/settings.h"

namespace vermio {

std::vector<ReplacedFile> ProfileFileStore::LoadProfiles(ProfileSet& profiles, int index,
                                                         DamagedFiles damaged) {
  return vermio::LoadProfiles(profiles, configFolder_, index, damaged);
}

SaveReport ProfileFileStore::SaveProfiles(ProfileSet& profiles, int index) {
  // What each file holds before and after: a file that could not be written
  // did not change.
  std::array<std::optional<std::vector<std::uint8_t>>, kProfileCount> before;
  for (int p = 0; p < kProfileCount; ++p) {
    if (index < 0 || index == p) {
      before[static_cast<std::size_t>(p)] =
          ReadFileBytes(ProfileFilePath(configFolder_, p), kProfileRecordSize);
    }
  }
  SaveReport report;
  report.written = vermio::SaveProfiles(profiles, configFolder_, index);
  for (int p = 0; p < kProfileCount; ++p) {
    if (index < 0 || index == p) {
      report.changed[static_cast<std::size_t>(p)] =
          ReadFileBytes(ProfileFilePath(configFolder_, p), kProfileRecordSize) !=
          before[static_cast<std::size_t>(p)];
    }
  }
  return report;
}

bool ProfileFileStore::StoreActiveProfile(int index) {
  return WriteCurrentProfileSetting(settingsFile_, index);
}

}  // namespace vermio
