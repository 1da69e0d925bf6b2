/*
 * Checks the bytes of a chosen file and words the message for one that was refused. A check goes
 * from size to contents, stops at the first failure and returns the reason with a figure. The
 * message functions pass that result, with the wording of their kind of file, to one shared
 * builder.
 */
#include "model/file_rejection.h"

#include <algorithm>

#include "base/log.h"
#include "model/macro_list.h"
#include "model/profile_record.h"

namespace vermio {

namespace {

// The words that differ between the two kinds of file.
struct FileKind {
  // Written without an article and in lower case, since the messages place it inside a sentence.
  const char* name;  // "profile file"
  std::size_t size;
  const char* choose;  // what to pick instead
};

constexpr FileKind kProfileKind{"profile file", kProfileRecordSize,
                                "Choose a .pro file saved with Save."};
constexpr FileKind kMacroKind{"macro file", kMacroFileSize,
                              "Choose a .qor file saved with Export."};

std::string SizeWords(const FileKind& kind, std::size_t figure) {
  // Readers stop one byte past the expected size, so a longer file shows
  // only as longer.
  if (figure > kind.size) {
    return Format("it is longer than the %zu bytes of a %s", kind.size, kind.name);
  }
  return Format("it has %zu bytes, and a %s has %zu", figure, kind.name, kind.size);
}

UserMessage RejectedMessage(const FileKind& kind, const FileCheck& check) {
  const std::string unchanged = " Nothing was changed.";
  switch (check.rejection) {
    case FileRejection::Unreadable:
      return {Format("The %s could not be read.", kind.name),
              "Check that it still exists and that you may read it." + unchanged};
    case FileRejection::WrongSize:
      // The temporary string from SizeWords lives until the end of the full expression, so its
      // c_str() stays valid while Format runs.
      return {Format("This is not a %s: %s.", kind.name, SizeWords(kind, check.figure).c_str()),
              kind.choose + unchanged};
    case FileRejection::BadChecksum:
      return {Format("The %s is damaged: its checksum does not match its contents.", kind.name),
              "Choose another copy of it." + unchanged};
    case FileRejection::BadCount:
      return {Format("The %s is damaged: it claims %zu macros, and a file holds at most %d.",
                     kind.name, check.figure, kMaxMacros),
              "Choose another copy of it." + unchanged};
    case FileRejection::None:
      break;
  }
  return {Format("The %s was loaded.", kind.name), {}};
}

}  // namespace

FileCheck CheckProfileFileBytes(ConstBytes bytes) {
  // The size must match before the copy below, which would otherwise overrun the fixed-size record
  // with a longer input.
  if (bytes.size() != kProfileRecordSize) {
    return {FileRejection::WrongSize, bytes.size()};
  }
  ProfileRecord record;
  std::copy(bytes.begin(), bytes.end(), record.begin());
  if (!RecordChecksumMatches(record)) {
    return {FileRejection::BadChecksum, bytes.size()};
  }
  return {};
}

FileCheck CheckMacroFileBytes(ConstBytes bytes) {
  if (bytes.size() != kMacroFileSize) {
    return {FileRejection::WrongSize, bytes.size()};
  }
  const std::uint16_t count = ReadU16(bytes, kMacroCountOffset);
  // The count is tested before the checksum, so a file that fails both is reported as BadCount. A
  // count equal to kMaxMacros still passes.
  if (count > kMaxMacros) {
    return {FileRejection::BadCount, count};
  }
  // The stored sum is compared with one computed afresh from the same bytes.
  if (ReadU16(bytes, kMacroChecksumOffset) != MacroFileChecksum(bytes)) {
    return {FileRejection::BadChecksum, bytes.size()};
  }
  return {};
}

UserMessage RejectedProfileFileMessage(const FileCheck& check) {
  return RejectedMessage(kProfileKind, check);
}

UserMessage RejectedMacroFileMessage(const FileCheck& check) {
  return RejectedMessage(kMacroKind, check);
}

}  // namespace vermio
