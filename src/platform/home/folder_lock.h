// Who may change the user's files (the settings file and the profile folder
// of one settings folder), across processes.
//
// The running program owns the folder for as long as it runs: it holds the
// owner lock and has written its process id into the lock's file. A tool that
// finds the folder owned goes through the program, or refuses when it cannot
// reach it; it never changes the files behind the program's back.
//
// Every run of work on the files (load, change, save; the mouse's write in
// between) holds the change lock for its length: the tool for its whole
// command, the program while it first loads them. Two tools then never
// interleave their reads and writes, and the program never starts from a copy
// that a tool is about to replace.
//
// Both locks are advisory whole-file locks on two small files in the
// settings folder; they go with the process that holds them, also when it is
// killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace vermio {

// A lock held until the object goes.
class FolderLock {
 public:
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Owner lock: taken without waiting, with this process's id written into
  // its file; nothing while another process owns the folder, or when the
  // file cannot be made (the reason is logged).
  static std::unique_ptr<FolderLock> Own(const std::filesystem::path& settingsDir);

  // Change lock: waits up to timeout for it; nothing when it did not come
  // (another process kept it), or the file cannot be made.
  static std::unique_ptr<FolderLock> ForChanges(const std::filesystem::path& settingsDir,
                                                std::chrono::milliseconds timeout);

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

// The process that owns the folder now, by the id it wrote; nothing when no
// process holds the owner lock.
std::optional<pid_t> FolderOwner(const std::filesystem::path& settingsDir);

// The lock files' names in the settings folder.
inline constexpr const char* kOwnerLockName = ".vermio-mouse.owner";
inline constexpr const char* kChangeLockName = ".vermio-mouse.changes";

}  // namespace vermio
