#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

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

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    LogDebug(Format("read of %s failed", path.string().c_str()));
    return std::nullopt;
  }
  return text;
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

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    LogDebug(Format("cannot create a temporary file for %s: %s", path.string().c_str(),
                    std::strerror(errno)));
    return false;
  }
  // New files get the usual permissions of a user's document rather than
  // mkstemp's 0600; an existing file keeps its own.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) {
    LogDebug(Format("cannot set the mode of %s: %s", pattern.c_str(), std::strerror(errno)));
  }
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

}  // namespace vermio
