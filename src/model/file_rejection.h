// Why a profile or macro file chosen by the user was not taken, and how the
// user is told. A rejected file changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "base/bytes.h"
#include "model/user_message.h"

namespace vermio {

enum class FileRejection : std::uint8_t {
  None,         // the file was taken
  Unreadable,   // missing, not a regular file, or could not be read
  WrongSize,    // not exactly the size of the file format
  BadChecksum,  // the stored checksum does not match the bytes
  BadCount,     // a macro file that claims more than 100 macros
};

// The outcome of reading a chosen file: the reason it was not taken, with
// the figure the message quotes (the size read, or the count claimed).
struct FileCheck {
  FileRejection rejection = FileRejection::None;
  std::size_t figure = 0;

  bool Taken() const { return rejection == FileRejection::None; }
};

// Size and checksum checks of a profile file's bytes.
[[nodiscard]] FileCheck CheckProfileFileBytes(ConstBytes bytes);
// Size, count and checksum checks of a macro file's bytes.
[[nodiscard]] FileCheck CheckMacroFileBytes(ConstBytes bytes);

// A file of the programs' own that could not be used as it was: its
// defaults were taken instead. A damaged file is moved aside before anything
// is written over it, so that the user keeps it.
struct ReplacedFile {
  enum class Kind : std::uint8_t { Profile, Macro, Settings };
  Kind kind = Kind::Profile;
  std::filesystem::path file;
  // Why the file was not taken; None: there was no file, and its defaults
  // could not be written.
  FileCheck check;
  // Where the damaged file is now; empty while it is still in place (it
  // goes aside when a change is first saved over it).
  std::filesystem::path keptAs;
  bool defaultsWritten = false;
};

// What becomes of a file of the programs' own that is there but cannot be
// used.
enum class DamagedFiles : std::uint8_t {
  MoveAside,  // kept beside it as ".damaged", and the defaults written in its place
  Leave,      // left as it is; the defaults are in memory only
};

// What the user is told of a replaced profile or macro file: which file,
// why, where the copy is, and what to do when something could not be
// written.
UserMessage ReplacedFileMessage(const ReplacedFile& replaced);

// The message for a profile file (Load) or macro file (Import) that was not
// taken; check must not be Taken().
UserMessage RejectedProfileFileMessage(const FileCheck& check);
UserMessage RejectedMacroFileMessage(const FileCheck& check);

}  // namespace vermio
