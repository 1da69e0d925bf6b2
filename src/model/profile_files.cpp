#include "model/profile_files.h"

#include <algorithm>
#include <system_error>

#include "base/file_io.h"
#include "base/log.h"

namespace vermio {

namespace {

// The record in the file at path, or why there is none.
std::optional<ProfileRecord> ReadProfileFile(const std::filesystem::path& path, FileCheck& check) {
  // One byte more than a record, so that a longer file shows as invalid.
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, kProfileRecordSize);
  if (!bytes) {
    LogDebug(Format("cannot read profile file %s", path.string().c_str()));
    check = {FileRejection::Unreadable, 0};
    return std::nullopt;
  }
  check = CheckProfileFileBytes(*bytes);
  if (!check.Taken()) {
    LogDebug(Format("profile file %s is invalid: %s", path.string().c_str(),
                    RejectedProfileFileMessage(check).what.c_str()));
    return std::nullopt;
  }
  return ParseProfileFile(*bytes);
}

std::optional<ProfileRecord> ReadProfileFile(const std::filesystem::path& path) {
  FileCheck check;
  return ReadProfileFile(path, check);
}

bool WriteRecord(ProfileRecord& record, const std::filesystem::path& path) {
  StoreRecordChecksum(record);
  return WriteFileAtomic(path, ConstBytes(record));
}

}  // namespace

std::filesystem::path ProfileFilePath(const std::filesystem::path& configFolder, int index) {
  if (index < 0 || index >= kProfileCount) {
    return configFolder;
  }
  return configFolder / Format("%s%d%s", "Default", index + 1, ".pro");
}

std::optional<ProfileRecord> ParseProfileFile(ConstBytes bytes) {
  if (!CheckProfileFileBytes(bytes).Taken()) {
    return std::nullopt;
  }
  ProfileRecord record;
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

void LoadProfiles(ProfileSet& profiles, const std::filesystem::path& configFolder, int index) {
  if (index >= kProfileCount) {
    return;
  }
  for (int j = 0; j < kProfileCount; ++j) {
    if (index >= 0 && index != j) {
      continue;
    }
    const std::optional<ProfileRecord> record = ReadProfileFile(ProfileFilePath(configFolder, j));
    if (record) {
      profiles[static_cast<std::size_t>(j)] = *record;
      continue;
    }
    ResetProfileToDefaults(profiles, j);
    // The defaults are in memory either way; a file that cannot be written
    // back is simply replaced again at the next load.
    if (!SaveProfiles(profiles, configFolder, j)) {
      LogDebug(Format("default profile %d not written back", j + 1));
    }
  }
}

bool SaveProfiles(ProfileSet& profiles, const std::filesystem::path& configFolder, int index) {
  if (index >= kProfileCount) {
    return true;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(configFolder, ec)) {
    std::filesystem::create_directory(configFolder, ec);
    if (ec) {
      LogDebug(Format("cannot create %s: %s", configFolder.string().c_str(), ec.message().c_str()));
    }
  }
  bool allWritten = true;
  for (int j = 0; j < kProfileCount; ++j) {
    if (index >= 0 && index != j) {
      continue;
    }
    if (!WriteRecord(profiles[static_cast<std::size_t>(j)], ProfileFilePath(configFolder, j))) {
      LogDebug(Format("profile %d not saved", j + 1));
      allWritten = false;
    }
  }
  return allWritten;
}

bool ExportProfile(ProfileRecord& record, const std::filesystem::path& path) {
  return WriteRecord(record, path);
}

FileCheck ImportProfile(ProfileRecord& record, const std::filesystem::path& path) {
  FileCheck check;
  const std::optional<ProfileRecord> read = ReadProfileFile(path, check);
  if (read) {
    record = *read;
  }
  return check;
}

}  // namespace vermio
