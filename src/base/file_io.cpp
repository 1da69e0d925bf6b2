#include "base/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "base/log.h"

namespace vermio {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  // Grows with what the file holds rather than with the limit, which may be
  // far larger than any file that is actually there.
  constexpr std::size_t kChunk = 64 * 1024;
  const std::size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < limit && in) {
    const std::size_t old = bytes.size();
    const std::size_t want = std::min(kChunk, limit - old);
    bytes.resize(old + want);
    in.read(reinterpret_cast<char*>(bytes.data() + old), static_cast<std::streamsize>(want));
    bytes.resize(old + static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    LogDebug(Format("read of %s failed", path.string().c_str()));
    return std::nullopt;
  }
  return bytes;
}

namespace {

enum class StreamEnd { Done, TooLong, Failed };

// Appends what fd holds up to its end, at most maxBytes; TooLong as soon as a
// byte past maxBytes arrives.
StreamEnd ReadToEnd(int fd, std::size_t maxBytes, std::string& out) {
  constexpr std::size_t kChunk = 64 * 1024;
  char buffer[kChunk];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return StreamEnd::Failed;
    }
    if (n == 0) {
      return StreamEnd::Done;
    }
    if (static_cast<std::size_t>(n) > maxBytes - std::min(maxBytes, out.size())) {
      return StreamEnd::TooLong;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "is a folder, not a file";
  }
  if (S_ISFIFO(mode)) {
    return "is a FIFO, not a regular file";
  }
  if (S_ISSOCK(mode)) {
    return "is a socket, not a regular file";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "is a device, not a regular file";
  }
  return "is not a regular file";
}

}  // namespace

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return std::nullopt;
  }
  std::string text;
  const StreamEnd end = ReadToEnd(fd, SIZE_MAX, text);
  ::close(fd);
  if (end != StreamEnd::Done) {
    LogDebug(Format("read of %s failed", path.string().c_str()));
    return std::nullopt;
  }
  return text;
}

std::string SizeText(std::size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
    return Format("%zu MiB", bytes / (1024 * 1024));
  }
  if (bytes >= 1024 && bytes % 1024 == 0) {
    return Format("%zu KiB", bytes / 1024);
  }
  return Format("%zu bytes", bytes);
}

UserFileText ReadUserFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Looked at before it is opened: opening a FIFO would wait for a writer,
  // and opening some devices does something.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return {std::nullopt, Format("cannot be read: %s", std::strerror(errno))};
  }
  if (!S_ISREG(info.st_mode)) {
    return {std::nullopt, KindOfFile(info.st_mode)};
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return {std::nullopt, Format("is larger than %s (%jd bytes)", SizeText(maxBytes).c_str(),
                                 static_cast<std::intmax_t>(info.st_size))};
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return {std::nullopt, Format("cannot be read: %s", std::strerror(errno))};
  }
  // The name may have been given to something else since the look above.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return {std::nullopt, KindOfFile(opened.st_mode)};
  }
  UserFileText result = ReadUserStream(fd, maxBytes);
  ::close(fd);
  return result;
}

UserFileText ReadUserStream(int fd, std::size_t maxBytes) {
  std::string text;
  switch (ReadToEnd(fd, maxBytes, text)) {
    case StreamEnd::Done:
      return {std::move(text), {}};
    case StreamEnd::TooLong:
      return {std::nullopt, Format("holds more than %s", SizeText(maxBytes).c_str())};
    case StreamEnd::Failed:
      break;
  }
  return {std::nullopt, Format("cannot be read: %s", std::strerror(errno))};
}

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates a new file beside path under a name nobody uses yet, for writing.
// It is made with 0666 and the process's umask applies, as to any document
// the user saves; returns -1 (errno set) when no such file can be made.
int CreateTemporaryBeside(const std::filesystem::path& path, std::string& created) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, 'x');
    for (char& c : suffix) {
      c = kLetters[random() % (sizeof kLetters - 1)];
    }
    created = (folder / ("." + path.filename().string() + "." + suffix)).string();
    const int fd =
        ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// A file that replaces one of ours keeps its permissions, without set-id
// bits; one that replaces another user's file, or a new one, keeps the mode
// it was created with.
void KeepOwnMode(int fd, const std::filesystem::path& path, const std::string& created) {
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0 || old.st_uid != ::geteuid()) {
    return;
  }
  if (::fchmod(fd, old.st_mode & 0777) != 0) {
    LogDebug(Format("cannot set the mode of %s: %s", created.c_str(), std::strerror(errno)));
  }
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::string pattern;
  const int fd = CreateTemporaryBeside(path, pattern);
  if (fd < 0) {
    LogDebug(Format("cannot create a temporary file for %s: %s", path.string().c_str(),
                    std::strerror(errno)));
    return false;
  }
  KeepOwnMode(fd, path, pattern);
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  if (::close(fd) != 0) {
    ok = false;
  }
  if (ok && ::rename(pattern.c_str(), path.c_str()) == 0) {
    return true;
  }
  LogDebug(Format("write of %s failed: %s", path.string().c_str(),
                  std::strerror(ok ? errno : writeErrno)));
  ::unlink(pattern.c_str());
  return false;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size()));
}

namespace {

bool IsTemporarySuffix(std::string_view suffix) {
  return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// Whether entry is ".NAME.XXXXXX" for one of names.
bool IsLeftoverOf(const std::string& entry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::size_t length = 1 + name.size() + 1 + 6;
    if (entry.size() == length && entry[0] == '.' && entry.compare(1, name.size(), name) == 0 &&
        entry[1 + name.size()] == '.' &&
        IsTemporarySuffix(std::string_view(entry).substr(length - 6))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view suffix) {
  for (int n = 1; n <= 100; ++n) {
    std::filesystem::path aside = file;
    aside += std::string(suffix) + (n == 1 ? std::string() : "." + std::to_string(n));
    // Never over a file that is there: a rename that refuses to replace,
    // or where the file system cannot do that, a hard link and the old name
    // removed once the new one holds the bytes.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      return aside;
    }
    if (errno == EINVAL || errno == ENOSYS) {
      if (::link(file.c_str(), aside.c_str()) == 0) {
        if (::unlink(file.c_str()) == 0) {
          return aside;
        }
        ::unlink(aside.c_str());
        break;
      }
    }
    if (errno != EEXIST) {
      break;
    }
  }
  LogDebug(Format("cannot move %s aside: %s", file.c_str(), std::strerror(errno)));
  return std::nullopt;
}

std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                                      const std::vector<std::string>& names) {
  std::error_code ec;
  std::size_t removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!IsLeftoverOf(name, names)) {
      continue;
    }
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid()) {
      continue;
    }
    if (::unlink(entry.path().c_str()) == 0) {
      ++removed;
      LogDebug(Format("removed %s, left by an interrupted write", entry.path().c_str()));
    }
  }
  return removed;
}

}  // namespace vermio
