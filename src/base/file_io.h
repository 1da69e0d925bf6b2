// Whole-file reads and crash-safe whole-file writes.
//
// Every file the program keeps (profiles, exported profiles, the macro file,
// the custom colour file, config.ini) is written through WriteFileAtomic: the
// new bytes go to a temporary file in the same folder, are flushed to disk and
// then renamed over the target, so a crash, a full disk or a failed write
// leaves the previous file exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vermio {

// Reads at most maxBytes + 1 bytes of the file, so that a caller that expects
// an exact size sees that a file is too long without reading all of it.
// Returns nothing when the file cannot be opened or read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadFileBytes(
    const std::filesystem::path& path, std::size_t maxBytes);

// Reads the whole file as text (bytes kept as they are). Nothing for a file
// that cannot be opened or read, a folder among them.
[[nodiscard]] std::optional<std::string> ReadFileText(const std::filesystem::path& path);

// A file the user named, read whole: its text, or why there is none, in words
// that follow the file's name ("is a folder, not a file").
struct UserFileText {
  std::optional<std::string> text;
  std::string problem;
};

// Reads a regular file of at most maxBytes. Refused before any byte is read:
// a folder, a device, a FIFO or a socket (opening a FIFO waits for a writer,
// a device such as /dev/zero never ends) and a file longer than maxBytes; a
// file that grows past maxBytes while it is read is refused as well.
[[nodiscard]] UserFileText ReadUserFile(const std::filesystem::path& path, std::size_t maxBytes);

// Reads an open descriptor (standard input: a pipe, a terminal or a file) to
// its end, refusing it once more than maxBytes arrived.
[[nodiscard]] UserFileText ReadUserStream(int fd, std::size_t maxBytes);

// "1 MiB", "512 KiB", "300 bytes": a limit as messages name it.
std::string SizeText(std::size_t bytes);

// Replaces the file with the given bytes, or leaves it untouched and returns
// false. The folder must exist. A new file is made with 0666 less the umask;
// a file of ours that is replaced keeps its permission bits (never a set-id
// bit), another user's file is replaced by one of ours with the new-file mode.
[[nodiscard]] bool WriteFileAtomic(const std::filesystem::path& path,
                                   std::span<const std::uint8_t> bytes);
[[nodiscard]] bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

// Moves file aside to "file" + suffix, or to that with ".2", ".3", ... when
// the name is taken, never over another file; the new path, or nothing when
// it could not be moved.
[[nodiscard]] std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                             std::string_view suffix);

// Removes what WriteFileAtomic leaves behind when the process is killed in
// the middle: files of folder named "." + one of names + "." + six letters or
// digits, regular files of this user only. The caller must be the only one
// writing those files now (it holds the folder's lock). Returns how many went.
std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                                      const std::vector<std::string>& names);

}  // namespace vermio
