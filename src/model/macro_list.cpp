/*
 * Holds all macros in one byte image laid out as the file is, so loading and saving move the whole
 * image. Edits go through working_: SelectMacro copies a record out, callers change its bytes, and
 * StoreMacro copies it back. names_ mirrors the names in the image and may lag behind it after a
 * load without fillList. Files reach the image through ReadMacroFile, once their bytes have passed
 * the checks, and SaveMacros brings the checksum up to date.
 */
#include "model/macro_list.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/file_io.h"
#include "base/log.h"
#include "model/catalogue.h"

namespace vermio {

namespace {

// Index 100 serves as an end position: 2 + 100 * 295 = 29502, where the checksum starts.
// RemoveMacro uses it when the list is full.
constexpr std::size_t RecordOffset(int index) {
  return kMacroRecordsOffset + static_cast<std::size_t>(index) * kSlotRecordSize;
}

// The name's last unit is its terminator; files from elsewhere may not have
// one there.
constexpr std::size_t kNameTerminatorOffset = kSlotNameOffset + 2 * kSlotNameMaxUnits;

// Another spelling of the default file, through a link or a ".." part, must count as that file, or
// a failed load would skip its recovery. If either path cannot be resolved, their texts are
// compared.
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ecA;
  std::error_code ecB;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ecA);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ecB);
  if (ecA || ecB) {
    return a.lexically_normal() == b.lexically_normal();
  }
  return ca == cb;
}

}  // namespace

// The sum runs in 32 bits and is cut to 16 at the end; 29502 bytes of 0xFF add about 7.5 million,
// so it cannot overflow. An all-zero image gives 0x8033, and the same image with Count 1 gives
// 0x8034.
std::uint16_t MacroFileChecksum(ConstBytes image) {
  std::uint32_t sum = kMacroChecksumStart;
  for (std::size_t i = 0; i < kMacroChecksumOffset; ++i) {
    sum += image[i];
  }
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::optional<MacroFileImage> ParseMacroFile(ConstBytes bytes) {
  const FileCheck check = CheckMacroFileBytes(bytes);
  if (!check.Taken()) {
    LogDebug(RejectedMacroFileMessage(check).what);
    return std::nullopt;
  }
  MacroFileImage image;
  std::copy(bytes.begin(), bytes.end(), image.begin());
  return image;
}

MacroRecord NewMacroRecord() {
  MacroRecord record{};
  const FunctionRow& templateRow = CatalogueRow(kRowMacroTemplate);
  std::copy(templateRow.begin(), templateRow.end(), SlotRow(Bytes(record)).begin());
  record[kSlotLoopTimesOffset] = 1;
  record[kSlotDelayFlagsOffset] = kDelayFlagRecord | kDelayFlagNewRecord;
  WriteI32(record, kSlotFixedDelayOffset, kDefaultFixedDelay);
  record[kSlotRepeatCountOffset] = 1;
  return record;
}

MacroList::MacroList(std::filesystem::path configFolder)
    : configFolder_(std::move(configFolder)), working_(NewMacroRecord()) {
  WriteU16(image_, kMacroChecksumOffset, MacroFileChecksum(image_));
}

std::filesystem::path MacroList::DefaultPath() const {
  return configFolder_ / kMacroFileName;
}

bool MacroList::LoadMacros(bool fillList, const std::filesystem::path& path) {
  const std::filesystem::path source = path.empty() ? DefaultPath() : path;
  const bool taken = ReadMacroFile(source, fillList).Taken();
  if (!taken && (path.empty() || SamePath(path, DefaultPath()))) {
    EmptyDefaultFile(fillList);
  }
  // An import that fails its checks changes nothing, least of all the
  // user's own macro file.
  return taken;
}

FileCheck MacroList::ImportMacros(const std::filesystem::path& path) {
  const FileCheck check = ReadMacroFile(path, true);
  if (!check.Taken() && SamePath(path, DefaultPath())) {
    EmptyDefaultFile(true);
  }
  return check;
}

bool MacroList::EmptyDefaultFile(bool fillList, std::filesystem::path* keptAs) {
  // Emptied first, so the list in memory is empty even when the file below can be neither moved
  // nor written.
  SetImage(MacroFileImage{}, fillList);
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is gone counts as present. So
  // does a path whose status cannot be read, which favours keeping the file.
  const bool present = std::filesystem::symlink_status(DefaultPath(), ec).type() !=
                       std::filesystem::file_type::not_found;
  // The user's bytes stay beside the file, whatever they hold.
  if (present) {
    const std::optional<std::filesystem::path> aside = MoveAside(DefaultPath(), ".damaged");
    // Saving now would replace the only copy of the user's bytes, so nothing is written.
    if (!aside) {
      LogDebug("the damaged macro file could not be kept aside; it is left as it is");
      return false;
    }
    if (keptAs != nullptr) {
      *keptAs = *aside;
    }
  }
  if (!SaveMacros()) {
    LogDebug("the empty macro file could not be written");
    return false;
  }
  return true;
}

std::optional<ReplacedFile> MacroList::LoadLibrary(DamagedFiles damaged) {
  std::error_code ec;
  // Noted before EmptyDefaultFile can create the file; afterwards a missing file and a damaged one
  // would look alike.
  const bool present = std::filesystem::symlink_status(DefaultPath(), ec).type() !=
                       std::filesystem::file_type::not_found;
  const FileCheck check = ReadMacroFile(DefaultPath(), true);
  if (check.Taken()) {
    return std::nullopt;
  }
  ReplacedFile replaced{
      ReplacedFile::Kind::Macro, DefaultPath(), present ? check : FileCheck{}, {}, false};
  if (present && damaged == DamagedFiles::Leave) {
    SetImage(MacroFileImage{}, true);
    return replaced;
  }
  replaced.defaultsWritten = EmptyDefaultFile(true, &replaced.keptAs);
  if (!present && replaced.defaultsWritten) {
    return std::nullopt;
  }
  return replaced;
}

// The image is replaced only after the read and the checks succeed, so an early return leaves
// list, names and selection as they were.
FileCheck MacroList::ReadMacroFile(const std::filesystem::path& path, bool fillList) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, kMacroFileSize);
  if (!bytes) {
    LogDebug(Format("macro file %s cannot be read", path.string().c_str()));
    return {FileRejection::Unreadable, 0};
  }
  const FileCheck check = CheckMacroFileBytes(*bytes);
  if (!check.Taken()) {
    LogDebug(Format("macro file %s: %s", path.string().c_str(),
                    RejectedMacroFileMessage(check).what.c_str()));
    return check;
  }
  MacroFileImage image;
  std::copy(bytes->begin(), bytes->end(), image.begin());
  SetImage(image, fillList);
  return check;
}

bool MacroList::SaveMacros(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  if (target.empty()) {
    target = DefaultPath();
    std::error_code ec;
    std::filesystem::create_directories(configFolder_, ec);
    if (ec) {
      LogDebug(
          Format("cannot create %s: %s", configFolder_.string().c_str(), ec.message().c_str()));
      return false;
    }
  }
  // Edits change records and Count without touching the checksum, and SetImage may clear name
  // terminators, so it is worked out right before the write.
  WriteU16(image_, kMacroChecksumOffset, MacroFileChecksum(image_));
  if (!WriteFileAtomic(target, image_)) {
    LogDebug(Format("macro file %s not saved", target.string().c_str()));
    return false;
  }
  return true;
}

void MacroList::SetImage(const MacroFileImage& image, bool fillList) {
  image_ = image;
  for (int i = 0; i < Count(); ++i) {
    WriteU16(MutableRecord(i), kNameTerminatorOffset, 0);
  }
  // Without fillList, names_ and selection_ still describe the previous list; AddMacro rebuilds
  // the names when the counts differ.
  if (fillList) {
    FillNames();
    selection_ = -1;
  }
}

int MacroList::AddMacro() {
  if (Count() >= kMaxMacros || names_.size() >= static_cast<std::size_t>(kMaxMacros)) {
    return -1;
  }
  // The new macro's name goes after the names of all stored macros, even if
  // the names were not rebuilt at the last load.
  if (names_.size() != static_cast<std::size_t>(Count())) {
    FillNames();
  }
  const int index = Count();
  names_.emplace_back();
  ResetWorkingRecord();
  // Count goes up before the store because StoreMacro refuses an index at or past Count. If the
  // store fails, both the count and the added name are taken back.
  SetCount(index + 1);
  if (!StoreMacro(index)) {
    SetCount(index);
    names_.pop_back();
    return -1;
  }
  return index;
}

bool MacroList::RenameMacro(int index, std::u16string_view text) {
  if (!IsMacroIndex(index) || text.empty()) {
    return false;
  }
  // The whole working record is stored, not just the name, so it must already hold this macro;
  // otherwise the macro's events are replaced along with its name.
  WriteUtf16Field(working_, kSlotNameOffset, kSlotNameMaxUnits, text);
  return StoreMacro(index);
}

bool MacroList::StoreMacro(int index) {
  if (!IsMacroIndex(index)) {
    return false;
  }
  // names_ can be shorter than the list when it was not rebuilt; the record is stored all the
  // same.
  if (static_cast<std::size_t>(index) < names_.size()) {
    names_[static_cast<std::size_t>(index)] =
        ReadUtf16Field(working_, kSlotNameOffset, kSlotNameMaxUnits);
  }
  std::copy(working_.begin(), working_.end(), MutableRecord(index).begin());
  return true;
}

void MacroList::RemoveMacro(int index) {
  if (!IsMacroIndex(index) || static_cast<std::size_t>(index) >= names_.size()) {
    return;
  }
  const int remembered = selection_;
  names_.erase(names_.begin() + index);
  // Records after it move down; the last one stays behind as a meaningless copy.
  const int count = Count();
  // With 3 macros and index 1, the 295 bytes at 592 move to 297. The target lies before the
  // source, so the forward copy copes with overlap. Removing the last macro copies nothing.
  std::copy(image_.begin() + static_cast<std::ptrdiff_t>(RecordOffset(index + 1)),
            image_.begin() + static_cast<std::ptrdiff_t>(RecordOffset(count)),
            image_.begin() + static_cast<std::ptrdiff_t>(RecordOffset(index)));
  SetCount(count - 1);
  // Removing the last of 3 macros while it is selected gives min(2, 1) = 1. Removing the only one
  // gives -1, which clears the selection and resets the working record.
  SelectMacro(std::min(remembered, Count() - 1));
}

int MacroList::FindMacro(std::u16string_view text) const {
  for (int i = 0; i < Count(); ++i) {
    // Read from the image, since names_ may be out of step with it.
    if (MacroName(i) == text) {
      return i;
    }
  }
  return -1;
}

void MacroList::SelectMacro(int index) {
  if (!IsMacroIndex(index) || static_cast<std::size_t>(index) >= names_.size()) {
    selection_ = -1;
    ResetWorkingRecord();
    return;
  }
  selection_ = index;
  // Saved before the copy overwrites them: with a repeat count of 5 here and 1 in the macro, 5
  // remains, and a later StoreMacro writes that 5 into the macro.
  const std::uint8_t repeatCount = working_[kSlotRepeatCountOffset];
  const std::uint8_t loopTimes = working_[kSlotLoopTimesOffset];
  const std::uint8_t untilPress = working_[kSlotUntilPressOffset];
  const std::uint8_t untilRelease = working_[kSlotUntilReleaseOffset];
  const ConstBytes record = Record(index);
  std::copy(record.begin(), record.end(), working_.begin());
  working_[kSlotRepeatCountOffset] = repeatCount;
  working_[kSlotLoopTimesOffset] = loopTimes;
  working_[kSlotUntilPressOffset] = untilPress;
  working_[kSlotUntilReleaseOffset] = untilRelease;
}

void MacroList::ResetWorkingRecord() {
  working_ = NewMacroRecord();
}

int MacroList::Count() const {
  return ReadU16(image_, kMacroCountOffset);
}

ConstBytes MacroList::Record(int index) const {
  if (index < 0 || index >= kMaxMacros) {
    return {};
  }
  return ConstBytes(image_).subspan(RecordOffset(index), kSlotRecordSize);
}

std::u16string MacroList::MacroName(int index) const {
  if (!IsMacroIndex(index)) {
    return {};
  }
  return ReadUtf16Field(Record(index), kSlotNameOffset, kSlotNameMaxUnits);
}

int MacroList::MacroEventCount(int index) const {
  if (!IsMacroIndex(index)) {
    return -1;
  }
  return SlotRow(Record(index))[kRowWordCountOffset];
}

Bytes MacroList::MutableRecord(int index) {
  return Bytes(image_).subspan(RecordOffset(index), kSlotRecordSize);
}

void MacroList::SetCount(int count) {
  WriteU16(image_, kMacroCountOffset, static_cast<std::uint16_t>(count));
}

void MacroList::FillNames() {
  names_.clear();
  for (int i = 0; i < Count(); ++i) {
    names_.push_back(MacroName(i));
  }
}

}  // namespace vermio
