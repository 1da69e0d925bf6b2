// Profile files: the five files Default1.pro .. Default5.pro in the config
// folder, and exported profiles of any name.
//
// A profile file is the 10040-byte profile record byte for byte; it is valid
// only when it is exactly that long and its RecordChecksum matches. There is
// no magic number or version. A missing or invalid file is never an error:
// it is replaced by the default profile and written back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "model/file_rejection.h"
#include "model/profile_record.h"

namespace vermio {

// The file of profile index 0..4 inside configFolder; any other index gives
// the folder itself.
std::filesystem::path ProfileFilePath(const std::filesystem::path& configFolder, int index);

// The record held by a file's bytes, or nothing when they are not exactly one
// record with a matching checksum.
std::optional<ProfileRecord> ParseProfileFile(ConstBytes bytes);

// 0..4 loads that profile, a negative index all five, above 4 nothing. A
// missing file is replaced by the profile's defaults, in memory and on disk;
// a damaged one (wrong size, checksum, unreadable) by the defaults in memory,
// and on disk as damaged says. Returns each file that was damaged, and each
// whose defaults could not be written.
std::vector<ReplacedFile> LoadProfiles(ProfileSet& profiles,
                                       const std::filesystem::path& configFolder, int index,
                                       DamagedFiles damaged = DamagedFiles::MoveAside);

// Writes the profile files (same index rule), each with a fresh checksum,
// creating configFolder (one level) when missing. False when a file could
// not be written; the profile then stays in memory only.
[[nodiscard]] bool SaveProfiles(ProfileSet& profiles, const std::filesystem::path& configFolder,
                                int index);

// Removes the temporary files that interrupted writes of the programs' own
// files left: the settings file's beside it, and those of the five profile
// files, the macro file and the custom colour file in configFolder. Only the
// owner of the folder calls it, holding its lock.
std::size_t RemoveWriteLeftovers(const std::filesystem::path& settingsFile,
                                 const std::filesystem::path& configFolder);

// Writes record, with a fresh checksum, to path. The folder is not created.
[[nodiscard]] bool ExportProfile(ProfileRecord& record, const std::filesystem::path& path);

// Replaces record, name and linked application included, with the record in
// path when the file is valid; otherwise leaves it alone and says why. Only
// memory changes.
[[nodiscard]] FileCheck ImportProfile(ProfileRecord& record, const std::filesystem::path& path);

}  // namespace vermio
