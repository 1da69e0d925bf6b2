// The macro list and its file.
//
// Up to 100 named macros live in one fixed-size image that is both the list
// in memory and the macro file "macro.qor" in the config folder:
//
//   offset  size   field
//        0      2  Count     macros in use, 0..100
//        2  29500  Records   100 macro records of 295 bytes (slot_record.h),
//                            record i at 2 + 295 * i; records at index >= Count
//                            mean nothing (they may hold deleted macros)
//    29502      2  Checksum  0x8033 plus every byte of offsets 0..29501, low 16 bits
//
// Beside the image the list keeps the names shown in the editor's macro list
// (one per macro, in order, plus the selected index) and the working record:
// the one record the editor edits, which list operations copy to and from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/file_rejection.h"
#include "model/slot_record.h"

namespace vermio {

constexpr std::size_t kMacroFileSize = 29504;
constexpr std::size_t kMacroCountOffset = 0;
constexpr std::size_t kMacroRecordsOffset = 2;
constexpr std::size_t kMacroChecksumOffset = 29502;
constexpr int kMaxMacros = 100;
constexpr std::uint16_t kMacroChecksumStart = 0x8033;
static_assert(kMacroRecordsOffset + kMaxMacros * kSlotRecordSize == kMacroChecksumOffset);
static_assert(kMacroChecksumOffset + 2 == kMacroFileSize);

constexpr const char* kMacroFileName = "macro.qor";
constexpr std::int32_t kDefaultFixedDelay = 20;

using MacroRecord = SlotRecord;
using MacroFileImage = std::array<std::uint8_t, kMacroFileSize>;

// The checksum of an image: 0x8033 plus bytes 0..29501.
std::uint16_t MacroFileChecksum(ConstBytes image);

// The image held in a macro file's bytes, or nothing when the bytes are not
// exactly 29504 long, the count is above 100 or the checksum is wrong.
[[nodiscard]] std::optional<MacroFileImage> ParseMacroFile(ConstBytes bytes);

// A new macro: the macro template row, loop mode LoopTimes, delays recorded,
// fixed delay 20 ms, repeat count 1, no name.
MacroRecord NewMacroRecord();

class MacroList {
 public:
  // configFolder holds the default macro file; nothing is read or written
  // until LoadMacros or SaveMacros.
  explicit MacroList(std::filesystem::path configFolder);

  std::filesystem::path DefaultPath() const;

  // Reads the list from path (the default file when empty). Returns false when
  // the file is missing or fails the checks. A failed load of the default file
  // empties the list and writes the empty file there; a failed load of any
  // other file leaves the list and the default file as they were. fillList
  // rebuilds the names from the loaded records.
  [[nodiscard]] bool LoadMacros(bool fillList, const std::filesystem::path& path = {});

  // Reads the default file as the library the programs keep: a missing file
  // becomes an empty list, written; a damaged one an empty list, the file
  // moved aside first (".damaged") or left as it is as damaged says. Returns
  // the file when it was damaged or an empty one could not be written.
  [[nodiscard]] std::optional<ReplacedFile> LoadLibrary(DamagedFiles damaged);

  // Replaces the list with the one in a file the user chose, names rebuilt;
  // a file that fails the checks changes nothing, and the result says why.
  // Choosing the default file reads it as LoadMacros does.
  [[nodiscard]] FileCheck ImportMacros(const std::filesystem::path& path);

  // Writes the list to path (the default file, creating the config folder,
  // when empty). The previous file stays whole when the write fails.
  [[nodiscard]] bool SaveMacros(const std::filesystem::path& path = {});

  // Takes image as the list, as a successful load would.
  void SetImage(const MacroFileImage& image, bool fillList);

  // Appends a new macro with the working record reset to the defaults;
  // returns its index, or -1 when the list is full.
  int AddMacro();
  // Names macro i after the first 15 code units of text and stores the
  // working record there; refused for an empty text or a bad index.
  [[nodiscard]] bool RenameMacro(int index, std::u16string_view text);
  // Copies the working record into record i.
  [[nodiscard]] bool StoreMacro(int index);
  // Deletes macro i, keeps the selected index where it can and selects it.
  void RemoveMacro(int index);
  // The first macro named exactly text (case-sensitive), or -1.
  int FindMacro(std::u16string_view text) const;
  // Selects macro i for editing: the working record takes its bytes except
  // the repeat count and the loop mode, which belong to the binding being
  // edited. An index outside the list selects nothing and resets the record.
  void SelectMacro(int index);
  void ResetWorkingRecord();

  int Count() const;
  // Any of the 100 record slots, in use or not; an empty span outside 0..99.
  ConstBytes Record(int index) const;
  std::u16string MacroName(int index) const;
  // WordCount of macro i's row; -1 for a bad index.
  int MacroEventCount(int index) const;

  const MacroFileImage& Image() const { return image_; }
  MacroRecord& WorkingRecord() { return working_; }
  const MacroRecord& WorkingRecord() const { return working_; }
  const std::vector<std::u16string>& Names() const { return names_; }
  int Selection() const { return selection_; }

 private:
  Bytes MutableRecord(int index);
  bool IsMacroIndex(int index) const { return index >= 0 && index < Count(); }
  void SetCount(int count);
  void FillNames();
  // Takes the file at path when it passes the checks.
  FileCheck ReadMacroFile(const std::filesystem::path& path, bool fillList);
  // A damaged default file gives way to an empty list, written back once the
  // damaged file is kept aside (".damaged", its name in keptAs when given);
  // true when the empty list was written.
  bool EmptyDefaultFile(bool fillList, std::filesystem::path* keptAs = nullptr);

  std::filesystem::path configFolder_;
  MacroFileImage image_{};
  std::vector<std::u16string> names_;
  int selection_ = -1;
  MacroRecord working_{};
};

}  // namespace vermio
