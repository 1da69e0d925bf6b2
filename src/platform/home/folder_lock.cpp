/*
 * Holds flock locks through open descriptors: a FolderLock is one descriptor, and closing it gives
 * the lock up. The files stay behind after a release, so FolderOwner tests the lock itself and
 * reads the id only when it is held; an old id in an unlocked file counts for nothing.
 */
#include "platform/home/folder_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "base/log.h"

namespace vermio {

namespace {

int OpenLockFile(const std::filesystem::path& path) {
  // Close-on-exec keeps a program started from here from inheriting the descriptor and with it the
  // lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    LogDebug(Format("cannot open the lock file %s: %s", path.c_str(), std::strerror(errno)));
  }
  return fd;
}

// flock without waiting; false when another process holds the lock.
bool TryLock(int fd, int operation) {
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

FolderLock::~FolderLock() {
  ::close(fd_);  // releases the lock
}

std::unique_ptr<FolderLock> FolderLock::Own(const std::filesystem::path& settingsDir) {
  const int fd = OpenLockFile(settingsDir / kOwnerLockName);
  if (fd < 0) {
    return nullptr;
  }
  if (!TryLock(fd, LOCK_EX)) {
    ::close(fd);
    return nullptr;
  }
  // Written only under the lock, so a refused attempt leaves the owner's id intact. If the write
  // fails the lock still stands, and FolderOwner may give 0.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    LogDebug(Format("cannot write the owner's id into %s", (settingsDir / kOwnerLockName).c_str()));
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

std::unique_ptr<FolderLock> FolderLock::ForChanges(const std::filesystem::path& settingsDir,
                                                   std::chrono::milliseconds timeout) {
  const int fd = OpenLockFile(settingsDir / kChangeLockName);
  if (fd < 0) {
    return nullptr;
  }
  // Polled, so that the wait has an end; the holder's work takes a few
  // seconds at most.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!TryLock(fd, LOCK_EX)) {
    // errno is still flock's. Only a lock held elsewhere is worth another try; a timeout of 0
    // makes one attempt.
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

std::optional<pid_t> FolderOwner(const std::filesystem::path& settingsDir) {
  const int fd = ::open((settingsDir / kOwnerLockName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;  // nobody ever owned it
  }
  std::optional<pid_t> owner;
  // Shared, so that two processes asking at once do not take each other for the owner.
  if (TryLock(fd, LOCK_SH)) {
    ::flock(fd, LOCK_UN);
  } else {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    // 0 means owned but with no id to read, as when the owner has not written it yet.
    owner = n > 0 ? static_cast<pid_t>(std::atol(text)) : 0;
  }
  ::close(fd);
  return owner;
}

}  // namespace vermio
