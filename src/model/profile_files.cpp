#include "model/profile_files.h"

#include <algorithm>
#include <system_error>

#include "base/file_io.h"
#include "base/log.h"
#include "model/custom_colours.h"
#include "model/macro_list.h"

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

// The checksum is stored in the caller's record, not in a copy, so saving or exporting also
// updates the profile in memory. It has to come before the write, since the written bytes include
// it.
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
  // The check has already fixed the length at one record, so the copy fills the array exactly.
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

std::vector<ReplacedFile> LoadProfiles(ProfileSet& profiles,
                                       const std::filesystem::path& configFolder, int index,
                                       DamagedFiles damaged) {
  std::vector<ReplacedFile> replaced;
  if (index >= kProfileCount) {
    return replaced;
  }
  for (int j = 0; j < kProfileCount; ++j) {
    if (index >= 0 && index != j) {
      continue;
    }
    const std::filesystem::path path = ProfileFilePath(configFolder, j);
    std::error_code ec;
    const bool present =
        std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
    FileCheck check;
    const std::optional<ProfileRecord> record = ReadProfileFile(path, check);
    if (record) {
      profiles[static_cast<std::size_t>(j)] = *record;
      continue;
    }
    ResetProfileToDefaults(profiles, j);
    ReplacedFile entry{ReplacedFile::Kind::Profile, path, present ? check : FileCheck{}, {}, false};
    if (present && damaged == DamagedFiles::Leave) {
      replaced.push_back(entry);
      continue;
    }
    if (present) {
      // The user's bytes stay beside the file, whatever they hold.
      entry.keptAs = MoveAside(path, ".damaged").value_or(std::filesystem::path());
    }
    // The defaults are in memory either way; a file that cannot be written
    // is replaced again at the next load.
    entry.defaultsWritten =
        (!present || !entry.keptAs.empty()) && SaveProfiles(profiles, configFolder, j);
    if (!entry.defaultsWritten) {
      LogDebug(Format("default profile %d not written back", j + 1));
    }
    if (present || !entry.defaultsWritten) {
      replaced.push_back(entry);
    }
  }
  return replaced;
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

std::size_t RemoveWriteLeftovers(const std::filesystem::path& settingsFile,
                                 const std::filesystem::path& configFolder) {
  std::vector<std::string> kept = {kMacroFileName, kCustomColourFileName};
  for (int p = 0; p < kProfileCount; ++p) {
    kept.push_back(ProfileFilePath(configFolder, p).filename().string());
  }
  const std::filesystem::path settingsFolder =
      settingsFile.has_parent_path() ? settingsFile.parent_path() : ".";
  return RemoveLeftoverTemporaries(settingsFolder, {settingsFile.filename().string()}) +
         RemoveLeftoverTemporaries(configFolder, kept);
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
