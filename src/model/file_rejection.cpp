/*
 * Checks the bytes of profile and macro files and words the messages about files that were not
 * taken. The two byte checks return a FileCheck, whose reason and figure later choose and fill the
 * text, so the figure must suit the reason: a byte count for WrongSize, a macro count for
 * BadCount. Messages take one of two routes, one for a file the user picked and one for a file of
 * the programs' own that gave way to defaults. Both routes share one set of words for each kind of
 * file and the same size wording. Nothing here opens, moves or writes a file.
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
  const char* name;  // "profile file"
  // The exact size a file of this kind must have; the messages quote it as the expected figure.
  std::size_t size;
  const char* choose;  // what to pick instead
};

constexpr FileKind kProfileKind{"profile file", kProfileRecordSize,
                                "Choose a .pro file saved with Save."};
constexpr FileKind kMacroKind{"macro file", kMacroFileSize,
                              "Choose a .qor file saved with Export."};

// Meant for a figure that differs from kind.size. One byte too many gives "it is longer than",
// without quoting the figure; a 10-byte file gives "it has 10 bytes" followed by the expected
// size.
std::string SizeWords(const FileKind& kind, std::size_t figure) {
  // Readers stop one byte past the expected size, so a longer file shows
  // only as longer.
  if (figure > kind.size) {
    return Format("it is longer than the %zu bytes of a %s", kind.size, kind.name);
  }
  return Format("it has %zu bytes, and a %s has %zu", figure, kind.name, kind.size);
}

// The first text names the problem and the second the remedy. The figure is read only for
// WrongSize and BadCount.
UserMessage RejectedMessage(const FileKind& kind, const FileCheck& check) {
  const std::string unchanged = " Nothing was changed.";
  switch (check.rejection) {
    case FileRejection::Unreadable:
      return {Format("The %s could not be read.", kind.name),
              "Check that it still exists and that you may read it." + unchanged};
    case FileRejection::WrongSize:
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
  // Reached only for None, which callers are asked not to pass; it still gives the function a
  // value to return.
  return {Format("The %s was loaded.", kind.name), {}};
}

// Why a file of the kind could not be used, as the end of a sentence.
std::string DamageWords(const FileKind& kind, const FileCheck& check) {
  switch (check.rejection) {
    case FileRejection::Unreadable:
      return "it could not be read";
    case FileRejection::WrongSize:
      return SizeWords(kind, check.figure);
    case FileRejection::BadChecksum:
      return "its checksum does not match its contents";
    case FileRejection::BadCount:
      return Format("it claims %zu macros, and a file holds at most %d", check.figure, kMaxMacros);
    case FileRejection::None:
      break;
  }
  return "it is missing";
}

// What takes a replaced file's place: "the profile's defaults", with the
// verb that goes with it.
struct Defaults {
  const char* noun;     // "The profile's defaults", to begin a sentence
  const char* inside;   // "the profile's defaults", inside one
  const char* are;      // "are"
  const char* replace;  // "replace"
};

UserMessage ReplacedMessage(const FileKind& kind, const ReplacedFile& replaced,
                            const Defaults& defaults) {
  const std::string file = replaced.file.string();
  // None has to be handled before DamageWords is called, which would describe it as a missing file
  // instead of a failed write.
  if (replaced.check.rejection == FileRejection::None) {
    return {Format("The %s %s could not be written.", kind.name, file.c_str()),
            Format("%s %s used until the program ends. Check that the folder can be written "
                   "to (a full disk or a read-only home stops it).",
                   defaults.noun, defaults.are)};
  }
  const std::string what = Format("The %s %s could not be used: %s.", kind.name, file.c_str(),
                                  DamageWords(kind, replaced.check).c_str());
  std::string advice;
  if (!replaced.keptAs.empty()) {
    advice = Format("It was kept as %s, and %s %s it.", replaced.keptAs.c_str(), defaults.inside,
                    defaults.replace);
    // Looked at only once the damaged file has been moved aside; while it is still in place, the
    // other branch says so without consulting defaultsWritten.
    if (!replaced.defaultsWritten) {
      advice += " They could not be written to the file; check that the folder can be written to.";
    }
  } else {
    advice = Format(
        "%s %s used instead; the file is left as it is until a change is saved over it, and it "
        "is then kept beside it as %s.damaged.",
        defaults.noun, defaults.are, replaced.file.filename().c_str());
  }
  return {what, advice};
}

}  // namespace

UserMessage ReplacedFileMessage(const ReplacedFile& replaced) {
  // Settings have no FileKind, so they are answered here first. Only keptAs selects the advice;
  // check and defaultsWritten play no part.
  if (replaced.kind == ReplacedFile::Kind::Settings) {
    return {
        Format("The settings file %s could not be read.", replaced.file.c_str()),
        replaced.keptAs.empty()
            ? std::string("The built-in settings are used; check that the file is yours to read.")
            : Format("It was kept as %s, and the settings were made anew from the template.",
                     replaced.keptAs.c_str())};
  }
  if (replaced.kind == ReplacedFile::Kind::Macro) {
    return ReplacedMessage(kMacroKind, replaced,
                           {"An empty macro list", "an empty macro list", "is", "replaces"});
  }
  return ReplacedMessage(kProfileKind, replaced,
                         {"The profile's defaults", "the profile's defaults", "are", "replace"});
}

FileCheck CheckProfileFileBytes(ConstBytes bytes) {
  // Must precede the copy, which writes as many bytes as it is given into a record of fixed size.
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
  // The count and checksum are read at fixed offsets, so the full size has to be established
  // first.
  if (bytes.size() != kMacroFileSize) {
    return {FileRejection::WrongSize, bytes.size()};
  }
  const std::uint16_t count = ReadU16(bytes, kMacroCountOffset);
  // Tested before the checksum, so a file that fails both is reported by its count. A count equal
  // to kMaxMacros passes.
  if (count > kMaxMacros) {
    return {FileRejection::BadCount, count};
  }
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
