// What the process watcher and the X11 window watcher read about a process
// from a /proc tree (the real one, or a folder laid out like it in tests).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vermio {

// The target of PROC/PID/exe; empty when it cannot be read (the process is
// gone, a zombie, a kernel thread, or not ours to look at).
std::string ProcessExePath(const std::filesystem::path& procRoot, pid_t pid);

// The real user id from the "Uid:" line of PROC/PID/status.
std::optional<uid_t> ProcessRealUid(const std::filesystem::path& procRoot, pid_t pid);

// The pid a /proc entry name stands for: all digits, above 0.
std::optional<pid_t> PidFromProcEntry(const std::string& name);

}  // namespace vermio
